// Files that other programs save in UTF-8 (a CSV of today's spreadsheets): telling
// them from Shift-JIS ones, and converting them into Shift-JIS as they are read.
//
// The rule: a text that begins with the UTF-8 byte order mark, or that is valid
// UTF-8 and holds a byte above 0x7F, is UTF-8; anything else is Shift-JIS. Japanese
// in Shift-JIS is practically never valid UTF-8, while the UTF-8 bytes of many kanji
// pass as Shift-JIS, so only this way round can the bytes tell. Both the check and
// the conversion are fed a file in blocks of any size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace utf8 {

inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

struct Check {
  int64_t fed = 0;          // bytes seen
  bool mark = false;        // the text begins with the byte order mark
  bool valid = true;        // no byte so far breaks UTF-8
  bool high = false;        // a character beyond ASCII was seen
  int need = 0;             // continuation bytes still expected
  char32_t code = 0;        // the scalar being assembled
  char32_t least = 0;       // the smallest scalar its length may encode (no overlong forms)
  int length = 0;           // the bytes of that sequence
};
void CheckBytes(Check& c, const char* p, size_t n);
// The end of the text: a sequence cut short breaks UTF-8.
void FinishCheck(Check& c);
inline bool IsUtf8(const Check& c) { return c.mark || (c.valid && c.high); }
// The whole check over one string.
bool IsUtf8Text(const std::string& bytes);

// UTF-8 into Shift-JIS (CP932): the byte order mark at the start goes, ASCII and
// line ends stay as they are, and the readings that input methods give (〜 − ‖ …)
// take their Japanese keyboard codes as typed text does. A kana followed by a
// combining voiced or semi-voiced mark becomes the composed kana (the spacing mark
// where Shift-JIS has no composed form). The conversion stops at the first
// character Shift-JIS cannot hold, or at bytes that are no UTF-8: failed is set and
// the fault says where.
struct Converter {
  int64_t fed = 0;
  int line = 1;             // lines end at LF, CR LF and a lone CR
  bool afterCr = false;
  std::string partial;      // a sequence cut by the end of a block
  char32_t held = 0;        // the last character, which a combining mark may still join
  bool holding = false;
  bool failed = false;
  int faultLine = 0;        // the line of the character that stopped it (1-based)
  char32_t faultCode = 0;   // that character; 0 for bytes that are no UTF-8
  std::string faultBytes;   // its bytes as the file has them
};
// Appends the Shift-JIS bytes of the block to out; false once the conversion failed
// (out then ends before the character that stopped it).
bool ConvertBytes(Converter& c, const char* p, size_t n, std::string& out);
// The end of the text: the character still held is written; a sequence cut short
// is a fault.
bool FinishConversion(Converter& c, std::string& out);
// "U+1F600" for a character, "0xE3 0x81" for bytes that are no UTF-8.
std::string FaultCodeText(const Converter& c);

}  // namespace utf8
