#!/usr/bin/env bash
# Installs what is missing, builds Flarovex and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build/release"
exec "$root/build/release/app/flarovex" "$@"
