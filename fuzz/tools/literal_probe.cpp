// Literals of every form the sources use, and the awkward neighbours of each: GCC
// builds this file as it stands (-fexec-charset=CP932) and clang builds the copy
// cp932_literals makes of it; both print the bytes, and the two prints must be
// the same (compare_probe.cmake).
#include <cstddef>
#include <cstdio>

#define MACRO_TEXT "マクロ"

namespace {

struct Probe {
  const char* bytes;
  size_t size;  // with the final NUL, as sizeof gives it
};

// A comment with a quote " and an apostrophe ' must not confuse the copy: 確
/* neither must "this" one 'あ', nor the literal after it */
const int kSeparated = 1'000'000;  // a digit separator is no character literal

const char kGarbage[] = "ｺﾞﾐ$";
const char kOther[] = "その他";
const char kHexAfter[] = "確A";          // A would extend a \x escape
const char kHexDigits[] = "あ1f0";
const char kEscapeBefore[] = "\x41あ";
const char kEscapeAfter[] = "あ\x41\x42";
const char kOctal[] = "\101い\0う";
const char kNec[] = "①㈱№∵";
const char kIbm[] = "髙﨑￢";
const char kTildes[] = "〜～‾¥−―—‖∥";
const char kUcn[] = "\u3042\u30A2\U0000FF71";
const char kJoined[] = "a" "い" "\x82" "A";
const char kQuotes[] = "\"あ\" \\ 'い'";
const char kCommentLike[] = "/* あ */ // い";
const char kRaw[] = R"(あ\n"い"
ｳ\x41)";
const char kRawDelimited[] = R"x(")"ｱ)x";
const char kMacro[] = MACRO_TEXT "！";
const char kHalfKana = 'ｱ';
const char kQuoteChar = '"';
const char kApostrophe = '\'';
const char kAfterChars[] = "え";
const char8_t kUtf8[] = u8"あ";    // stays UTF-8 in both compilers
const char16_t kUtf16[] = u"あ";
const char32_t kUtf32[] = U"〓";
const wchar_t kWide[] = L"あ";

const Probe kProbes[] = {
    {kGarbage, sizeof kGarbage},
    {kOther, sizeof kOther},
    {kHexAfter, sizeof kHexAfter},
    {kHexDigits, sizeof kHexDigits},
    {kEscapeBefore, sizeof kEscapeBefore},
    {kEscapeAfter, sizeof kEscapeAfter},
    {kOctal, sizeof kOctal},
    {kNec, sizeof kNec},
    {kIbm, sizeof kIbm},
    {kTildes, sizeof kTildes},
    {kUcn, sizeof kUcn},
    {kJoined, sizeof kJoined},
    {kQuotes, sizeof kQuotes},
    {kCommentLike, sizeof kCommentLike},
    {kRaw, sizeof kRaw},
    {kRawDelimited, sizeof kRawDelimited},
    {kMacro, sizeof kMacro},
    {&kHalfKana, 1},
    {&kQuoteChar, 1},
    {&kApostrophe, 1},
    {kAfterChars, sizeof kAfterChars},
    {reinterpret_cast<const char*>(kUtf8), sizeof kUtf8},
    {reinterpret_cast<const char*>(kUtf16), sizeof kUtf16},
    {reinterpret_cast<const char*>(kUtf32), sizeof kUtf32},
    {reinterpret_cast<const char*>(kWide), sizeof kWide},
};

}  // namespace

int main() {
  int n = 0;
  for (const Probe& p : kProbes) {
    std::printf("%2d %3zu:", ++n, p.size);
    for (size_t i = 0; i < p.size; ++i) std::printf(" %02X", static_cast<unsigned char>(p.bytes[i]));
    std::printf("\n");
  }
  std::printf("line %d, %d\n", __LINE__, kSeparated);
  return 0;
}
