# The browser build (emscripten): the same shared sources, the libraries of
# scripts/build-web-deps.sh, and the backend of src/platform/web. The page,
# manifest and service worker come from web/.
set(TESSARY_WEB_PREFIX "$ENV{HOME}/.cache/tessary-web/prefix" CACHE PATH "Where build-web-deps.sh installed the libraries")
if(NOT EXISTS ${TESSARY_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "No browser libraries in ${TESSARY_WEB_PREFIX}: run scripts/build-web-deps.sh (make web does)")
endif()

set(WEB_FLAGS -fexceptions)
# -O2 rather than -O3: a smaller download, with the same frame times while
# ten fingers paint (tests/web/bench.mjs).
foreach(language C CXX)
  string(REPLACE "-O3" "-O2" CMAKE_${language}_FLAGS_RELEASE "${CMAKE_${language}_FLAGS_RELEASE}")
endforeach()
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -Wno-deprecated-experimental-coroutine ${WEB_FLAGS})
add_compile_definitions(TESSARY_SOURCE_ASSETS="/assets")
include_directories(SYSTEM ${TESSARY_WEB_PREFIX}/include ${TESSARY_WEB_PREFIX}/include/SDL2 ${TESSARY_WEB_PREFIX}/include/fribidi)
link_directories(${TESSARY_WEB_PREFIX}/lib)

include(cmake/TessaryTargets.cmake)

add_library(engine STATIC)
tessary_sources(ENGINE_SOURCES src/engine)
target_sources(engine PRIVATE ${ENGINE_SOURCES})
target_include_directories(engine PUBLIC ${CMAKE_SOURCE_DIR}/src)

tessary_sources(MUSIC_SOURCES src/services/music)
add_library(tessary_music STATIC ${MUSIC_SOURCES})
target_link_libraries(tessary_music PUBLIC engine)

tessary_sources(CORE_SOURCES src/canvas src/library src/tutorials src/services src/parents src/account src/ui)
list(FILTER CORE_SOURCES EXCLUDE REGEX ".*/src/services/music/.*")
# Code a child's drawing never runs, built for size: the account (its file,
# sync, share links), the parent area and its screens, the replays, the
# printer, sharing and the server's transport. The drawing, the library, the
# text and the music stay at -O3.
function(tessary_web_cold pList)
  set(cold ${${pList}})
  list(FILTER cold INCLUDE REGEX "${WEB_COLD_PATTERN}")
  set_source_files_properties(${cold} PROPERTIES COMPILE_OPTIONS -Oz)
endfunction()
set(WEB_COLD_PATTERN ".*/src/((account|parents)/.*|app/(Account|Dashboard|Gate|Manage|Parent|Replay|SceneDump|SharePanel|SharedPictures|LanguageSheet).*|platform/sdl/DesktopShareSheet.*|platform/web/(WebReplay|WebPrinter|WebShareSheet|WebGallery|WebWebViews?|WebHttp|WebNetwork|WebSettings|WebUrlOpener|Mp4Header).*)\\.cpp$")
add_library(tessary_core STATIC ${CORE_SOURCES})
tessary_web_cold(CORE_SOURCES)
target_link_libraries(tessary_core PUBLIC engine tessary_music)

# The desktop backend's SDL parts (display, text, textures, events, clips,
# pictures); what needs curl, FluidSynth, processes or XDG folders stays out.
tessary_sources(SDL_SOURCES src/platform/sdl)
list(FILTER SDL_SOURCES EXCLUDE REGEX ".*/(FluidSynthesizer|Ffmpeg.*|VideoPlayback|DesktopNetwork|DesktopUrlOpener|DesktopSound|DesktopPlatform|DesktopGallery|DesktopWebViews?|DesktopPrinter|CairoPrintPainter|StartupNotice|SoundLevel)\\.cpp$")
tessary_sources(WEB_SOURCES src/platform/web)
list(FILTER WEB_SOURCES EXCLUDE REGEX ".*(_main|/Worklet[A-Za-z]*)\\.cpp$")
add_library(platform_web STATIC ${SDL_SOURCES} ${WEB_SOURCES})
tessary_web_cold(SDL_SOURCES)
tessary_web_cold(WEB_SOURCES)
target_link_libraries(platform_web PUBLIC engine tessary_music)

file(GLOB APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX ".*/(TessaryApp|EditorApp|EditorScene|.*_main)\\.cpp$")
add_library(tessary_app STATIC ${APP_SOURCES})
tessary_web_cold(APP_SOURCES)
target_link_libraries(tessary_app PUBLIC tessary_core platform_web)

set(WEB_OUT ${CMAKE_BINARY_DIR}/app)
# SHELL: keeps CMake from merging the repeated flag. The sounds come from
# their web copies below.
set(WEB_PACK "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${TESSARY_WEB_ICONS}@/assets"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/Sounds/*.wav")
set(WEB_PACKED)

# The fonts go into the pack cut by fontTools, at the paths the font chains
# name, without their hinting programs (FreeType draws them unhinted at the
# app's sizes): pOptions say which characters stay.
set(TESSARY_FONT_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python with Debian's fontTools")
function(tessary_web_font pSource pPackedAs pComment)
  get_filename_component(name ${pSource} NAME)
  set(cut ${CMAKE_BINARY_DIR}/fonts/${name})
  add_custom_command(OUTPUT ${cut}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
    COMMAND ${TESSARY_FONT_PYTHON} -m fontTools.subset ${pSource} ${ARGN} --layout-features=* --no-hinting --output-file=${cut}
    DEPENDS ${pSource} ${CMAKE_SOURCE_DIR}/assets/Translations.txt
    COMMENT "${pComment}")
  set(WEB_PACKED ${WEB_PACKED} ${cut} PARENT_SCOPE)
  set(WEB_PACK ${WEB_PACK} "SHELL:--preload-file ${cut}@${pPackedAs}" PARENT_SCOPE)
endfunction()
# The app's own font and the Thai one, whole.
foreach(font /usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf /usr/share/fonts/truetype/tlwg/Loma.ttf)
  tessary_web_font(${font} ${font} "Packing ${font}" --unicodes=*)
endforeach()
# The CJK fallbacks are megabytes: the pack holds a cut of the one with Hangul,
# with only the characters of the translation table, at the path the font
# chains name after the larger one (absent from the pack).
tessary_web_font(/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf
  /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf
  "Cutting the CJK font to the translation table's characters" --text-file=${CMAKE_SOURCE_DIR}/assets/Translations.txt)
# The fallback for the other scripts is cut to the letters of the alphabets a
# parent may type (Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic, Georgian,
# Vietnamese), punctuation, arrows and the common symbols.
set(WEB_SANS_LETTERS "U+0000-058F,U+0590-06FF,U+0750-077F,U+10A0-10FF,U+1E00-1FFF,U+2000-218F,U+2190-21FF,U+2600-27BF,U+FB00-FDFF,U+FE70-FEFF,U+FFFD")
tessary_web_font(/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  "Cutting the fallback font to the alphabets" --unicodes=${WEB_SANS_LETTERS})

# The interface sounds as IMA ADPCM, a quarter of their bytes (SDL decodes it).
file(GLOB WEB_SOUNDS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Sounds/*.wav)
foreach(sound IN LISTS WEB_SOUNDS)
  get_filename_component(name ${sound} NAME)
  set(packed ${CMAKE_BINARY_DIR}/sounds/${name})
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/sounds
    COMMAND ${TESSARY_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/wav-adpcm.py ${sound} ${packed}
    DEPENDS ${sound} ${CMAKE_SOURCE_DIR}/scripts/wav-adpcm.py
    COMMENT "Packing the sound ${name}")
  list(APPEND WEB_PACKED ${packed})
  list(APPEND WEB_PACK "SHELL:--preload-file ${packed}@/assets/Sounds/${name}")
endforeach()
add_custom_target(web_pack_files DEPENDS ${WEB_PACKED})

add_executable(tessary ${CMAKE_SOURCE_DIR}/src/platform/web/web_main.cpp)
target_link_libraries(tessary PRIVATE tessary_app -Wl,--start-group SDL2_ttf harfbuzz SDL2_image SDL2 freetype png16 z
  pugixml pcre2-8 turbojpeg utf8proc fribidi -Wl,--end-group idbfs.js)
set_target_properties(tessary PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_OUT})
target_link_options(tessary PRIVATE ${WEB_FLAGS} ${WEB_PACK}
  -sMODULARIZE=1 -sEXPORT_NAME=createTessary -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sMAX_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS,HEAPF32,ccall
  -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs,_malloc,_free
  --js-library ${CMAKE_SOURCE_DIR}/src/platform/web/tessary_web.js)
set_property(TARGET tessary APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/tessary_web.js)
# The web views and the video player.
target_link_options(tessary PRIVATE "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/platform/web/tessary_media.js")
set_property(TARGET tessary APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/tessary_media.js)
add_dependencies(tessary web_pack_files)
set_property(TARGET tessary APPEND PROPERTY LINK_DEPENDS ${WEB_PACKED})

# The music in the audio thread: the sequencer as a module of its own, in one
# file with the page's AudioWorklet processor (web/audio-worklet.js), which
# the worklet loads after the synthesizer.
set(WORKLET_PROCESSOR ${CMAKE_SOURCE_DIR}/web/audio-worklet.js)
set(WORKLET_LIBRARY ${CMAKE_SOURCE_DIR}/src/platform/web/tessary_worklet.js)
add_executable(audio-worklet ${CMAKE_SOURCE_DIR}/src/platform/web/worklet_main.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/WorkletMusic.cpp ${CMAKE_SOURCE_DIR}/src/platform/web/WorkletSynthesizer.cpp)
target_link_libraries(audio-worklet PRIVATE tessary_music)
set_target_properties(audio-worklet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_OUT})
target_link_options(audio-worklet PRIVATE ${WEB_FLAGS} --no-entry
  -sMODULARIZE=1 -sEXPORT_NAME=createTessaryAudio -sENVIRONMENT=shell -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=HEAPF32,ccall
  "SHELL:--js-library ${WORKLET_LIBRARY}" "SHELL:--extern-post-js ${WORKLET_PROCESSOR}")
set_property(TARGET audio-worklet APPEND PROPERTY LINK_DEPENDS ${WORKLET_LIBRARY} ${WORKLET_PROCESSOR})

# The page and what makes the app installable, next to the program.
file(GLOB WEB_PAGE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
list(REMOVE_ITEM WEB_PAGE ${WORKLET_PROCESSOR})
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_PAGE} ${WEB_OUT}
  COMMENT "Copying the web page")
