#!/usr/bin/env bash
# Opens the HTML reports the tests leave in the build folder with a second,
# independent reader: LibreOffice converts each page (with its pictures) to
# PDF, and pdftoppm turns each PDF page into a PNG for a person to look at.
# LibreOffice is large, so it is installed here when missing.
#   scripts/html-report-check.sh [reports folder] [output folder]
# The defaults are build/ci/html-reports and build/ci/html-check. Fails when
# a report does not convert.
set -euo pipefail
cd "$(dirname "$0")/.."
in="${1:-build/ci/html-reports}"
out="${2:-build/ci/html-check}"

packages=(libreoffice-writer-nogui poppler-utils)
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
files=("$in"/*-*.html)
if [ ${#files[@]} -eq 0 ]; then
  echo "No reports in $in: run the tests first." >&2
  exit 1
fi
mkdir -p "$out"
# The kept reports are named <test>-<file>; their pictures carry the same
# prefix, so each report is converted in a folder of its own with its
# pictures under their own names.
profile="$(mktemp -d)"
work="$(mktemp -d)"
trap 'rm -rf "$profile" "$work"' EXIT
failed=0
for f in "${files[@]}"; do
  base="$(basename "$f")"
  prefix="${base%%-*}"
  name="${base%.html}"
  rm -rf "$work"/*
  for p in "$in/$prefix"-*; do cp "$p" "$work/${p##*/$prefix-}"; done
  rm -f "$out/$name.pdf"
  # Read as a Writer document: the web view's export leaves the first page
  # blank and drops the page's first block (its heading).
  timeout 180 soffice -env:UserInstallation="file://$profile" --headless --infilter="HTML (StarWriter)" \
    --convert-to pdf:writer_pdf_Export \
    --outdir "$work" "$work/${base#$prefix-}" >"$out/$name.log" 2>&1 || true
  pdf="$work/${base#$prefix-}"; pdf="${pdf%.html}.pdf"
  if [ ! -s "$pdf" ]; then
    echo "FAILED: $f did not convert (see $out/$name.log)"
    failed=1
    continue
  fi
  mv "$pdf" "$out/$name.pdf"
  pdftoppm -png -r 60 "$out/$name.pdf" "$out/$name"
  echo "converted: $f -> $out/$name.pdf," "$out/$name"-*.png
done
exit $failed
