#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build and to test, when
# any is missing: with apt-get as root, else with sudo, else it names them.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config git python3
  libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev libcli11-dev
  libsqlite3-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  libsdl2-dev libgles-dev libegl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  openssl
)
if [[ "${1:-}" == "--test" ]]; then
  # The window test draws with Mesa's software GL under Xvfb.
  PACKAGES+=(xvfb xauth libgl1-mesa-dri)
elif [[ "${1:-}" == "--fuzz" ]]; then
  # tools/fuzz.sh: clang with libFuzzer and the sanitizer runtimes.
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Please install these Debian packages, then run again: ${missing[*]}" >&2
  exit 1
fi
