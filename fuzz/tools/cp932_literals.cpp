// Makes a copy of tavro's sources in which every narrow string and character
// literal holds its Shift-JIS (CP932) bytes as \x escapes, so that a compiler
// without GCC's -fexec-charset=CP932 (clang) builds byte-for-byte the same texts.
//
//   cp932_literals SRCROOT DSTROOT RELPATH...
//
// Each SRCROOT/RELPATH is converted into DSTROOT/RELPATH; a copy that would not
// change is left untouched, so the build recompiles only what changed.
//
// What is converted: the characters of ordinary literals "..." and '...' and of
// raw literals R"d(...)d" outside ASCII, and universal character names (\u3042)
// there, since GCC converts those to the execution character set too. Literals
// with an encoding prefix (u8 u U L) keep their own encodings in both compilers
// and stay as written, as do comments, identifiers and directives. A character
// without a CP932 form, a byte sequence that is not UTF-8 or a character literal
// that would become several bytes stops the tool with the file, line and column:
// guessing there would build a different program.
#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class Converter {
 public:
  Converter(const std::string& name, const std::string& in) : name_(name), in_(in) {
    cd_ = iconv_open("CP932", "UTF-8");
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      fprintf(stderr, "cp932_literals: iconv cannot convert UTF-8 to CP932\n");
      std::exit(1);
    }
  }
  ~Converter() { iconv_close(cd_); }

  std::string Run() {
    while (pos_ < in_.size()) Step();
    return out_;
  }

 private:
  [[noreturn]] void Fail(size_t at, const std::string& what) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < at && i < in_.size(); ++i) {
      if (in_[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    // Stops at once: a copy converted in part must never be compiled.
    fprintf(stderr, "cp932_literals: %s:%zu:%zu: %s\n", name_.c_str(), line, col, what.c_str());
    std::exit(1);
  }

  char Peek(size_t ahead = 0) const { return pos_ + ahead < in_.size() ? in_[pos_ + ahead] : '\0'; }
  static bool IdStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  }
  static bool IdChar(char c) { return IdStart(c) || (c >= '0' && c <= '9'); }
  static bool Digit(char c) { return c >= '0' && c <= '9'; }
  static bool HexDigit(char c) {
    return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

  void CopyTo(size_t end) {
    out_.append(in_, pos_, end - pos_);
    pos_ = end;
  }

  // One token, or a run of text the conversion does not care about.
  void Step() {
    char c = Peek();
    if (c == '/' && Peek(1) == '/') return LineComment();
    if (c == '/' && Peek(1) == '*') return BlockComment();
    if (c == '#' && AtLineStart()) return Directive();
    if (c == '"') return Quoted('"', true);
    if (c == '\'') return Quoted('\'', true);
    if (Digit(c) || (c == '.' && Digit(Peek(1)))) return Number();
    if (IdStart(c)) return Identifier();
    out_ += c;
    ++pos_;
  }

  bool AtLineStart() const {
    for (size_t i = pos_; i > 0; --i) {
      char p = in_[i - 1];
      if (p == '\n') return true;
      if (p != ' ' && p != '\t') return false;
    }
    return true;
  }

  // Up to the end of the line; a backslash before the line break carries the
  // comment (or directive) on to the next line.
  size_t LineEnd(size_t from) const {
    size_t i = from;
    while (i < in_.size() && in_[i] != '\n') {
      if (in_[i] == '\\' && i + 1 < in_.size() && in_[i + 1] == '\n') ++i;
      else if (in_[i] == '\\' && i + 2 < in_.size() && in_[i + 1] == '\r' && in_[i + 2] == '\n') i += 2;
      ++i;
    }
    return i;
  }

  void LineComment() { CopyTo(LineEnd(pos_)); }

  void BlockComment() {
    size_t end = in_.find("*/", pos_ + 2);
    if (end == std::string::npos) Fail(pos_, "comment without an end");
    CopyTo(end + 2);
  }

  // #include names, #error and #warning texts and #line file names are no
  // literals of the program: copied as they stand. Other directives (#define,
  // #pragma, #if) are read token by token like code.
  void Directive() {
    size_t i = pos_ + 1;
    while (i < in_.size() && (in_[i] == ' ' || in_[i] == '\t')) ++i;
    size_t start = i;
    while (i < in_.size() && IdChar(in_[i])) ++i;
    std::string name = in_.substr(start, i - start);
    if (name == "include" || name == "include_next" || name == "error" || name == "warning" || name == "line") {
      CopyTo(LineEnd(pos_));
      return;
    }
    out_ += '#';
    ++pos_;
  }

  // A preprocessing number, digit separators (1'000) and exponent signs included.
  void Number() {
    size_t i = pos_;
    while (i < in_.size()) {
      char c = in_[i];
      if ((c == '+' || c == '-') && i > pos_ && strchr("eEpP", in_[i - 1])) {
        ++i;
      } else if (c == '\'' && i + 1 < in_.size() && IdChar(in_[i + 1])) {
        i += 2;
      } else if (IdChar(c) || c == '.') {
        ++i;
      } else {
        break;
      }
    }
    CopyTo(i);
  }

  void Identifier() {
    size_t i = pos_;
    while (i < in_.size() && IdChar(in_[i])) ++i;
    std::string id = in_.substr(pos_, i - pos_);
    char next = i < in_.size() ? in_[i] : '\0';
    if (next == '"' && (id == "R" || id == "u8R" || id == "uR" || id == "UR" || id == "LR")) {
      CopyTo(i);
      return Raw(id == "R");
    }
    if ((next == '"' || next == '\'') && (id == "u8" || id == "u" || id == "U" || id == "L")) {
      CopyTo(i);
      return Quoted(next, false);
    }
    CopyTo(i);
  }

  // The CP932 bytes of one character given as UTF-8; `at` is where the source
  // holds it, for the message.
  std::string Cp932(const std::string& utf8, size_t at) {
    std::string src = utf8;
    char buf[16];
    char* inp = src.data();
    size_t inLeft = src.size();
    char* outp = buf;
    size_t outLeft = sizeof buf;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
      Fail(at, "\"" + utf8 + "\" has no CP932 form");
    }
    return std::string(buf, static_cast<size_t>(outp - buf));
  }

  // The UTF-8 encoding of a code point (for universal character names).
  static std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
  }

  // Length of the UTF-8 character at in_[at]; fails on anything else.
  size_t Utf8Length(size_t at) {
    unsigned char b = static_cast<unsigned char>(in_[at]);
    size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
    if (len == 0 || at + len > in_.size()) Fail(at, "bytes that are not UTF-8");
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(in_[at + k]) & 0xC0) != 0x80) Fail(at, "bytes that are not UTF-8");
    }
    return len;
  }

  // Builds the body of a converted literal. A \x escape reads every hex digit
  // after it, so a plain hex digit may not follow an escape of ours: the literal
  // is closed and a new one opened ("\x8A\xBF" "A"), which the compiler joins.
  struct Body {
    std::string text;
    bool afterHex = false;  // the last thing written is a \x escape
    bool split = false;     // the literal had to be divided
    char quote = '"';
    void Plain(const std::string& s) {
      if (s.empty()) return;
      if (afterHex && HexDigit(s[0])) {
        text += quote;
        text += ' ';
        text += quote;
        split = true;
      }
      text += s;
      afterHex = false;
    }
    // An escape of the source, copied; a \x escape ends with its digits.
    void Escape(const std::string& s, bool hex) {
      text += s;
      afterHex = hex;
    }
    // Bytes for the compiler to take as they are.
    void Bytes(const std::string& bytes) {
      static const char* digits = "0123456789ABCDEF";
      for (unsigned char b : bytes) {
        text += "\\x";
        text += digits[b >> 4];
        text += digits[b & 15];
      }
      if (!bytes.empty()) afterHex = true;
    }
  };

  // An ordinary literal from its opening quote; converts when narrow.
  void Quoted(char quote, bool narrow) {
    size_t open = pos_;
    Body body;
    body.quote = quote;
    bool changed = false;
    size_t i = pos_ + 1;
    size_t bytesOut = 0;  // of a character literal, after conversion
    while (true) {
      if (i >= in_.size() || in_[i] == '\n') Fail(open, "literal without an end");
      char c = in_[i];
      if (c == quote) break;
      if (c == '\\') {
        char e = i + 1 < in_.size() ? in_[i + 1] : '\0';
        if (e == 'x') {
          size_t j = i + 2;
          while (j < in_.size() && HexDigit(in_[j])) ++j;
          body.Escape(in_.substr(i, j - i), true);
          i = j;
        } else if (narrow && (e == 'u' || e == 'U')) {
          size_t digits = e == 'u' ? 4 : 8;
          uint32_t cp = 0;
          for (size_t k = 0; k < digits; ++k) {
            char h = i + 2 + k < in_.size() ? in_[i + 2 + k] : '\0';
            if (!HexDigit(h)) Fail(i, "a universal character name without its digits");
            cp = cp * 16 + static_cast<uint32_t>(Digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
          }
          // Converted as the character it names, the way the compiler does.
          std::string bytes = Cp932(Utf8(cp), i);
          body.Bytes(bytes);
          bytesOut += bytes.size() - 1;  // one is counted below
          changed = true;
          i += 2 + digits;
        } else if (e >= '0' && e <= '7') {
          size_t j = i + 1;
          while (j < in_.size() && j < i + 4 && in_[j] >= '0' && in_[j] <= '7') ++j;
          body.Escape(in_.substr(i, j - i), false);
          i = j;
        } else {
          body.Escape(in_.substr(i, 2), false);
          i += 2;
        }
        ++bytesOut;
        continue;
      }
      if (static_cast<unsigned char>(c) >= 0x80) {
        size_t len = Utf8Length(i);
        if (narrow) {
          std::string bytes = Cp932(in_.substr(i, len), i);
          body.Bytes(bytes);
          bytesOut += bytes.size();
          changed = true;
        } else {
          body.Plain(in_.substr(i, len));
        }
        i += len;
        continue;
      }
      body.Plain(std::string(1, c));
      ++bytesOut;
      ++i;
    }
    if (!changed) {
      CopyTo(i + 1);
      return;
    }
    if (quote == '\'' && (body.split || bytesOut > 1)) {
      Fail(open, "a character literal that is several bytes in CP932: write its bytes as escapes");
    }
    out_ += quote;
    out_ += body.text;
    out_ += quote;
    pos_ = i + 1;
  }

  // A raw literal from its opening quote. A narrow one with characters outside
  // ASCII becomes ordinary literals, one per source line so that line numbers stay.
  void Raw(bool narrow) {
    size_t open = pos_;
    size_t paren = in_.find('(', pos_ + 1);
    if (paren == std::string::npos || paren - pos_ - 1 > 16) Fail(open, "raw literal without its delimiter");
    std::string delim = in_.substr(pos_ + 1, paren - pos_ - 1);
    std::string close = ")" + delim + "\"";
    size_t end = in_.find(close, paren + 1);
    if (end == std::string::npos) Fail(open, "raw literal without an end");
    bool plain = true;
    for (size_t i = paren + 1; i < end; ++i) plain = plain && static_cast<unsigned char>(in_[i]) < 0x80;
    if (!narrow || plain) {
      CopyTo(end + close.size());
      return;
    }
    // The "R" already written becomes part of an ordinary literal.
    out_.pop_back();
    Body body;
    out_ += '"';
    for (size_t i = paren + 1; i < end;) {
      unsigned char c = static_cast<unsigned char>(in_[i]);
      if (c == '\n') {
        body.text += "\\n\"\n\"";
        body.afterHex = false;
        ++i;
      } else if (c >= 0x80) {
        size_t len = Utf8Length(i);
        body.Bytes(Cp932(in_.substr(i, len), i));
        i += len;
      } else if (c == '\\' || c == '"' || c < 0x20 || c == 0x7F) {
        body.Bytes(std::string(1, static_cast<char>(c)));
        ++i;
      } else {
        body.Plain(std::string(1, static_cast<char>(c)));
        ++i;
      }
    }
    out_ += body.text;
    out_ += '"';
    pos_ = end + close.size();
  }

  std::string name_;
  std::string in_;
  std::string out_;
  size_t pos_ = 0;
  iconv_t cd_;
};

bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s SRCROOT DSTROOT RELPATH...\n", argv[0]);
    return 2;
  }
  std::string src = argv[1], dst = argv[2];
  int failures = 0;
  for (int a = 3; a < argc; ++a) {
    std::string rel = argv[a];
    std::string in;
    if (!ReadAll(src + "/" + rel, in)) {
      fprintf(stderr, "cp932_literals: cannot read %s/%s\n", src.c_str(), rel.c_str());
      ++failures;
      continue;
    }
    Converter conv(rel, in);
    std::string out = conv.Run();
    std::string target = dst + "/" + rel;
    std::string old;
    if (ReadAll(target, old) && old == out) continue;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
    std::string tmp = target + ".tmp";
    {
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      f << out;
      if (!f.flush()) {
        fprintf(stderr, "cp932_literals: cannot write %s\n", tmp.c_str());
        ++failures;
        continue;
      }
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
      fprintf(stderr, "cp932_literals: cannot write %s\n", target.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
