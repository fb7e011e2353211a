#!/usr/bin/env bash
# Builds the browser build's libraries from Debian's source packages with
# emscripten, into a cache folder outside the repo (TESSARY_WEB_CACHE, else
# ~/.cache/tessary-web). A library is built again only when its package version
# or its recipe below changes, so a second run costs seconds.
# Prints nothing on stdout but the prefix the libraries are installed in.
set -euo pipefail

cache="${TESSARY_WEB_CACHE:-$HOME/.cache/tessary-web}"
prefix="$cache/prefix"
jobs="${JOBS:-8}"
export NODE_PATH=/usr/share/nodejs
mkdir -p "$cache/src" "$cache/build" "$cache/stamps" "$prefix"

log() { echo "web-deps: $*" >&2; }

# Each library: source package, then the CMake options of its build.
recipes=(
  "zlib|-DZLIB_BUILD_EXAMPLES=OFF"
  "libpng1.6|-DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF"
  "freetype|-DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON"
  "harfbuzz|-DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DCMAKE_CXX_FLAGS=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-Os"
  "libsdl2|-DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF"
  "libsdl2-ttf|-DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF"
  "libsdl2-image|-DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF"
  "pugixml|-DPUGIXML_BUILD_TESTS=OFF"
  "pcre2|-DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF"
  "libjpeg-turbo|-DENABLE_SHARED=OFF -DWITH_TURBOJPEG=ON -DWITH_SIMD=OFF -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 -DHAVE_UNSIGNED_LONG=TRUE"
  "nlohmann-json3|-DJSON_BuildTests=OFF -DJSON_Install=ON"
  "utf8proc|-DUTF8PROC_ENABLE_TESTING=OFF -DUTF8PROC_INSTALL=ON"
  "fribidi|autotools --disable-shared --enable-static"
)

version_of() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | head -1; }

fetch() {
  # make cannot take a colon (an epoch) in a path.
  local package="$1" version="$2" dir="$cache/src/$1-${2//:/_}"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    log "fetching $package $version"
    (cd "$dir" && apt-get source -q --download-only "$package=$version" >&2 \
      && dpkg-source --no-check -x ./*.dsc tree >&2)
    touch "$dir/.unpacked"
  fi
  echo "$dir/tree"
}

# What a tarball lacks or its CMake gets wrong under emscripten.
patch_tree() {
  local package="$1" tree="$2"
  case "$package" in
    zlib) mkdir -p "$tree/win32" && touch "$tree/win32/zlib1.rc" ;;
  esac
}

# A library without CMake (FriBiDi): its configure script, in a copy of the
# tree. The host is any 32-bit Linux: config.sub does not know emscripten, and
# the tables are already generated in the tarball, so nothing runs on the host.
build_autotools() {
  local tree="$1" work="$2" options="$3"
  cp -a "$tree" "$work"
  # shellcheck disable=SC2086
  (cd "$work" && emconfigure ./configure --host=i686-pc-linux-gnu --build="$(uname -m)-pc-linux-gnu" --prefix="$prefix" $options \
    && emmake make -j "$jobs" -C lib && emmake make -C lib install && emmake make install-pkgconfigDATA) >"$work.log" 2>&1 \
    || { tail -30 "$work.log" >&2; exit 1; }
}

build() {
  local package="$1" options="$2" version tree stamp want
  version="$(version_of "$package")"
  [ -n "$version" ] || { log "no source package $package (is there a deb-src entry? run scripts/install-deps.sh)"; exit 1; }
  want="$version $(echo "$options" | md5sum | cut -c1-12)"
  stamp="$cache/stamps/$package"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then return; fi
  tree="$(fetch "$package" "$version")"
  patch_tree "$package" "$tree"
  log "building $package $version"
  local work="$cache/build/$package"
  rm -rf "$work"
  if [ "${options%% *}" = autotools ]; then
    build_autotools "$tree" "$work" "${options#autotools }"
    echo "$want" >"$stamp"
    return
  fi
  # shellcheck disable=SC2086
  emcmake cmake -S "$tree" -B "$work" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW $options >"$work.log" 2>&1 \
    || { tail -30 "$work.log" >&2; exit 1; }
  local targets=()
  [ "$package" = zlib ] && targets=(--target zlibstatic)
  if ! cmake --build "$work" -j "$jobs" "${targets[@]}" >>"$work.log" 2>&1; then tail -30 "$work.log" >&2; exit 1; fi
  if [ "$package" = zlib ]; then
    mkdir -p "$prefix/lib" "$prefix/include"
    cp "$work/libz.a" "$prefix/lib/" && cp "$tree/zlib.h" "$work/zconf.h" "$prefix/include/"
  else
    cmake --install "$work" >>"$work.log" 2>&1 || { tail -30 "$work.log" >&2; exit 1; }
  fi
  echo "$want" >"$stamp"
}

for recipe in "${recipes[@]}"; do
  build "${recipe%%|*}" "${recipe#*|}"
done
log "libraries ready in $prefix"
echo "$prefix"
