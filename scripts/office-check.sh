#!/usr/bin/env bash
# Opens the office packages the tests leave in the build folder with a second,
# independent reader: LibreOffice converts each to PDF, and pdftoppm turns
# each page of each PDF into a PNG for a person to look at. LibreOffice
# is large, so it is installed here when missing (not by install-deps.sh).
#   scripts/office-check.sh [packages folder] [output folder]
# The defaults are build/ci/office-packages and build/ci/office-check. Fails
# when a package does not convert.
set -euo pipefail
cd "$(dirname "$0")/.."
in="${1:-build/ci/office-packages}"
out="${2:-build/ci/office-check}"

packages=(libreoffice-impress-nogui libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils)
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

shopt -s nullglob
files=("$in"/*.pptx "$in"/*.docx)
if [ ${#files[@]} -eq 0 ]; then
  echo "No packages in $in: run the tests first." >&2
  exit 1
fi
mkdir -p "$out"
# A profile of its own, so the check never touches a user's.
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
failed=0
for f in "${files[@]}"; do
  name="$(basename "${f%.*}")"
  rm -f "$out/$name.pdf"
  timeout 180 soffice -env:UserInstallation="file://$profile" --headless --convert-to pdf --outdir "$out" "$f" \
    >"$out/$name.log" 2>&1 || true
  if [ ! -s "$out/$name.pdf" ]; then
    echo "FAILED: $f did not convert (see $out/$name.log)"
    failed=1
    continue
  fi
  pdftoppm -png -r 60 "$out/$name.pdf" "$out/$name"
  echo "converted: $f -> $out/$name.pdf," "$out/$name"-*.png
done
exit $failed
