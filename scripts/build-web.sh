#!/usr/bin/env bash
# The browser build: its libraries (once, cached outside the repo), the host
# tools it needs (tutorial icons, app icons, the cut soundfont), then the app
# into build-web/app, ready for any static server.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-8}"
export NODE_PATH=/usr/share/nodejs

prefix="$(scripts/build-web-deps.sh)"

# Host tools from the desktop build, and what they make for the pack (icons, the parents' guides).
[ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build build -j "$jobs" --target tutorial-icons parent-guides tessary-render tessary-soundfont-cut >/dev/null

[ -f build-web/CMakeCache.txt ] || cmake --preset web -DTESSARY_WEB_PREFIX="$prefix" >/dev/null
cmake --build build-web -j "$jobs"

out=build-web/app
modules=tests/web/node_modules
[ -d "$modules/js-synthesizer" ] || (cd tests/web && npm ci --no-audit --no-fund)
cp "$modules/js-synthesizer/externals/libfluidsynth-2.4.6.js" "$out/libfluidsynth.js"
cp "$modules/js-synthesizer/dist/js-synthesizer.min.js" "$modules/js-synthesizer/dist/js-synthesizer.worklet.min.js" "$out/"

soundfont="${TESSARY_SOUNDFONT:-/usr/share/sounds/sf2/TimGM6mb.sf2}"
if [ ! -f "$out/music.sf2" ] || [ "$out/music.sf2" -ot "$soundfont" ] || [ "$out/music.sf2" -ot assets/Tessary_Soundbank.bnk ] || [ "$out/music.sf2" -ot build/tools/tessary-soundfont-cut ]; then
  build/tools/tessary-soundfont-cut "$soundfont" assets/Tessary_Soundbank.bnk "$out/music.sf2"
fi
for size in 192 512; do
  [ -f "$out/icon-$size.png" ] || build/tools/tessary-render --file web/icon-record.txt --height "$size" "$out/icon-$size.png"
done

# Content-named copies of the files the page loads, their .gz/.br siblings,
# index.html and sw.js naming them: an update can never mix two builds.
python3 scripts/web-release.py "$out"
echo "web: the app is in $out (serve it, e.g. tessary-server --web-root $out or python3 -m http.server -d $out)"
