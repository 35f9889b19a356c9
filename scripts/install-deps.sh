#!/usr/bin/env bash
# Installs the build and test dependencies with apt-get, only those that are
# missing, and generates the decimal-comma locale the number-reading tests run
# under. Quiet and quick when everything is already there.
set -euo pipefail

packages=(cmake ninja-build g++ clang lld libclang-rt-14-dev ccache locales
          libgtest-dev libgmock-dev libbenchmark-dev
          pkg-config zlib1g-dev libdeflate-dev libbz2-dev libjpeg-dev libpng-dev libtinyxml-dev libzip-dev libssl-dev
          nlohmann-json3-dev unzip python3-pil python3-numpy python3-vtk9 python3-openpyxl python3-docx
          libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libfreetype-dev fonts-dejavu-core)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Numbers in files are read with a decimal point whatever the process locale;
# the tests prove it under a locale whose decimal point is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating locale de_DE.UTF-8"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
