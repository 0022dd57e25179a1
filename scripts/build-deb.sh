#!/usr/bin/env bash
# Installs what is needed and builds Kalvena's Debian package from this tree:
#   build-deb/kalvena_<version>_<arch>.deb  (and its -dbgsym, .buildinfo and .changes)
# then checks it with lintian, which must report no errors. Install it with
#   sudo apt-get install ./build-deb/kalvena_*.deb
#
# The package is built by dpkg-buildpackage from debian/ (docs/packaging.md says why not
# CPack), in a copy of the tree under build-deb/: the tracked files and new ones not
# ignored, as they are now. The copy's debian/changelog is written here, with the version
# of project() in CMakeLists.txt, so the package's version is always the build's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

version=$(sed -n 's/^project(Kalvena VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "build-deb: no project(Kalvena VERSION ...) in CMakeLists.txt" >&2; exit 1; }

out=build-deb
src=$out/kalvena-$version
rm -rf "$out"
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$src"
  entry="Kalvena $version, built from commit $(git rev-parse --short HEAD)."
  [[ -z $(git status --porcelain) ]] || entry+=$'\n  * With changes not yet committed.'
  date=$(git log -1 --format=%cD)
else
  tar --exclude='./build*' -cf - . | tar -xf - -C "$src"
  entry="Kalvena $version, built from a copy of the tree."
  date=$(date -R)
fi

cat >"$src/debian/changelog" <<CHANGELOG
kalvena ($version) unstable; urgency=medium

  * $entry

 -- Velmoor <kalvena@velmoor.pl>  $date
CHANGELOG

echo "=== package: dpkg-buildpackage (kalvena $version; log in $out/build.log) ==="
if ! (cd "$src" && dpkg-buildpackage -b -us -uc -jauto) >"$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log" >&2
  echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
fi

deb=$(ls "$out"/kalvena_"$version"_*.deb)
changes=$(ls "$out"/kalvena_"$version"_*.changes)
echo "=== package: lintian ==="
# Errors fail the build; warnings are shown (docs/packaging.md lists those we keep, and why).
lintian --fail-on error --display-info --tag-display-limit 0 "$changes"
echo "Built $deb"
