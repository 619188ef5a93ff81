#!/usr/bin/env bash
# Installs the Debian packages tavro needs to build and test, only those missing.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
          libcairo2-dev fonts-ipafont-gothic fonts-dejavu-core
          poppler-utils  # pdftotext and pdffonts: the tests read the PDF printouts back
          libxlsxwriter-dev libreadstat-dev  # the Excel, SPSS and Stata files of the exports
          python3-openpyxl python3-pandas  # the readers the export tests read those files back with
          pspp  # reads the exports back too; the tabulation tests compare their numbers with it
          dpkg-dev man-db groff-base  # cpack -G DEB (dpkg-shlibdeps) and man -l: the install tests
          clang libclang-rt-14-dev  # clang and its runtimes: the fuzz build (scripts/fuzz.sh)
          pspp  # the statistics package the tabulation tests compare their numbers with
          gawk)  # a reference of bench/whole_file_bench.sh
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
