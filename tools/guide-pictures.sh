#!/usr/bin/env bash
# Remakes the pictures of the user guide (docs/guia-do-usuario.md) from the
# real screens: builds what the guide's test needs, runs it in a virtual X
# server on the demo plant (CTest starts and stops its own PostgreSQL) and
# copies the pictures it took into docs/imagens.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" e2e_user_guide
rm -rf "$root/build/screenshots/guia"
(cd "$root/build" && ctest -R '^screenshots_user_guide$' --output-on-failure)
mkdir -p "$root/docs/imagens"
rm -f "$root/docs/imagens/"*.png
cp "$root/build/screenshots/guia/"*.png "$root/docs/imagens/"
echo "The guide's pictures are in docs/imagens:"
ls "$root/docs/imagens"
