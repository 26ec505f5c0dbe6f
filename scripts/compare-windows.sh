#!/usr/bin/env bash
# compare-windows.sh LINUX_BIN WINDOWS_BIN OUT_DIR: runs the Linux tool and the Windows tool
# (under wine) on the same demo folders and writes what each prints into OUT_DIR/linux and
# OUT_DIR/windows, for diff -r. Both run now, on the same day: the run date in the files is the
# same (wine has no faked clock); times of day are masked.
set -u
lin=$1; win=$2; out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/linux" "$out/windows"
settings() {
  printf '[Settings]\r\nINN=1234567890\r\nKod=123456789\r\nUL=1\r\nFL=0\r\nGNI=6901\r\nCompany=ООО ВЕКТОР\r\nFIO=ИВАНОВА А.П.\r\nPhone=223344\r\nYear=2026\r\nNFile=3\r\nNFileA=1\r\n[System]\r\nCheck=1\r\nAnk=0\r\n' | iconv -f utf-8 -t cp1251 > Dorvesta.ini
}
run() { # side tool-command...
  local side=$1
  shift
  if [ "$side" = windows ]; then "$here/wine-run.sh" "$win/dorvesta-tool.exe" "$@"; else "$lin/dorvesta-tool" "$@"; fi
}
mask() { sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/HH:MM:SS/g' "$1" > "$1.m" && mv "$1.m" "$1"; }
for n in ${DEMO_SIZES:-0 1 7 300}; do
  for side in linux windows; do
    d=$(mktemp -d /tmp/dv-compare-XXXXXX)
    o=$out/$side
    tag=demo-$n
    (
      cd "$d"
      run $side init f --demo "$n" >/dev/null 2>&1
      cd f && settings
      run $side export --stdout > "$o/$tag.export" 2>"$o/$tag.export.err"; echo "rc=$?" >> "$o/$tag.export.err"
      run $side check > "$o/$tag.check" 2>&1; echo "rc=$?" >> "$o/$tag.check"
      for t in *.dbf *.DBF; do [ -f "$t" ] && run $side dump "$t" > "$o/$tag.dump.$t" 2>&1; done
      for k in certificates register; do
        run $side print $k --pdf "$d/$k.pdf" > /dev/null 2>"$o/$tag.$k.err"
        [ -f "$d/$k.pdf" ] && pdftotext -layout "$d/$k.pdf" "$o/$tag.$k.txt"
      done
    )
    for f in "$o"/$tag.*; do mask "$f"; done
    rm -rf "$d"
  done
done
