#!/usr/bin/env bash
# Installs, builds, creates the demo data folder demo/ when there is none and starts the program in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ ! -e demo/base.dbf ]; then
  rm -rf demo
  build/bin/dorvesta-tool init demo --demo 40
fi
cd demo
exec ../build/bin/dorvesta "$@"
