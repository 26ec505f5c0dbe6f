#!/usr/bin/env bash
# compare-windows.sh LINUX_BIN WINDOWS_BIN OUT_DIR: runs the Linux tool and the Windows tool
# (under wine) on the same demo folders, in each locale, and writes what each prints into
# OUT_DIR/LOCALE/linux and OUT_DIR/LOCALE/windows, for diff -r: the submission file, the check,
# dump of every table, and the texts of both prints (pdftotext -layout). Both run now, on the same
# day: the run date in the files is the same (wine has no faked clock); times of day are masked.
# At the end a table says, per locale and folder, which outputs are the same.
#   DEMO_SIZES="0 1 7 300"  LOCALES="C.UTF-8 ru_RU.UTF-8"  (the defaults)
set -u
lin=$(cd "$1" && pwd); win=$(cd "$2" && pwd); mkdir -p "$3"; out=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# The locales the builds generate for their tests, for a machine that has not got them.
linux_locales=$lin/../locale
windows_locales=$win/../locale
runtime=$(mktemp -d /tmp/dv-compare-runtime-XXXXXX)
chmod 700 "$runtime"
settings() {
  printf '[Settings]\r\nINN=1234567890\r\nKod=123456789\r\nUL=1\r\nFL=0\r\nGNI=6901\r\nCompany=ООО ВЕКТОР\r\nFIO=ИВАНОВА А.П.\r\nPhone=223344\r\nYear=2026\r\nNFile=3\r\nNFileA=1\r\n[System]\r\nCheck=1\r\nAnk=0\r\n' | iconv -f utf-8 -t cp1251 > Dorvesta.ini
}
run() { # side locale tool-command...
  local side=$1 locale=$2
  shift 2
  if [ "$side" = windows ]; then
    LOCPATH=$windows_locales DORVESTA_TEST_LOCALE=$locale "$here/wine-run.sh" "$win/dorvesta-tool.exe" "$@"
  else
    LOCPATH=$linux_locales LANG=$locale LC_ALL=$locale XDG_RUNTIME_DIR=$runtime "$lin/dorvesta-tool" "$@"
  fi
}
# Times of day: HH:MM:SS in texts, and the six digits after the date in the submission file's
# first line (its identifier ends in the date and time of writing).
mask() {
  sed -E -e 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/HH:MM:SS/g' -e '1s/([0-9]{8})[0-9]{6}(\r?)$/\1HHMMSS\2/' "$1" > "$1.m" && mv "$1.m" "$1"
}
sizes=${DEMO_SIZES:-0 1 7 300}
locales=${LOCALES:-C.UTF-8 ru_RU.UTF-8}
for locale in $locales; do
  for n in $sizes; do
    for side in linux windows; do
      d=$(mktemp -d /tmp/dv-compare-XXXXXX)
      o=$out/$locale/$side
      mkdir -p "$o"
      tag=demo-$n
      (
        cd "$d"
        run $side "$locale" init f --demo "$n" >/dev/null 2>&1
        cd f && settings
        run $side "$locale" export --stdout > "$o/$tag.export" 2>"$o/$tag.export.err"; echo "rc=$?" >> "$o/$tag.export.err"
        run $side "$locale" check > "$o/$tag.check" 2>&1; echo "rc=$?" >> "$o/$tag.check"
        for t in *.dbf *.DBF; do [ -f "$t" ] && run $side "$locale" dump "$t" > "$o/$tag.dump.$t" 2>&1; done
        for k in certificates register; do
          run $side "$locale" print $k --pdf "$d/$k.pdf" > /dev/null 2>"$o/$tag.$k.err"; echo "rc=$?" >> "$o/$tag.$k.err"
          [ -f "$d/$k.pdf" ] && pdftotext -layout "$d/$k.pdf" "$o/$tag.$k.txt"
        done
      )
      for f in "$o"/$tag.*; do mask "$f"; done
      rm -rf "$d"
    done
  done
done
rm -rf "$runtime"

# The table: "same" when every file of the output is the same on both sides.
same() { # locale tag glob
  local a=$out/$1/linux b=$out/$1/windows f any=0
  for f in "$a"/$2.$3; do
    [ -e "$f" ] || continue
    any=1
    cmp -s "$f" "$b/${f##*/}" || { echo differs; return; }
  done
  for f in "$b"/$2.$3; do [ -e "$f" ] && [ ! -e "$a/${f##*/}" ] && { echo differs; return; }; done
  [ $any = 1 ] && echo same || echo "none on either side"
}
printf '| locale | folder | export --stdout | check | dump (9 tables) | certificates PDF text | register PDF text | stderr and exit codes |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for locale in $locales; do
  for n in $sizes; do
    t=demo-$n
    printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$locale" "$n certificates" \
      "$(same "$locale" $t export)" "$(same "$locale" $t check)" "$(same "$locale" $t 'dump.*')" \
      "$(same "$locale" $t certificates.txt)" "$(same "$locale" $t register.txt)" "$(same "$locale" $t '*.err')"
  done
done
