#include "platform/printer_sink_decoder.h"

#include <algorithm>

#include "platform/sjis.h"

namespace {

constexpr char32_t kGeta = U'〓';  // what the printer shows for a code it has no glyph for

bool JisByte(uint8_t b) { return b >= 0x21 && b <= 0x7E; }

}  // namespace

PrintDecoder::PrintDecoder(const PrinterCodes& codes, PrintPageWriter& out) : out_(out) {
  // The codes the program sends: the mode codes and the eject, which win when
  // two are equal, and the check code. PCODE3..8 are sent by nothing, so bytes
  // equal to them are text.
  const int order[4] = {1, 2, 9, 0};
  for (int i : order) {
    if (codes.code[i].empty()) continue;
    Action a = i == 1 ? kDoubleOn : i == 2 ? kDoubleOff : i == 9 ? kEject : kIgnore;
    codes_.push_back({codes.code[i], a});
  }
  // Longest first: the default check code ESC E FS C begins with the single-byte
  // mode code ESC E and must be taken whole.
  std::stable_sort(codes_.begin(), codes_.end(),
                   [](const Code& a, const Code& b) { return a.bytes.size() > b.bytes.size(); });
}

void PrintDecoder::Feed(const char* data, size_t n) {
  pending_.append(data, n);
  size_t pos = 0;
  while (pos < pending_.size() && Step(pos, false)) {
  }
  pending_.erase(0, pos);
}

void PrintDecoder::Finish() {
  size_t pos = 0;
  while (pos < pending_.size() && Step(pos, true)) {
  }
  pending_.clear();
  if (lineTouched_ || !line_.empty()) EndLine();
  if (pageTouched_) {
    out_.PageEnd();
    pageTouched_ = false;
  }
  doubleMode_ = false;
}

// In double-byte mode every pair of bytes is a character, whatever code its
// bytes spell (性 is 0x40 0x2D, "@-"): only the code that ends the mode is
// looked for.
bool PrintDecoder::Applies(const Code& c) const { return !doubleMode_ || c.action == kDoubleOff; }

bool PrintDecoder::Step(size_t& pos, bool atEnd) {
  const std::string& p = pending_;
  const size_t left = p.size() - pos;
  for (const Code& c : codes_) {
    if (!Applies(c) || p.compare(pos, c.bytes.size(), c.bytes) != 0) continue;
    pos += c.bytes.size();
    switch (c.action) {
      case kDoubleOn: doubleMode_ = true; break;
      case kDoubleOff: doubleMode_ = false; break;
      case kEject: Eject(); break;
      case kIgnore: break;
    }
    return true;
  }
  if (!atEnd) {
    for (const Code& c : codes_)
      if (Applies(c) && left < c.bytes.size() && c.bytes.compare(0, left, p, pos, left) == 0) return false;
  }
  uint8_t b = static_cast<uint8_t>(p[pos]);
  switch (b) {
    case '\r': column_ = 0; ++pos; return true;
    case '\n': EndLine(); ++pos; return true;
    case 0x0C: Eject(); ++pos; return true;
    case 0x08: if (column_ > 0) --column_; ++pos; return true;
    case 0x09:
      column_ = (column_ / 8 + 1) * 8;
      lineTouched_ = true;
      ++pos;
      return true;
    case 0x1B:
    case 0x1C:
      if (left >= 2) pos += 2;
      else if (atEnd) ++pos;
      else return false;
      return true;
    default: break;
  }
  if (b < 0x20 || b == 0x7F) {
    ++pos;
    return true;
  }
  if (doubleMode_ && JisByte(b)) {
    if (left < 2) {
      if (!atEnd) return false;
      Put(kGeta, true);
      ++pos;
      return true;
    }
    uint8_t b2 = static_cast<uint8_t>(p[pos + 1]);
    if (!JisByte(b2)) {
      Put(kGeta, true);
      ++pos;
      return true;
    }
    uint16_t code = sjis::FromJis(static_cast<uint16_t>(b << 8 | b2));
    char32_t u = sjis::ToUnicode(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
    Put(u ? u : kGeta, true);
    pos += 2;
    return true;
  }
  char32_t u = 0;
  if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF)) u = sjis::SingleToUnicode(b);
  Put(u ? u : U'?', false);
  ++pos;
  return true;
}

void PrintDecoder::Put(char32_t ch, bool wide) {
  size_t width = wide ? 2 : 1;
  if (line_.size() < column_ + width) line_.resize(column_ + width);
  // Printing over half of a double-byte character leaves nothing of it.
  for (size_t c = column_; c < column_ + width; ++c) {
    if (line_[c].rightHalf && c > 0 && c == column_) line_[c - 1] = PrintCell{};
    if (line_[c].wide && !line_[c].rightHalf && c + 1 < line_.size() && c + 1 == column_ + width)
      line_[c + 1] = PrintCell{};
  }
  line_[column_] = PrintCell{ch, wide, false};
  if (wide) line_[column_ + 1] = PrintCell{ch, true, true};
  column_ += width;
  lineTouched_ = true;
}

void PrintDecoder::EndLine() {
  out_.Line(line_);
  line_.clear();
  column_ = 0;
  lineTouched_ = false;
  pageTouched_ = true;
}

void PrintDecoder::Eject() {
  if (lineTouched_ || !line_.empty()) EndLine();
  out_.PageEnd();
  pageTouched_ = false;
}

PrintLine PrintLineOfText(const std::string& text) {
  PrintLine line;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (sjis::IsLead(b) && i + 1 < text.size()) {
      char32_t u = sjis::ToUnicode(b, static_cast<uint8_t>(text[++i]));
      line.push_back(PrintCell{u ? u : kGeta, true, false});
      line.push_back(PrintCell{u ? u : kGeta, true, true});
      continue;
    }
    char32_t u = sjis::SingleToUnicode(b);
    line.push_back(PrintCell{b == ' ' ? 0 : (u >= 0x20 && u != 0x7F ? u : U'?'), false, false});
  }
  return line;
}

std::string PrintLineText(const PrintLine& line) {
  std::string out;
  for (const PrintCell& c : line) {
    if (c.rightHalf) continue;
    sjis::AppendUtf8(out, c.ch ? c.ch : U' ');
  }
  size_t end = out.find_last_not_of(' ');
  out.resize(end == std::string::npos ? 0 : end + 1);
  return out;
}
