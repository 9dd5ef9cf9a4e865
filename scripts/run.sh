#!/usr/bin/env bash
# Builds the editor and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
echo "The Annalex editor is not built yet: this repository holds the history file library so far."
echo "Run scripts/test.sh to build and test it."
