#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need.
# Run as root on Debian 12. Pass --demo for the dialog program's test needs.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-jieba friso-dict
  libcli11-dev nlohmann-json3-dev libpugixml-dev
  libxml2-utils
)
missing=()
for p in "${packages[@]}" "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
