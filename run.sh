#!/usr/bin/env bash
# Builds tavro and starts it in the terminal, in the working folder work/.
# The first run fills work/ with the sample questionnaire and makes it the target.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build "-DCMAKE_BUILD_TYPE=RelWithDebInfo" tavro pagebind

if [ ! -d work ]; then
  mkdir -p work
  if [ -d examples/data ]; then
    cp -r examples/data/. work/
  fi
fi
# The program's own files live beside it: the settings and, on the first run, the
# environment file that names the sample design.
if [ -f examples/TAVSET.INI ] && [ ! -f build/TAVSET.INI ]; then
  cp examples/TAVSET.INI build/TAVSET.INI
fi
if [ -f examples/TAVRO.DEF ] && [ ! -f build/TAVRO.DEF ]; then
  cp examples/TAVRO.DEF build/TAVRO.DEF
fi

cd work
exec ../build/tavro "$@"
