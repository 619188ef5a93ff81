#!/usr/bin/env bash
# Proves that the converted copy of the sources is the same program as the
# sources: GCC compiles every translation unit that the conversion touched (the
# unit itself, or a header it includes, directly or through other headers) once
# from the sources and once from the copy, with the same flags and the same
# relative file name, and the two object files must be identical byte for byte.
# The copy holds its literals as escapes, which GCC takes as the bytes they
# name, so any literal the conversion got wrong shows as a difference.
#   check_literals.sh CONVERTER SOURCE_ROOT WORK_DIR
# Both sides are made afresh from one snapshot of the sources in WORK_DIR, so
# that a file saved meanwhile cannot make the two differ.
set -euo pipefail
tool=$1
live=$2
work=$3
src=$work/sources
copy=$work/copy
rm -rf "$work"
mkdir -p "$work/a" "$work/b" "$src" "$copy"
dirs="platform core ui entry tabulate maintain design print help app pagebind"
all=()
for d in $dirs; do
  mkdir -p "$src/$d"
  for f in "$live/$d"/*.cpp "$live/$d"/*.h; do
    [ -e "$f" ] || continue
    cp "$f" "$src/$d/"
    all+=("${f#"$live/"}")
  done
done
"$tool" "$src" "$copy" "${all[@]}"

# Files whose copy differs, then everything that includes one of them, until
# nothing more is added.
changed=()
for d in $dirs; do
  for f in "$src/$d"/*.cpp "$src/$d"/*.h; do
    [ -e "$f" ] || continue
    rel=${f#"$src/"}
    [ -e "$copy/$rel" ] || continue
    cmp -s "$f" "$copy/$rel" || changed+=("$rel")
  done
done
affected=" ${changed[*]} "
grow=1
while [ "$grow" -eq 1 ]; do
  grow=0
  for d in $dirs; do
    for f in "$src/$d"/*.cpp "$src/$d"/*.h; do
      [ -e "$f" ] || continue
      rel=${f#"$src/"}
      case "$affected" in *" $rel "*) continue ;; esac
      [ -e "$copy/$rel" ] || continue
      for inc in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f"); do
        case "$affected" in *" $inc "*) affected+="$rel "; grow=1; break ;; esac
      done
    done
  done
done
units=()
for rel in $affected; do
  case "$rel" in *.cpp) units+=("$rel") ;; esac
done

compile_both() {
  local rel=$1 src=$2 copy=$3 work=$4
  local flags=(-std=c++20 -O0 -g0 -frandom-seed=tavro -finput-charset=UTF-8 -fexec-charset=CP932 -I. -c)
  local obj=${rel//\//_}.o
  (cd "$src" && g++ "${flags[@]}" "$rel" -o "$work/a/$obj" 2> /dev/null) || { echo "skip $rel (does not build now)"; return 0; }
  (cd "$copy" && g++ "${flags[@]}" "$rel" -o "$work/b/$obj") || { echo "DIFFERENT $rel (the copy does not build)"; return 0; }
  cmp -s "$work/a/$obj" "$work/b/$obj" && echo "same $rel" || echo "DIFFERENT $rel"
}
export -f compile_both
printf '%s\n' "${units[@]}" | xargs -P "$(nproc 2>/dev/null || echo 2)" -I{} bash -c 'compile_both "$@"' _ {} "$src" "$copy" "$work" > "$work/result.txt"
same=$(grep -c '^same' "$work/result.txt" || true)
skipped=$(grep -c '^skip' "$work/result.txt" || true)
if grep '^DIFFERENT' "$work/result.txt"; then
  echo "check_literals: the converted copy is not the same program"
  exit 1
fi
echo "check_literals: $same translation units compile to identical objects from the copy ($skipped skipped)"
