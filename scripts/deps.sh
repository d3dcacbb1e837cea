#!/usr/bin/env bash
# Installs with apt-get whatever the build and tests need and the machine
# lacks. Usage: scripts/deps.sh native|windows|fuzz|all
set -euo pipefail

native=(cmake make g++ pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
        nlohmann-json3-dev libncurses-dev tmux python3)
windows=(g++-mingw-w64-x86-64 wine wine64 xvfb xauth fonts-liberation fonts-wine imagemagick googletest python3)
fuzz=(clang libclang-rt-dev)

wanted=()
for group in "$@"; do
  case "$group" in
    native) wanted+=("${native[@]}") ;;
    windows) wanted+=("${windows[@]}") ;;
    fuzz) wanted+=("${fuzz[@]}") ;;
    all) wanted+=("${native[@]}" "${windows[@]}" "${fuzz[@]}") ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
