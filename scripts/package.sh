#!/usr/bin/env bash
# Builds the Debian package dorvesta_VERSION-1_ARCH.deb and, where rpmbuild is installed, the RPM
# dorvesta-VERSION-1.ARCH.rpm; checks them with lintian and rpmlint where those are installed.
#   bash scripts/package.sh [OUT_DIR [BUILD_DIR]]
# OUT_DIR: where the packages are put (default dist/). BUILD_DIR: a build tree that is already
# configured and built, packaged as it is (the package test uses its own); without it, a
# release build with the distribution's hardening flags (dpkg-buildflags) is made in build-deb/
# first (JOBS parallel jobs, all cores by default).
# A package checker that reports an error fails the script; warnings are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-dist}")"
build="${2:-}"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 3; }
done
if [ -z "$build" ]; then
  build=build-deb
  flags=()
  if command -v dpkg-buildflags >/dev/null; then
    export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
    cppflags="$(dpkg-buildflags --get CPPFLAGS)"
    flags=(-DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
           -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
           -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)")
  fi
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVESTA_TESTS=OFF -DDORVESTA_BENCH=OFF \
    "${flags[@]}" >/dev/null
  cmake --build "$build" -j"${JOBS:-$(nproc)}"
fi
build="$(realpath "$build")"
mkdir -p "$out"
# The packaging work folder goes into a temporary folder, so that only the packages land in out.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pack() {
  cpack -G "$1" --config "$build/CPackConfig.cmake" -B "$work/$1" >"$work/$1.log" 2>&1 || { cat "$work/$1.log" >&2; exit 1; }
}

pack DEB
deb="$(ls "$work"/DEB/*.deb)"
mv "$deb" "$out/"
deb="$out/$(basename "$deb")"
echo "$deb"
if command -v lintian >/dev/null; then
  lintian "$deb" >"$work/lintian.log" 2>&1 || true
  # Root is how containers build; lintian only remarks on it.
  grep -v 'running with root privileges' "$work/lintian.log" >&2 || true
  if grep -q '^E:' "$work/lintian.log"; then
    echo "package.sh: lintian reports errors in $deb" >&2
    exit 1
  fi
else
  echo "package.sh: lintian is not installed: the .deb is not checked" >&2
fi

if ! command -v rpmbuild >/dev/null; then
  echo "package.sh: rpmbuild is not installed (apt-get install rpm): no .rpm made" >&2
  exit 0
fi
pack RPM
rpm="$(ls "$work"/RPM/*.rpm)"
mv "$rpm" "$out/"
rpm="$out/$(basename "$rpm")"
echo "$rpm"
rpm -qpl "$rpm" >"$work/rpm-files.txt" 2>/dev/null
grep -q '^/usr/bin/dorvesta$' "$work/rpm-files.txt" || { echo "package.sh: $rpm holds no /usr/bin/dorvesta" >&2; exit 1; }
if command -v rpmlint >/dev/null; then
  rpmlint --rpmlintrc packaging/dorvesta.rpmlintrc "$rpm" >"$work/rpmlint.log" 2>&1 || true
  grep -E '^[^ ]+: [EW]: ' "$work/rpmlint.log" >&2 || true
  if grep -qE '^[^ ]+: E: ' "$work/rpmlint.log"; then
    echo "package.sh: rpmlint reports errors in $rpm" >&2
    exit 1
  fi
else
  echo "package.sh: rpmlint is not installed: the .rpm is not checked" >&2
fi
