#!/usr/bin/env bash
# cp932_literals must stop, naming the place, where a conversion would guess: a
# character without a CP932 form, a character literal that would be several
# bytes, bytes that are not UTF-8. Literals with an encoding prefix are left as
# they are, whatever they hold.
#   converter_refusals.sh PATH-OF-cp932_literals
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/in" "$dir/out"
failed=0

refuse() {  # name, source text
  printf '%b' "$2" > "$dir/in/$1.cpp"
  if "$tool" "$dir/in" "$dir/out" "$1.cpp" 2> "$dir/err"; then
    echo "not refused: $1"; failed=1
  elif ! grep -q "$1.cpp:" "$dir/err"; then
    echo "refused without the place: $1"; cat "$dir/err"; failed=1
  fi
}
accept() {  # name, source text, expected copy
  printf '%b' "$2" > "$dir/in/$1.cpp"
  if ! "$tool" "$dir/in" "$dir/out" "$1.cpp"; then
    echo "refused: $1"; failed=1
  elif [ "$(cat "$dir/out/$1.cpp")" != "$(printf '%b' "$3")" ]; then
    echo "wrong copy of $1: $(cat "$dir/out/$1.cpp")"; failed=1
  fi
}

refuse no_cp932_form 'const char* s = "ok";\nconst char* t = "\xf0\x9f\x98\x80";\n'
refuse euro_sign 'const char* s = "\xe2\x82\xac";\n'
refuse several_bytes "char c = '\xe3\x81\x82';\n"
refuse not_utf8 'const char* s = "\x82\xa0";\n'
refuse ucn_without_form 'const char* s = "\\U0001F600";\n'
refuse unterminated 'const char* s = "\xe3\x81\x82;\n'
accept prefixed 'auto a = u8"\xf0\x9f\x98\x80"; auto b = U"\xe2\x82\xac"; auto c = L"\xe3\x81\x82";\n' \
  'auto a = u8"\xf0\x9f\x98\x80"; auto b = U"\xe2\x82\xac"; auto c = L"\xe3\x81\x82";\n'
accept comments '// "\xf0\x9f\x98\x80" \x27\n/* \xe2\x82\xac */ int x;\n' '// "\xf0\x9f\x98\x80" \x27\n/* \xe2\x82\xac */ int x;\n'
accept half_width_char "char c = '\xef\xbd\xb1';\n" "char c = '\\\\xB1';\n"
accept split_before_hex 'const char* s = "\xe7\xa2\xbaA";\n' 'const char* s = "\\x8A\\x6D" "A";\n'
accept identifier_ending_in_r 'f(ENTER"x", "\xe3\x81\x82");\n' 'f(ENTER"x", "\\x82\\xA0");\n'

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "converter refusals: all as expected"
