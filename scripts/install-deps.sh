#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need.
# Run as root on Debian 12. Pass --demo for the dialog program's test needs,
# --windows for the Windows build, --race for the race script's Node.js,
# --ci for what scripts/test.sh checks beyond the tests (formatting, packages).
set -euo pipefail
packages=(
  build-essential cmake pkg-config dpkg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-jieba python3-sklearn friso-dict
  libcli11-dev nlohmann-json3-dev libpugixml-dev libopencc-dev libopencc-data
  libxml2-utils
  libcpp-httplib-dev python3-requests python3-jsonschema
  chromium chromium-driver python3-selenium
  clang-14 libclang-rt-14-dev time valgrind
  python3-pytest python3-pip python3-venv python3-mypy
  python3-dask python3-distributed python3-pandas
)
# Opt-in: --windows adds the cross build to Windows and its tests under Wine.
windows_packages=(
  g++-mingw-w64-x86-64-posix googletest wine64 fonts-wine
  libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1 libxcomposite1 libxfixes3
  xvfb xdotool fonts-wqy-microhei imagemagick
)
# Opt-in: --race adds Node.js and npm, with which bench/race.sh installs its
# segmentation anchor (@node-rs/jieba) into a private folder.
race_packages=(nodejs npm)
# Opt-in: --demo adds the dialog program (FLTK, a Chinese font) and its test under Xvfb.
demo_packages=(
  libfltk1.3-dev fonts-wqy-microhei
  xvfb xdotool imagemagick
)
# Opt-in: --ci adds the format check and what trying the packages needs.
ci_packages=(clang-format curl debootstrap)
requested=()
for a in "$@"; do
  case "$a" in
    --windows) requested+=("${windows_packages[@]}") ;;
    --demo) requested+=("${demo_packages[@]}") ;;
    --race) requested+=("${race_packages[@]}") ;;
    --ci) requested+=("${ci_packages[@]}") ;;
    *) requested+=("$a") ;;
  esac
done
missing=()
for p in "${packages[@]}" "${requested[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
