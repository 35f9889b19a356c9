#!/usr/bin/env bash
# Installs the build and test dependencies with apt-get, only those that are missing.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(cmake ninja-build g++ ccache libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libbz2-dev libjpeg-dev libpng-dev libtinyxml-dev libzip-dev)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
