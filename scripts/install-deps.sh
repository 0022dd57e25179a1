#!/usr/bin/env bash
# Installs what Kalvena needs to build, run and test on Debian 12.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n locales
  libcurl4-openssl-dev libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libsdl2-dev libpulse-dev libkissfft-dev
  lame ffmpeg pulseaudio pulseaudio-utils icecast2
  xvfb xauth x11-utils dbus dbus-x11 python3
  appstream desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
  clang libclang-rt-14-dev clang-format
  dpkg-dev debhelper fakeroot lintian
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
# The Polish locale the tests of Qt's translated texts run under.
polish=pl_PL.UTF-8
has_polish() { locale -a 2>/dev/null | grep -qix 'pl_PL\.utf-\?8'; }
[[ ${#missing[@]} -eq 0 ]] && has_polish && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if ! has_polish; then
  echo "Generating the locale $polish"
  $sudo localedef -i pl_PL -c -f UTF-8 -A /usr/share/locale/locale.alias "$polish"
fi
