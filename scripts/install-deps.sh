#!/usr/bin/env bash
# Installs every Debian package the client needs to build, run and test.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git python3
  # the linker (LLVM's: the test programs link several times faster than with ld.bfd)
  lld
  # the loader's fuzz target (libFuzzer comes with clang's runtime)
  clang libclang-rt-14-dev
  # the formatters of C and C++ and of Python (scripts/check_format.py)
  clang-format black
  # libclang's Python bindings, which scripts/check_evaluation_order.py reads
  # every source with
  python3-clang-14
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the heap profile of bench/frame/heap_profile.py
  heaptrack
  # ECMAScript's own JSON.parse, the oracle of the object-script runtime's
  nodejs
  # the Lua references of bench/core_ratios.py (its C function is built
  # against liblua5.4-dev)
  lua5.4 liblua5.4-dev
  # window, input, audio output and graphics (SDL2 over OpenGL; Xvfb + Mesa for headless pixels)
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri xvfb xauth libx11-dev
  # image, font and text formats
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev libfreetype-dev
  libjson-c-dev libpcre3-dev libzip-dev
  # the face the game's placeholder fonts are rendered from, and the imaging
  # library that draws its placeholder pictures and their labels
  fonts-dejavu-core python3-pil
  # audio decoding (and Debian's Vorbis and MP3 encoders, which the tests make
  # Ogg and MP3 files with)
  libvorbisidec-dev libogg-dev vorbis-tools libmpg123-dev lame
  # physics
  libbox2d-dev
  # HTTP and hashing
  libcurl4-openssl-dev libssl-dev ca-certificates
  # test certificates for the HTTPS tests
  openssl
  # the comma-decimal locale the number-text tests compile (localedef)
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
