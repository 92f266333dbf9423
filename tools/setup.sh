#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Safe to run again: only missing packages are fetched.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3
  clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  rapidjson-dev libcurl4-openssl-dev libboost-dev libssl-dev ca-certificates
  libstb-dev libfreetype-dev libtinyxml2-dev libfribidi-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libgl-dev libgl1-mesa-dri
  xvfb xauth xdotool fonts-dejavu-core lame
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
