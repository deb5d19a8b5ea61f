#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the example job need (clang and its
# libFuzzer runtime for the fuzz build of CI).
# Idempotent: does nothing when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  libocct-data-exchange-dev libocct-visualization-dev libtbb-dev
  fonts-dejavu-core fonts-nanum fp-utils
  libzip-dev zip unzip libpugixml-dev libpng-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-openpyxl python3-pil
  clang libclang-rt-14-dev
  # a spreadsheet program that loads the written workbooks and prints them to PDF
  libreoffice-calc-nogui poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
