#include "platform/utf8_text.h"

#include <cstdio>

#include "platform/sjis.h"

namespace utf8 {
namespace {

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The start of a sequence: its length, its first bits and the least scalar that
// length may carry; 0 for a byte no sequence begins with.
int SequenceStart(uint8_t b, char32_t& code, char32_t& least) {
  if (b >= 0xC2 && b <= 0xDF) {
    code = b & 0x1F;
    least = 0x80;
    return 2;
  }
  if (b >= 0xE0 && b <= 0xEF) {
    code = b & 0x0F;
    least = 0x800;
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    code = b & 0x07;
    least = 0x10000;
    return 4;
  }
  return 0;
}

// Overlong forms, surrogates and values beyond U+10FFFF are no UTF-8.
bool Acceptable(char32_t code, char32_t least) {
  return code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// The line count follows the bytes as a text editor shows the lines.
void CountLine(Converter& c, uint8_t b) {
  if (c.afterCr && b != '\n') ++c.line;
  if (b == '\n') ++c.line;
  c.afterCr = b == '\r';
}

void Fail(Converter& c, char32_t code, const std::string& bytes) {
  c.failed = true;
  c.faultLine = c.line;
  c.faultCode = code;
  c.faultBytes = bytes;
}

// Writes the character held back for a combining mark.
bool Release(Converter& c, std::string& out) {
  if (!c.holding) return true;
  c.holding = false;
  const std::string form = sjis::FromUnicode(c.held);
  if (form.empty()) {
    std::string bytes;
    sjis::AppendUtf8(bytes, c.held);
    Fail(c, c.held, bytes);
    return false;
  }
  out += form;
  return true;
}

// One scalar beyond ASCII.
bool Scalar(Converter& c, char32_t code, const std::string& bytes, std::string& out) {
  // The mark that opens the file is no character of the text.
  if (code == 0xFEFF && c.fed == static_cast<int64_t>(bytes.size()) && !c.holding) return true;
  if (sjis::IsCombiningKanaMark(code)) {
    if (c.holding) {
      if (char32_t composed = sjis::ComposeKana(c.held, code)) {
        c.held = composed;
        return true;
      }
      if (char32_t spacing = sjis::SpacingKanaMark(c.held, code)) {
        if (!Release(c, out)) return false;
        c.held = spacing;
        c.holding = true;
        return true;
      }
    }
    Fail(c, code, bytes);
    return false;
  }
  if (!Release(c, out)) return false;
  c.held = code;
  c.holding = true;
  return true;
}

}  // namespace

void CheckBytes(Check& c, const char* p, size_t n) {
  for (size_t i = 0; i < n && c.valid; ++i) {
    const uint8_t b = static_cast<uint8_t>(p[i]);
    ++c.fed;
    if (c.need > 0) {
      if (!IsContinuation(b)) {
        c.valid = false;
        break;
      }
      c.code = (c.code << 6) | (b & 0x3F);
      if (--c.need > 0) continue;
      if (!Acceptable(c.code, c.least)) {
        c.valid = false;
        break;
      }
      // The mark decides even when bytes after it are no UTF-8: the conversion
      // then names the first of those.
      if (c.code == 0xFEFF && c.fed == 3) c.mark = true;
      c.high = true;
      continue;
    }
    if (b < 0x80) continue;
    c.length = SequenceStart(b, c.code, c.least);
    if (c.length == 0) {
      c.valid = false;
      break;
    }
    c.need = c.length - 1;
  }
}

void FinishCheck(Check& c) {
  if (c.need > 0) c.valid = false;
}

bool IsUtf8Text(const std::string& bytes) {
  Check c;
  CheckBytes(c, bytes.data(), bytes.size());
  FinishCheck(c);
  return IsUtf8(c);
}

bool ConvertBytes(Converter& c, const char* p, size_t n, std::string& out) {
  if (c.failed) return false;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = static_cast<uint8_t>(p[i]);
    ++c.fed;
    if (!c.partial.empty()) {
      if (!IsContinuation(b)) {
        Fail(c, 0, c.partial);
        return false;
      }
      c.partial += static_cast<char>(b);
      char32_t code = 0, least = 0;
      const int length = SequenceStart(static_cast<uint8_t>(c.partial[0]), code, least);
      if (static_cast<int>(c.partial.size()) < length) continue;
      for (size_t k = 1; k < c.partial.size(); ++k) code = (code << 6) | (static_cast<uint8_t>(c.partial[k]) & 0x3F);
      std::string bytes;
      bytes.swap(c.partial);
      if (!Acceptable(code, least)) {
        Fail(c, 0, bytes);
        return false;
      }
      if (!Scalar(c, code, bytes, out)) return false;
      continue;
    }
    if (b < 0x80) {
      if (!Release(c, out)) return false;
      CountLine(c, b);
      out += static_cast<char>(b);
      continue;
    }
    // A CR before it ended a line.
    if (c.afterCr) {
      ++c.line;
      c.afterCr = false;
    }
    char32_t code = 0, least = 0;
    if (SequenceStart(b, code, least) == 0) {
      Fail(c, 0, std::string(1, static_cast<char>(b)));
      return false;
    }
    c.partial.assign(1, static_cast<char>(b));
  }
  return true;
}

bool FinishConversion(Converter& c, std::string& out) {
  if (c.failed) return false;
  if (!c.partial.empty()) {
    Fail(c, 0, c.partial);
    return false;
  }
  return Release(c, out);
}

std::string FaultCodeText(const Converter& c) {
  char buf[16];
  if (c.faultCode != 0) {
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c.faultCode));
    return buf;
  }
  std::string text;
  for (char ch : c.faultBytes) {
    std::snprintf(buf, sizeof buf, "%s0x%02X", text.empty() ? "" : " ", static_cast<unsigned>(static_cast<uint8_t>(ch)));
    text += buf;
  }
  return text;
}

}  // namespace utf8
