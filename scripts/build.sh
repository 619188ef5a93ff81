#!/usr/bin/env bash
# Configures and builds one build directory:
#   scripts/build.sh DIR "CMAKE OPTIONS" [TARGET...]
# Both steps are quick when nothing changed.
set -euo pipefail
dir=$1
options=$2
shift 2
# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja $options > /dev/null
if [ $# -gt 0 ]; then
  cmake --build "$dir" --target "$@"
else
  cmake --build "$dir"
fi
