// The byte passes of the repair options, without any screen: the line scan that
// rebuilds NAME.PTR, the two filters that drop bytes, and the conversion of CSV
// lines into answer lines. Each pass is fed the file in blocks of any size and
// keeps across blocks whatever a byte's fate depends on, so the jobs read and
// write through large buffers whatever the file's size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The scan of an answer file for the lines that are records: every line not
// starting with the GarbageMark, in file order, an empty line and a last line
// without CR LF included. Lines end at CR LF only (a lone CR or LF belongs to
// the line); a byte 1A ends the scan.
struct PointerScan {
  int64_t offset = 0;          // of the next byte fed
  bool lineStart = true;
  bool afterCr = false;        // the byte before was a CR (an LF now ends the line)
  int markBytes = 0;           // bytes of the GarbageMark matched at the line's start
  int64_t lineOffset = 0;      // where the line being matched starts
  bool stopped = false;
  int64_t endMarkOffset = -1;  // the 1A that stopped the scan
  bool garbage = false;        // a garbage line was passed over
  std::vector<int64_t> found;  // line offsets found; the caller takes them as it goes
};
void ScanPointerBytes(PointerScan& s, const char* p, size_t n);
// The end of the file: a line cut short inside what looked like the mark is a record.
void FinishPointerScan(PointerScan& s);
// Bytes follow the end-of-text mark that stopped the scan.
bool DataAfterEndMark(const PointerScan& s, int64_t fileSize);

// Every byte 1A left out.
void DropEndMarks(const char* p, size_t n, std::string& out);

// Every blank and tab left out unless the byte read just before it lies in
// 81..9F or E0..FC. previous: the last byte read, a blank before the first.
struct BlankFilter {
  uint8_t previous = ' ';
};
void DropBlanks(BlankFilter& f, const char* p, size_t n, std::string& out);

// CSV lines into answer lines: a comma outside quotes becomes the separator, the
// quotes around a value go, a doubled quote inside one stands for one, and every
// 1A is dropped. A byte inside a value that would divide items as the separator
// (DividesItems) becomes a blank (separatorInData notes it); so does a line break
// inside quotes, since an answer line cannot hold one. Lines end in CR LF whether
// the CSV had CR LF or LF alone.
struct CsvConversion {
  enum State { kFieldStart, kUnquoted, kQuoted };
  uint8_t separator = ',';
  State state = kFieldStart;
  bool quoteInQuotes = false;   // a quote inside a quoted value; the next byte decides
  bool afterCr = false;         // the last byte read was a CR
  bool crEndsLine = false;      // ... and it was written as a line's end: an LF must follow
  bool separatorInData = false;
  bool second = false;          // the next byte of the value is the second byte of a character
  uint8_t lastWritten = 0;
  bool wroteAny = false;
  bool lineEnded = false;       // the last bytes written end a line (not an LF separator)
  bool dropLine = false;        // the line in hand is not written (the header row of an export)
};
void ConvertCsvBytes(CsvConversion& c, const char* p, size_t n, std::string& out);
// A CR outside quotes ends the line: the LF is added where the file has none
// (a file saved with CR alone), as the CR is where it has LF alone.
// The end of the file: a pending quote closes its value, and a last line without
// its line end gets one.
void FinishCsvConversion(CsvConversion& c, std::string& out);

// The empty lines at the end of a converted file are no records: an editor or a
// spreadsheet leaves them behind the last line. Fed the converted bytes in
// blocks, it gives back (in bytes) what may be written now and holds the empty
// lines (CR LF at a line's start) that may still be the last ones.
struct EmptyLineHold {
  std::string held;
  bool atLineStart = true;      // the bytes given back so far end a line
};
void HoldEmptyLines(EmptyLineHold& h, std::string& bytes);
