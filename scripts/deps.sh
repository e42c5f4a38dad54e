#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with; does nothing when all are present.
set -euo pipefail

packages=(
    libegl-dev libgles-dev libgl1-mesa-dri libsdl2-dev libopenal-dev libcairo2-dev libfreetype-dev
    fonts-dejavu-core libcurl4-openssl-dev libxml2-dev libminizip-dev zlib1g-dev libsqlite3-dev
    nlohmann-json3-dev libplist-dev libssl-dev libcpp-httplib-dev libpng-dev libjpeg62-turbo-dev
    libturbojpeg0-dev libsndfile1-dev libvorbis-dev libmpg123-dev libgtest-dev libgmock-dev
    libbenchmark-dev libicu-dev ccache ninja-build pkg-config cmake g++
)
[ "${WITH_XVFB:-0}" = 1 ] && packages+=(xvfb xauth)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
