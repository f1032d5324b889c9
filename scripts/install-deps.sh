#!/usr/bin/env bash
# Installs every Debian package the build and the tests need.
# Quick and quiet when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  clang-19 libclang-rt-19-dev clang-format-19
  zlib1g-dev libminizip-dev libsqlite3-dev libssl-dev libicu-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libplist-dev
  libcairo2-dev libpango1.0-dev librsvg2-dev libjpeg-dev libpng-dev
  libharfbuzz-dev fonts-lmodern
  libgtest-dev libgmock-dev libbenchmark-dev libasio-dev
  fonts-dejavu-core fonts-noto-color-emoji
  # the web view stand-in: WebKitGTK, and a virtual display the tests run under (xvfb-run)
  libwebkit2gtk-4.1-dev xvfb xauth
  # the local services of tools/: OCR of problem photos, computer algebra and plots of the answers
  # (the page clean-up before it with Leptonica; printed and handwriting-like fonts for the photos
  # of the tests and the accuracy run)
  libtesseract-dev libleptonica-dev tesseract-ocr-eng python3-sympy python3-matplotlib
  fonts-comic-neue fonts-humor-sans fonts-liberation fonts-liberation2 fonts-freefont-ttf
  # CI's offline run of the main job: the loopback of a network namespace of its own is brought up
  iproute2
  # the layout solver's differential test: its references, run with Debian's interpreter
  python3-kiwisolver python3-scipy
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo_prefix=()
if [ "$(id -u)" -ne 0 ]; then sudo_prefix=(sudo); fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_prefix[@]}" apt-get update -qq
"${sudo_prefix[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
