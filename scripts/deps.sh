#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with; does nothing when all are present.
set -euo pipefail

packages=(
    libegl-dev libgles-dev libgl1-mesa-dri libsdl2-dev libopenal-dev libcairo2-dev libfreetype-dev
    fonts-dejavu-core libcurl4-openssl-dev libxml2-dev libminizip-dev zlib1g-dev libsqlite3-dev
    nlohmann-json3-dev libplist-dev libssl-dev libcpp-httplib-dev libpng-dev libjpeg62-turbo-dev
    libturbojpeg0-dev libsndfile1-dev libvorbis-dev libmpg123-dev libasound2-dev libgtest-dev libgmock-dev
    libbenchmark-dev libicu-dev ccache ninja-build pkg-config cmake g++ lld
    # The sanitised tree's compiler and its sanitiser runtimes.
    clang libclang-rt-14-dev
    # Fonts: platform font names resolve to Liberation and DejaVu through fontconfig, and the
    # demo bundle copies its TrueType file from fonts-dejavu-extra.
    fonts-dejavu-extra fonts-liberation2 libfontconfig-dev
    # Movies: FFmpeg's libraries read and decode them.
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
)
[ "${WITH_XVFB:-0}" = 1 ] && packages+=(xvfb xauth)

# One query for all packages: a package dpkg has never heard of is simply absent from it.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
            | awk '$NF == "installed" && $(NF-1) == "ok" { sub(/:.*/, "", $1); print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
    grep -qx "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
