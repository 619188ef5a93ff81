// The byte passes of the repair options: each case is fed whole and byte by
// byte, so that the state kept between blocks is tested as well.
#include "maintain/repair_filters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the byte filters behind the repair options over small in-memory files. The helpers Scan,
// Blanks and Convert cut the input into blocks, pass them with one state object to the filter and
// gather the output, so a table row can be checked with the input whole and again one byte at a
// time. Both runs must give the same result, which fails if a filter forgets a half-seen CR LF,
// mark or quote between calls. The last test chains the CSV conversion with the filter that holds
// back empty lines.
const std::string kMark = "\xBA\xDE\xD0\x24";

struct ScanOutcome {
  // File offsets at which the records start, in file order.
  std::vector<int64_t> pointers;
  bool garbage = false, endMark = false, dataAfter = false;
  bool operator==(const ScanOutcome&) const = default;
};

// Feeds the file until it ends or the scan stops at a 1A. Found offsets are moved out and cleared
// after each block, or the next round would add them twice.
ScanOutcome Scan(const std::string& file, size_t block) {
  PointerScan s;
  ScanOutcome o;
  for (size_t i = 0; i < file.size() && !s.stopped; i += block) {
    ScanPointerBytes(s, file.data() + i, std::min(block, file.size() - i));
    o.pointers.insert(o.pointers.end(), s.found.begin(), s.found.end());
    s.found.clear();
  }
  // The end of the file settles what is still open: after "a\r\n\xBA\xDE\xD0" the three bytes
  // could yet become the mark, and only now is offset 3 known to be a record.
  FinishPointerScan(s);
  o.pointers.insert(o.pointers.end(), s.found.begin(), s.found.end());
  o.garbage = s.garbage;
  o.endMark = s.stopped;
  // The loop feeds nothing after the block with the 1A, so the file size is needed to tell whether
  // bytes follow it.
  o.dataAfter = DataAfterEndMark(s, static_cast<int64_t>(file.size()));
  return o;
}

TEST(PointerScanTest, RecordsAreTheLinesThatAreNotGarbage) {
  const std::string first = "a,1,*****\r\n", abandoned = kMark + ",2,*****\r\n", third = "c,3,*****\r\n";
  // The lines take 11, 14 and 11 bytes, so a is 11, b is 25 and c is 36. The expected pointers 0,
  // 25 and 36 skip the abandoned line at 11.
  const int64_t a = static_cast<int64_t>(first.size()), b = a + static_cast<int64_t>(abandoned.size()),
                c = b + static_cast<int64_t>(third.size());
  struct Case {
    const char* what;
    std::string file;
    ScanOutcome expected;
  } cases[] = {
      // The second record was rewritten: its old line is garbage, its new copy last.
      {"rewritten record", first + abandoned + third + "bb,22,*****\r\n", {{0, b, c}, true, false, false}},
      {"empty file", "", {{}, false, false, false}},
      {"last line without CR LF", "x\r\ny", {{0, 3}, false, false, false}},
      {"empty lines", "\r\n\r\n", {{0, 2}, false, false, false}},
      {"lone CR and LF stay inside", "a\rb\nc\r\nd\r\n", {{0, 7}, false, false, false}},
      {"CR LF and a final 1A", "a\r\nb\r\n\x1A", {{0, 3}, false, true, false}},
      {"bytes after the 1A", "a\r\n\x1A" "b\r\nc\r\n", {{0}, false, true, true}},
      {"1A inside a line", "ab\x1A" "c\r\n", {{0}, false, true, true}},
      {"a lone 1A", "\x1A", {{}, false, true, false}},
      {"only garbage", kMark + "x\r\n" + kMark + "\r\n", {{}, true, false, false}},
      {"garbage mark later in a line", "a" + kMark + "\r\n", {{0}, false, false, false}},
      {"mark cut by the end of the file", "a\r\n\xBA\xDE\xD0", {{0, 3}, false, false, false}},
      {"three mark bytes then another", "\xBA\xDE\xD0X\r\n", {{0}, false, false, false}},
      {"1A inside what looked like the mark", "\xBA\xDE\x1A", {{0}, false, true, false}},
      {"mark after a lone CR is no line start", "a\r" + kMark + "\r\nb", {{0, 8}, false, false, false}},
  };
  for (const Case& t : cases) {
    // A block larger than the file gives a single call; std::min cuts it to the real size.
    EXPECT_EQ(Scan(t.file, t.file.size() + 1), t.expected) << t.what;
    EXPECT_EQ(Scan(t.file, 1), t.expected) << t.what << " (byte by byte)";
  }
}

// The filter must live across the calls, because whether a blank stays depends on the byte before
// it, which may have come in the previous block.
std::string Blanks(const std::string& in, size_t block) {
  BlankFilter f;
  std::string out;
  for (size_t i = 0; i < in.size(); i += block) DropBlanks(f, in.data() + i, std::min(block, in.size() - i), out);
  return out;
}

// Blanks and tabs go unless the input byte just before is in a Shift-JIS lead range, 81 to 9F or
// E0 to FC. The test is on single bytes, not on characters: after 93 FA the blank stays, although
// FA is a trail byte there.
TEST(RepairFilterTest, BlanksGoUnlessALeadByteComesBefore) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" a, b\t,\tc d ,\r\n", "a,b,cd,\r\n"},
      {"\t\t", ""},
      {"\x81 x", "\x81 x"},                    // after a lead byte the blank stays
      {"\x81  x", "\x81 x"},                   // the second one follows a blank
      {"\xE0\tx\xFC y", "\xE0\tx\xFC y"},
      {"\x9F \xA0 ", "\x9F \xA0"},             // A0 is no lead byte
      {"\x82\xA0 \x81\x40", "\x82\xA0\x81\x40"},  // full-width blank kept; after あ's trail A0 not
      {"\x93\xFA ", "\x93\xFA "},              // a trail byte in the lead range counts as one
  };
  for (const Case& t : cases) {
    EXPECT_EQ(Blanks(t.in, t.in.size() + 1), t.out) << t.in;
    EXPECT_EQ(Blanks(t.in, 1), t.out) << t.in << " (byte by byte)";
  }
}

TEST(RepairFilterTest, EndMarksGoEverywhere) {
  // The literal is split after each 1A that a letter follows, since "\x1Aa" would be read as one
  // longer hex escape.
  const std::string in = "\x1A" "a,\x1A" "b\r\n\x1A\x1A";
  std::string out;
  // No state is passed: a 1A is dropped wherever it stands, so block borders make no difference.
  DropEndMarks(in.data(), in.size(), out);
  EXPECT_EQ(out, "a,b\r\n");
}

struct Converted {
  std::string bytes;
  // Set when a value held the separator itself, which the output replaces by a blank, or by the
  // full-width blank 81 40 if the separator is the blank.
  bool separatorInData = false;
  bool operator==(const Converted&) const = default;
};

// The state carries open quotes and a pending CR from block to block, while the output is appended
// to one string.
Converted Convert(const std::string& csv, char separator, size_t block) {
  CsvConversion c;
  c.separator = static_cast<uint8_t>(separator);
  Converted r;
  for (size_t i = 0; i < csv.size(); i += block) ConvertCsvBytes(c, csv.data() + i, std::min(block, csv.size() - i), r.bytes);
  // Completes a last line that has no line end: "c,d" gets its CR LF, and the CR of "a,b\r"
  // becomes one CR LF. Empty input still gives empty output.
  FinishCsvConversion(c, r.bytes);
  r.separatorInData = c.separatorInData;
  return r;
}

// In "1,000" the comma lies inside quotes, so it becomes a blank, giving 1 000, and the flag is
// set. A quote counts as syntax only at the start of a value or where it closes or doubles inside
// one, hence 5"3 keeps its quote.
TEST(CsvConversionTest, ValuesBecomeAnswerLines) {
  struct Case {
    const char* what;
    std::string csv;
    char separator;
    Converted expected;
  } cases[] = {
      {"plain values", "a,b,c\r\n1,2,3\r\n", ',', {"a,b,c\r\n1,2,3\r\n", false}},
      {"quotes go", "\"a\",\"b\"\r\n", ',', {"a,b\r\n", false}},
      {"separator inside quotes", "\"1,000\",x\r\n", ',', {"1 000,x\r\n", true}},
      {"empty fields", ",,\r\n\"\",\r\n", ',', {",,\r\n,\r\n", false}},
      {"last line without CR LF", "a,b\r\nc,d", ',', {"a,b\r\nc,d\r\n", false}},
      {"last line ending in CR", "a,b\r", ',', {"a,b\r\n", false}},
      {"quote closed by the end of the file", "a,\"b\"", ',', {"a,b\r\n", false}},
      {"1A dropped everywhere", "a\x1A,\"b\x1A\"\x1A\r\n\x1A", ',', {"a,b\r\n", false}},
      {"doubled quote inside", "\"say \"\"hi\"\"\",x\r\n", ',', {"say \"hi\",x\r\n", false}},
      {"lone quote inside stays", "\"5\"3\",x\r\n", ',', {"5\"3,x\r\n", false}},
      {"quote inside an unquoted value stays", "5\"3,x\r\n", ',', {"5\"3,x\r\n", false}},
      {"LF-only lines get CR LF", "a,b\n\"c\",d\ne\n", ',', {"a,b\r\nc,d\r\ne\r\n", false}},
      {"line break inside quotes", "\"a\r\nb\",\"c\nd\"\r\n", ',', {"a b,c d\r\n", false}},
      {"another separator", "a,b\tc,\"d\te\"\r\n", '\t', {"a\tb c\td e\r\n", true}},
      {"CR as the separator", "a,b,\r\n", '\r', {"a\rb\r\r\n", false}},
      {"an empty file stays empty", "", ',', {"", false}},
      {"spaces stay", " a , b \r\n", ',', {" a , b \r\n", false}},
      {"CR-only lines get CR LF", "a,b\rc,d\r\"e\"\r", ',', {"a,b\r\nc,d\r\ne\r\n", false}},
      {"a CR alone before an empty line", "a\r\r\nb\r\n", ',', {"a\r\n\r\nb\r\n", false}},
      {"the quote as the separator", "1,\"a\"\"b\",\"c\"d\"\r\n", '"', {"1\"a b\"c d\r\n", true}},
      {"the blank as the separator", "\"a b\",c\r\n", ' ', {"a\x81\x40" "b c\r\n", true}},
      {"LF as the separator, last value empty", "x,", '\n', {"x\n\r\n", false}},
      // ポ is 83 7C: with "|" only a bar where a character starts is one; a value
      // ending in a lone lead byte gets a blank before the separator.
      {"a bar inside characters", "ポイント,ポ|,\"ポ\"\r\n", '|', {"ポイント|ポ |ポ\r\n", true}},
      {"a lone lead byte before the separator", "ab\x83,\"c\x83\",d\x83\r\n", '|', {"ab\x83 |c\x83 |d\x83\r\n", false}},
  };
  for (const Case& t : cases) {
    EXPECT_EQ(Convert(t.csv, t.separator, t.csv.size() + 1), t.expected) << t.what;
    EXPECT_EQ(Convert(t.csv, t.separator, 1), t.expected) << t.what << " (byte by byte)";
  }
}

// As the conversion job runs it on a file a spreadsheet saved: the header row of
// an export dropped where the job found one, and the empty lines at the end held
// back for good, fed in blocks of any size.
TEST(CsvConversionTest, HeaderRowAndTrailingEmptyLinesGo) {
  struct Case {
    const char* what;
    std::string csv;
    bool header;
    std::string expected;
  } cases[] = {
      {"empty lines at the end", "a,b\r\nc,d\r\n\r\n\r\n", false, "a,b\r\nc,d\r\n"},
      {"LF and CR-only empty lines at the end", "a\n\n\r\r", false, "a\r\n"},
      {"an empty line among others stays", "a\r\n\r\nb\r\n\r\n", false, "a\r\n\r\nb\r\n"},
      {"a last line of an empty value and a separator", "a,\r\n,\r\n", false, "a,\r\n,\r\n"},
      {"the header row", "\"性別\",\"年齢\"\r\n1,50\r\n2,60", true, "1,50\r\n2,60\r\n"},
      {"a header row with a line break in a cell", "\"a\r\nb\",c\rx,y\r", true, "x,y\r\n"},
      {"a header row alone", "\"a\",\"b\"\r\n", true, ""},
      {"only empty lines", "\r\n\r\n", false, ""},
  };
  // Blocks of 1 and 3 bytes put the borders inside CR LF pairs and quoted cells; 100 takes each
  // case in one call.
  for (const Case& t : cases)
    for (size_t block : {1u, 3u, 100u}) {
      CsvConversion c;
      // Must be set before the first byte, as it drops the first row. A line break inside quotes
      // does not end that row, so "a\r\nb",c goes as a whole.
      c.dropLine = t.header;
      EmptyLineHold hold;
      std::string written, bytes;
      for (size_t i = 0; i < t.csv.size(); i += block) {
        // HoldEmptyLines edits this buffer in place, so it may contain just the bytes of the
        // current block.
        bytes.clear();
        ConvertCsvBytes(c, t.csv.data() + i, std::min(block, t.csv.size() - i), bytes);
        // Empty lines at the end of a block are withheld until other bytes follow. In
        // "a\r\n\r\nb\r\n\r\n" the middle one comes out with the b, while the last is never
        // written.
        HoldEmptyLines(hold, bytes);
        written += bytes;
      }
      bytes.clear();
      FinishCsvConversion(c, bytes);
      // The closing bytes go through the hold too, or a line end that is completed only now could
      // leave an empty line at the end.
      HoldEmptyLines(hold, bytes);
      written += bytes;
      EXPECT_EQ(written, t.expected) << t.what << " in blocks of " << block;
    }
}

}  // namespace
