#!/usr/bin/env bash
# Packs the Windows build for users:
#   bash scripts/package-windows.sh BUILD_WIN CACHE_DIR [OUT_DIR]
# OUT_DIR (default dist/) receives dorvesta-2.0-win64.zip, a portable folder (both programs, the
# tool's helper, the Qt DLLs and plugins, Qt's Russian translations, the reference books and the
# help pages; the settings file lies beside the programs once they have run), and
# dorvesta-2.0-setup.exe, an NSIS installer of the same folder (Start-menu entries, an
# uninstaller that leaves data folders and settings files alone). Called by build-windows.sh.
set -euo pipefail
BUILD_WIN=$(cd "$1" && pwd)
CACHE=$(cd "$2" && pwd)
SRC_DIR=$(cd "$(dirname "$0")/.." && pwd)
OUT=${3:-$SRC_DIR/dist}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
QT=$CACHE/prefix/qt
NAME=dorvesta-2.0-win64
STAGE=$BUILD_WIN/package/$NAME

rm -rf "$BUILD_WIN/package"
mkdir -p "$STAGE/plugins/platforms" "$STAGE/plugins/styles" "$STAGE/translations" "$STAGE/resources"
cp "$BUILD_WIN"/bin/dorvesta.exe "$BUILD_WIN"/bin/dorvesta-tool.exe "$BUILD_WIN"/bin/dorvesta-tool-helper.exe "$STAGE/"
for m in Core Gui Widgets PrintSupport Network; do
  cp "$QT/bin/Qt6$m.dll" "$STAGE/"
done
cp "$CACHE"/prefix/bin/libzip.dll "$STAGE/"
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
cp "$runtime/libstdc++-6.dll" "$runtime/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$STAGE/"
cp "$QT/plugins/platforms/qwindows.dll" "$QT/plugins/platforms/qoffscreen.dll" "$STAGE/plugins/platforms/"
if [ -f "$QT/plugins/styles/qwindowsvistastyle.dll" ]; then
  cp "$QT/plugins/styles/qwindowsvistastyle.dll" "$STAGE/plugins/styles/"
fi
# Qt's own texts in Russian (buttons, standard dialogs), from Debian's translations package.
for f in qtbase_ru.qm qt_ru.qm; do
  [ -f "/usr/share/qt6/translations/$f" ] && cp "/usr/share/qt6/translations/$f" "$STAGE/translations/"
done
# Qt looks for its plugins and translations beside the programs.
printf '[Paths]\r\nPrefix=.\r\nPlugins=plugins\r\nTranslations=translations\r\n' >"$STAGE/qt.conf"
cp -r "$SRC_DIR/resources/reference" "$SRC_DIR/resources/help" "$STAGE/resources/"
cp "$SRC_DIR/packaging/copyright" "$STAGE/copyright.txt" 2>/dev/null || true

# Every DLL a program or plugin names must be in the folder or be Windows' own.
missing=$(for f in "$STAGE"/*.exe "$STAGE"/*.dll "$STAGE"/plugins/*/*.dll; do
  x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p'
done | sort -u | while read -r dll; do
  [ -f "$STAGE/$dll" ] || case "${dll,,}" in
    kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|comdlg32.dll|\
    winspool.drv|ws2_32.dll|msvcrt.dll|uxtheme.dll|dwmapi.dll|imm32.dll|winmm.dll|version.dll|\
    netapi32.dll|userenv.dll|mpr.dll|iphlpapi.dll|dnsapi.dll|crypt32.dll|secur32.dll|shlwapi.dll|\
    wtsapi32.dll|d3d9.dll|d3d11.dll|dxgi.dll|dwrite.dll|setupapi.dll|authz.dll|comctl32.dll|\
    api-ms-win-*|bcrypt.dll|ntdll.dll|oleacc.dll|uiautomationcore.dll|shcore.dll|usp10.dll|rpcrt4.dll|\
    winhttp.dll|normaliz.dll|wininet.dll|dnsapi.dll) ;;
    *) echo "$dll" ;;
  esac
done)
if [ -n "$missing" ]; then
  echo "package-windows: DLLs missing from the folder: $missing" >&2
  exit 1
fi

rm -f "$OUT/$NAME.zip"
(cd "$BUILD_WIN/package" && zip -qr -X "$OUT/$NAME.zip" "$NAME")
makensis -V2 -NOCD -DSTAGE="$STAGE" -DOUTFILE="$OUT/dorvesta-2.0-setup.exe" \
  "$SRC_DIR/packaging/windows/dorvesta.nsi"
ls -l "$OUT/$NAME.zip" "$OUT/dorvesta-2.0-setup.exe"
