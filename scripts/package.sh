#!/usr/bin/env bash
# Builds the Debian package dorvesta_VERSION-1_ARCH.deb.
#   bash scripts/package.sh [OUT_DIR [BUILD_DIR]]
# OUT_DIR: where the package is put (default dist/). BUILD_DIR: a build tree that is already
# configured and built, packaged as it is (the package test uses its own); without it, a
# release build is made in build-deb/ first (JOBS parallel jobs, all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-dist}")"
build="${2:-}"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 3; }
done
if [ -z "$build" ]; then
  build=build-deb
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVESTA_TESTS=OFF -DDORVESTA_BENCH=OFF >/dev/null
  cmake --build "$build" -j"${JOBS:-$(nproc)}"
fi
build="$(realpath "$build")"
mkdir -p "$out"
# The packaging work folder goes into a temporary folder, so that only the package lands in out.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
deb="$(ls "$work"/*.deb)"
mv "$deb" "$out/"
echo "$out/$(basename "$deb")"
