#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# Idempotent: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libx11-dev libfribidi-dev
  libfluidsynth-dev fluidsynth timgm6mb-soundfont
  libpugixml-dev nlohmann-json3-dev libpcre2-dev libutf8proc-dev
  libcurl4-openssl-dev libssl-dev libturbojpeg0-dev libpng-dev
  libcpp-httplib-dev libsqlite3-dev libboost-dev zlib1g-dev
  postgresql libpq-dev libsodium-dev haproxy pgbouncer
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libwebkit2gtk-4.1-dev libpoppler-glib-dev libcairo2-dev libpango1.0-dev libgtk-3-dev poppler-utils
  fonts-comfortaa fonts-dejavu-core fonts-droid-fallback fonts-thai-tlwg
  xvfb xauth xdotool x11-apps
  lintian desktop-file-utils
  locales-all
  emscripten chromium dpkg-dev brotli
  python3 python3-fonttools
)

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# The browser build compiles its libraries from Debian's source packages: the
# same archive as the binary packages, as a deb-src entry of its own.
debian_list=/etc/apt/sources.list.d/debian.sources
source_list=/etc/apt/sources.list.d/tessary-src.sources
if [ -f "$debian_list" ] && [ ! -f "$source_list" ]; then
  sed 's/^Types: deb$/Types: deb-src/' "$debian_list" | "${sudo_cmd[@]}" tee "$source_list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -q
fi

# The browser tests' own packages, pinned in tests/web/package-lock.json.
install_web_packages() {
  local web_dir
  web_dir="$(dirname "$0")/../tests/web"
  if [ -f "$web_dir/package-lock.json" ] && [ ! -d "$web_dir/node_modules/playwright-core" ]; then
    (cd "$web_dir" && npm ci --no-audit --no-fund)
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is installed"
else
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
install_web_packages
