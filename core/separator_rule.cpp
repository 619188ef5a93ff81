#include "core/separator_rule.h"

#include "core/definition.h"
#include "platform/sjis.h"

bool SeparatorRefused(uint8_t b) { return sjis::CanBeTrail(b) || b == 0x1A || b > 0xFC; }

Text SeparatorRefusedText() { return "分離記号には , ; : / ! TAB 空白 などを使ってください"; }

bool DividesItems(uint8_t separator, uint8_t b, bool& second) {
  const bool atStart = !second;
  second = atStart && sjis::IsLead(b);
  if (b != separator) return false;
  if (!atStart && SeparatorInCharacters(separator)) return false;  // the second byte of a character
  second = false;  // what takes its place is a character of its own
  return true;
}

bool HoldsSeparator(std::string_view text, uint8_t separator) {
  if (!SeparatorInCharacters(separator)) return text.find(static_cast<char>(separator)) != std::string_view::npos;
  bool second = false;
  for (char c : text)
    if (DividesItems(separator, static_cast<uint8_t>(c), second)) return true;
  return false;
}

Text ReplaceSeparators(const Text& value, uint8_t separator, bool& replaced) {
  replaced = HoldsSeparator(value, separator);
  if (!replaced) return value;
  Text stored;
  bool second = false;
  for (char c : value) {
    if (DividesItems(separator, static_cast<uint8_t>(c), second)) stored += SeparatorStandIn(separator);
    else stored += c;
  }
  // A full-width blank in place of each blank can take an item past its 255 bytes.
  return stored.size() > 255 ? CutText(stored, 255) : stored;
}

void AppendItem(std::string& line, std::string_view item, uint8_t separator) {
  line += item;
  if (!item.empty() && SeparatorInCharacters(separator) && sjis::IsLead(static_cast<uint8_t>(item.back())) &&
      !sjis::IsSecondByte(item.data(), 0, item.size() - 1))
    line += ' ';
  line += static_cast<char>(separator);
}
