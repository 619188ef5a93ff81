// The printer byte stream read as a printer of the PC-PR family prints it, for
// the sinks that turn it into something any printer takes (UTF-8 text, PDF).
//
// What the decoder understands, in the mode the printer is in:
//   - in single-byte mode the configured codes that the program sends, longest
//     first: PCODE1 switches double-byte mode on, PCODE9 ejects the page, PCODE0
//     and PCODE2 are taken in silence (PCODE3..8 are sent by nothing: their bytes
//     are text);
//   - in double-byte mode only PCODE2, which ends it; two bytes 0x21..0x7E are
//     one JIS X 0208 character, two columns wide, whatever code they spell;
//   - in single-byte mode 0x20..0x7E and the half-width katakana 0xA1..0xDF print
//     one column each (other bytes print "?", as the screen shows what it cannot);
//   - CR returns to column 1 (so a line may be printed over), LF ends the line,
//     FF ejects the page, BS steps back, HT goes to the next multiple of 8;
//   - ESC or FS with a byte after it that no configured code explains is a
//     printer command of two bytes and prints nothing; other control bytes
//     print nothing.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/printer_sink.h"

// One column of a printed line. A double-byte character fills its cell and the
// one after it (marked rightHalf); ch 0 is a blank column.
struct PrintCell {
  char32_t ch = 0;
  bool wide = false;
  bool rightHalf = false;
};
using PrintLine = std::vector<PrintCell>;

// Receives what the paper shows.
class PrintPageWriter {
 public:
  virtual ~PrintPageWriter() = default;
  virtual void Line(const PrintLine& line) = 0;  // a line the paper has moved past
  virtual void PageEnd() = 0;                    // the sheet is ejected
};

class PrintDecoder {
 public:
  PrintDecoder(const PrinterCodes& codes, PrintPageWriter& out);
  void Feed(const char* data, size_t n);
  // End of a printout: a code cut short is dropped, an unfinished line is
  // printed, and a page with anything on it is ejected, as a printer's own
  // end-of-job does.
  void Finish();

 private:
  enum Action { kDoubleOn, kDoubleOff, kEject, kIgnore };
  struct Code {
    std::string bytes;
    Action action;
  };
  // Handles the bytes of pending_ from pos; false when they may be the start of
  // something still arriving.
  bool Step(size_t& pos, bool atEnd);
  bool Applies(const Code& c) const;
  void Put(char32_t ch, bool wide);
  void EndLine();
  void Eject();

  std::vector<Code> codes_;
  PrintPageWriter& out_;
  std::string pending_;
  bool doubleMode_ = false;
  PrintLine line_;
  size_t column_ = 0;
  bool lineTouched_ = false;  // the line holds something or was moved on
  bool pageTouched_ = false;
};

// A Shift-JIS text as the cells of a printed line (a running heading).
PrintLine PrintLineOfText(const std::string& text);
// The UTF-8 text of a printed line, blanks at its end dropped.
std::string PrintLineText(const PrintLine& line);
