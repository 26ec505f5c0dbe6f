#!/usr/bin/env bash
# Cross-builds Дорвеста 2.0 for 64-bit Windows on Debian 12:
#   bash scripts/build-windows.sh CACHE_DIR [JOBS]
# Installs mingw-w64, wine64 and NSIS, fetches the sources of zlib, libjpeg-turbo, libzip,
# GoogleTest and qtbase 6.4.2 as Debian source packages (through a deb-src entry made from this
# machine's own apt sources), builds them for Windows into CACHE_DIR (each step is skipped when its
# result is already there, so a second run only builds the project), then builds both programs and
# the tests into build-win/ and the packages into dist/. The times of the steps go to
# CACHE_DIR/times.log.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 CACHE_DIR [JOBS]" >&2
  exit 2
fi
mkdir -p "$1"
CACHE=$(cd "$1" && pwd)
JOBS=${2:-4}
SRC_DIR=$(cd "$(dirname "$0")/.." && pwd)
PREFIX=$CACHE/prefix
QT_PREFIX=$PREFIX/qt
TOOLCHAIN=$SRC_DIR/cmake/mingw-w64.cmake
BUILD_WIN=${BUILD_WIN:-$SRC_DIR/build-win}
export DORVESTA_WIN_PREFIX=$PREFIX
mkdir -p "$CACHE/src" "$CACHE/build" "$PREFIX"

log_time() { # step seconds
  printf '%s\t%s s\t-j%s\t%s\n' "$1" "$2" "$JOBS" "$(date -u +%FT%TZ)" >>"$CACHE/times.log"
  echo "== $1: $2 s"
}
# step NAME MARKER FUNCTION: runs FUNCTION unless MARKER exists, then times it and leaves MARKER.
step() {
  local name=$1 marker=$2 fn=$3
  if [ -e "$marker" ]; then
    echo "== $name: already in the cache"
    return 0
  fi
  echo "== $name"
  local start=$SECONDS
  "$fn"
  log_time "$name" $((SECONDS - start))
  touch "$marker"
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

install_packages() {
  local packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev wine64 nsis dpkg-dev zip unzip make cmake ninja-build perl pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n fonts-wine fonts-liberation2
  )
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# A private apt configuration whose only entries are this machine's own sources as deb-src: the
# source packages come from wherever the binary ones come from.
APT_DIR=$CACHE/apt
apt_src() {
  apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT_DIR/sources.list.d" \
    -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" \
    -o Debug::NoLocking=1 "$@"
}
fetch_sources() {
  mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$APT_DIR/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$APT_DIR/sources.list.d/main.list"
  fi
  apt_src -qq update
  (cd "$CACHE/src" && apt_src -qq source zlib libjpeg-turbo libzip googletest qt6-base)
}
source_dir() { # package prefix of the unpacked folder
  find "$CACHE/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | sort | tail -1
}

cross_cmake() { # source build [options...]
  local src=$1 build=$2
  shift 2
  cmake -G Ninja -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@"
  nice -n 19 cmake --build "$build" -j"$JOBS"
  cmake --install "$build"
}

build_zlib() { # the static library only, installed as libz.a for libzip to link into its DLL
  local build=$CACHE/build/zlib
  cmake -G Ninja -S "$(source_dir zlib)" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release
  nice -n 19 cmake --build "$build" -j"$JOBS" --target zlibstatic
  mkdir -p "$PREFIX/include" "$PREFIX/lib"
  cp "$(source_dir zlib)/zlib.h" "$build/zconf.h" "$PREFIX/include/"
  cp "$build/libzlibstatic.a" "$PREFIX/lib/libz.a"
}
build_jpeg() {
  cross_cmake "$(source_dir libjpeg-turbo)" "$CACHE/build/jpeg" -DENABLE_SHARED=OFF \
    -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
}
build_libzip() {
  cross_cmake "$(source_dir libzip)" "$CACHE/build/libzip" -DBUILD_SHARED_LIBS=ON \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOC=OFF
}
build_gtest() {
  cross_cmake "$(source_dir googletest)" "$CACHE/build/googletest" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}
# qtbase for Windows against Debian's host Qt of the same version (moc, rcc, uic come from it).
# Debian's source leaves out the Wintab header (its licence), so there are no tablet events;
# without Direct2D the print engine of 6.4 does not link with DirectWrite fonts: GDI fonts.
build_qt() {
  local build=$CACHE/build/qtbase
  cmake -G Ninja -S "$(source_dir qt6-base)" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$QT_PREFIX" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF -DFEATURE_icu=OFF \
    -DFEATURE_sql=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF -DFEATURE_ssl=OFF \
    -DFEATURE_openssl=OFF -DFEATURE_schannel=OFF -DFEATURE_direct2d=OFF -DFEATURE_system_zlib=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_sql_sqlite=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_directwrite=OFF -DFEATURE_directwrite3=OFF
  nice -n 19 cmake --build "$build" -j"$JOBS"
  cmake --install "$build"
}

# The environment wine-run.sh runs the Windows programs and tests in: a wine prefix (the cache's,
# unless WINEPREFIX is already set, so that runs side by side each have their own), and the
# folders of the DLLs (Qt, libzip, the compiler's runtime) on WINEPATH.
write_wine_env() {
  mkdir -p "$BUILD_WIN"
  local runtime
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  {
    echo "export WINEPREFIX=\"\${WINEPREFIX:-$CACHE/wineprefix}\""
    printf "export WINEPATH='"
    local first=1 d
    for d in "$QT_PREFIX/bin" "$PREFIX/bin" "$runtime" /usr/x86_64-w64-mingw32/lib; do
      [ $first = 1 ] || printf ';'
      first=0
      printf 'Z:%s' "${d//\//\\}"
    done
    echo "'"
  } >"$BUILD_WIN/wine.env"
}

# Wine's own fonts (Tahoma, the face of the system font "MS Shell Dlg", MS Sans Serif, ...) in
# the prefix's Fonts folder, where a Windows program finds them; the Liberation fonts, the
# metric twins of Arial and Times New Roman, wine takes from fontconfig.
wine_prefix_fonts() {
  local prefix=${WINEPREFIX:-$CACHE/wineprefix}
  [ -d /usr/share/wine/fonts ] || return 0
  if [ ! -f "$prefix/system.reg" ]; then
    WINEPREFIX=$prefix WINEDEBUG=-all /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX=$prefix /usr/lib/wine/wineserver -w || true
  fi
  mkdir -p "$prefix/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$prefix/drive_c/windows/Fonts/"
}

build_project() {
  write_wine_env
  wine_prefix_fonts
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -G Ninja "${launcher[@]}" -S "$SRC_DIR" -B "$BUILD_WIN" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$QT_PREFIX;$PREFIX" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$SRC_DIR/scripts/wine-run.sh" \
    -DDORVESTA_BENCH=OFF -DDORVESTA_WIN_RUNTIME="$QT_PREFIX/bin;$PREFIX/bin"
  nice -n 19 cmake --build "$BUILD_WIN" -j"$JOBS"
}

export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
unset PKG_CONFIG_PATH

start=$SECONDS
step "packages" "$CACHE/.packages-$(date +%F)" install_packages
step "sources" "$CACHE/.sources" fetch_sources
step "zlib" "$PREFIX/lib/libz.a" build_zlib
step "libjpeg-turbo" "$PREFIX/lib/libjpeg.a" build_jpeg
step "libzip" "$PREFIX/lib/libzip.dll.a" build_libzip
step "googletest" "$PREFIX/lib/libgtest.a" build_gtest
step "qtbase" "$QT_PREFIX/.built" build_qt
echo "== project"
t=$SECONDS
build_project
log_time "project" $((SECONDS - t))
if [ -x "$SRC_DIR/scripts/package-windows.sh" ] && [ "${DORVESTA_WIN_PACKAGES:-1}" = 1 ]; then
  t=$SECONDS
  bash "$SRC_DIR/scripts/package-windows.sh" "$BUILD_WIN" "$CACHE"
  log_time "packages for Windows" $((SECONDS - t))
fi
log_time "whole run" $((SECONDS - start))
