#!/usr/bin/env bash
# Runs a Windows program of the cross-build under wine64: ctest's emulator for the tests of
# build-win/, and the way to start the programs by hand:
#   scripts/wine-run.sh build-win/bin/dorvesta-tool.exe --version
# The wine prefix and the folders of the DLLs (Qt, libzip, the compiler's runtime) come from
# the environment that build-windows.sh writes into build-win/wine.env.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
env_file=${DORVESTA_WINE_ENV:-$here/build-win/wine.env}
if [ -f "$env_file" ]; then
  # shellcheck disable=SC1090
  source "$env_file"
fi
# A test's regional settings (see tests/common/TestMain.cpp) are wine's: it takes them from the
# locale it starts in.
if [ -n "${DORVESTA_TEST_LOCALE:-}" ]; then
  export LANG=$DORVESTA_TEST_LOCALE LC_ALL=$DORVESTA_TEST_LOCALE
  export LOCPATH=${LOCPATH:-$here/build-win/locale}
fi
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
exec "$wine" "$@"
