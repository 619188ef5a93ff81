// The CSV rules by themselves: which values are numbers, how values are written
// and read back, and what the import's structure check counts.
#include "maintain/csv_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct StringSource : CsvValueSource {
  explicit StringSource(std::string s) : bytes(std::move(s)) {}
  int Next() override { return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos++]) : -1; }
  std::string bytes;
  size_t pos = 0;
};

// The values of the first line, as the import reads them for n chosen items.
std::vector<std::string> ReadLine(const std::string& line, size_t n, uint8_t separator = ',') {
  StringSource src(line);
  std::vector<std::string> out;
  int last = '\n';
  bool over = false;
  for (size_t i = 0; i < n; ++i) {
    out.push_back(over ? std::string() : ReadCsvValue(src, separator, last));
    if (last == '\n' || last < 0) over = true;
  }
  return out;
}

TEST(CsvNumber, WholeValueMustReadAsAReal) {
  struct Case {
    const char* value;
    bool number;
  } cases[] = {
      {"12", true},       {" 12", true},     {"  -3.5", true},   {"+7", true},      {"1E5", true},
      {"2.5e-3", true},   {".5", true},      {"1.", true},       {"-2147483648", true},
      {"1.69E38", true},  {"12a", false},    {"1,000", false},   {"1/2", false},    {"12 ", false},
      {"", false},        {" ", false},      {"1E", false},      {"E5", false},     {"--1", false},
      {"1.8E38", false},  {"\t12", false},   {"１２", false},    {"0x10", false},   {"$10", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCsvNumber(c.value), c.number) << c.value;
}

TEST(CsvValue, NumbersBareEverythingElseQuotedWithQuotesDoubled) {
  struct Case {
    const char* value;
    bool textType;
    const char* written;
  } cases[] = {
      {"12", false, "12"},          {"12", true, "\"12\""},       {" 12", false, " 12"},
      {"12a", false, "\"12a\""},    {"1,000", false, "\"1,000\""}, {"1/2", false, "\"1/2\""},
      {"x ", false, "\"x \""},      {"", false, "\"\""},          {"a\"b", false, "\"a\"\"b\""},
      {"\"", true, "\"\"\"\""},     {"東京", false, "\"東京\""},
  };
  for (const Case& c : cases) {
    std::string line;
    AppendCsvValue(line, c.value, c.textType);
    EXPECT_EQ(line, c.written) << c.value;
  }
}

TEST(CsvValue, EveryQuotedValueReadsBackExactly) {
  const char* values[] = {"", " ", "x ", " x", "a\"b", "\"", "\"\"", "a,b", "\"a\",\"b\"", "東京 都",
                          "12a", "\t", "ﾃｽﾄ\"", "end\""};
  for (const char* v : values) {
    std::string line;
    AppendCsvValue(line, v, true);
    line += ",next\r\n";
    EXPECT_EQ(ReadLine(line, 2, ';'), (std::vector<std::string>{v, "next"})) << line;
  }
}

TEST(CsvValue, ReadingALine) {
  struct Case {
    std::string line;
    size_t items;
    std::vector<std::string> values;
  } cases[] = {
      {"a,b\r\n", 2, {"a", "b"}},
      {"a,b", 2, {"a", "b"}},                          // no CR LF at the end of the file
      {"a,b\n", 2, {"a", "b"}},                        // LF alone, as spreadsheets on Unix save
      {"  a  ,\tb\t\r\n", 2, {"a", "b"}},              // blanks around unquoted values dropped
      {"\"a,b\",c\r\n", 2, {"a b", "c"}},              // the separator of the answer file becomes a blank
      {"\"\",x\r\n", 2, {"", "x"}},
      {"\"a\"\"b\",x\r\n", 2, {"a\"b", "x"}},
      {"\"a\"b\",x\r\n", 2, {"a\"b", "x"}},            // a stray quote keeps the byte behind it
      {" \"x \" ,y\r\n", 2, {"x \"  y ", ""}},        // a blank after the closing quote reopens it
      {"\"a\rb\",c\r\n", 2, {"a b", "c"}},             // a CR inside quotes cannot reach the answer file
      {"a\r\n", 3, {"a", "", ""}},                     // a short line never reads into the next
      {"a,b,c\r\nd", 2, {"a", "b"}},
      {"\x1A\r\n", 1, {"\x1A"}},
      {"a,b\rc,d\r", 3, {"a", "b", ""}},              // a row ended by CR alone ends there
      {"\"a\r\nb\",\"c\nd\",\"e\rf\"\r\n", 3, {"a b", "c d", "e f"}},  // a line break in a cell is one blank
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLine(c.line, c.items), c.values) << c.line;
  // Another separator: commas stay, the separator turns into a blank.
  EXPECT_EQ(ReadLine("\"1,000;x\",2\r\n", 2, ';'), (std::vector<std::string>{"1,000 x", "2"}));
  // The quote as the separator: a quote of the value is a blank like any other
  // separator byte. The blank as the separator: the full-width blank stands in.
  EXPECT_EQ(ReadLine("\"a\"\"b\",\"c\"d\"\r\n", 2, '"'), (std::vector<std::string>{"a b", "c d"}));
  EXPECT_EQ(ReadLine("\"a b\",c\r\n", 2, ' '), (std::vector<std::string>{"a\x81\x40" "b", "c"}));
  // A separator that can be the second byte of a character (ポ is 83 7C) is a
  // blank only where a character starts.
  EXPECT_EQ(ReadLine("ポ|イント,\"|ポ\"\r\n", 2, '|'), (std::vector<std::string>{"ポ イント", " ポ"}));
}

// Row after row as the import walks them: a row's values past the chosen ones
// are passed over, and the byte read after a CR to see whether an LF follows
// belongs to the next row.
TEST(CsvValue, RowAfterRow) {
  struct Case {
    std::string file;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"a,b\rc,d\re,f", {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
      {"a,b\r\nc,d\ne,f\r\n", {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
      {"\"a\r\nb\",1\r\"c\rd\",2\r", {{"a b", "1"}, {"c d", "2"}}},
      {"x,y,z\r1,2,3\r", {{"x", "y"}, {"1", "2"}}},        // a third column passed over
      {"\r\ra,b\r", {{"", ""}, {"", ""}, {"a", "b"}}},
  };
  for (const Case& c : cases) {
    StringSource src(c.file);
    int last = '\n';
    std::vector<std::vector<std::string>> rows;
    for (size_t r = 0; r < c.rows.size(); ++r) {
      SkipCsvRow(src, ',', last);
      std::vector<std::string> row;
      bool over = false;
      for (int k = 0; k < 2; ++k) {
        row.push_back(over ? std::string() : ReadCsvValue(src, ',', last));
        if (last == '\n' || last < 0) over = true;
      }
      rows.push_back(row);
    }
    EXPECT_EQ(rows, c.rows) << c.file;
  }
}

TEST(CsvValue, LongValuesAreCutWithoutSplittingACharacter) {
  std::string v(254, 'a');
  EXPECT_EQ(ReadLine(v + "東京\r\n", 1)[0], v);
  EXPECT_EQ(ReadLine(v + "a東京\r\n", 1)[0], v + "a");
}

TEST(CsvText, BlanksDroppedAndThePlaceholderForNothing) {
  struct Case {
    const char* value;
    const char* written;
  } cases[] = {{"a b c", "abc"}, {"", "*"}, {"   ", "*"}, {"東 京", "東京"}, {"全　角", "全　角"}};
  for (const Case& c : cases) {
    std::string line;
    AppendTextValue(line, c.value, "*");
    EXPECT_EQ(line, c.written) << c.value;
  }
}

TEST(CsvShapeCheck, LinesColumnsAndTheEndMark) {
  struct Case {
    std::string file;
    int32_t lines;
    int32_t firstCommas;
    bool bad;
    int32_t trailingEmpty = 0;
  } cases[] = {
      {"a,b\r\nc,d\r\n", 2, 1, false},
      {"a,b\r\nc,d", 2, 1, false},                  // last line without CR LF
      {"a,b\r\nc,d\r\n\x1A", 2, 1, false},          // the end mark is no line
      {"a,b\r\n\x1A\r\n", 2, 1, true},              // a 1A line that is not the last byte is data
      {"a,b\r\nc,d\x1A", 2, 1, false},              // and a 1A inside a line too
      {"\"a,b\",c\r\nd,e\r\n", 2, 1, false},        // a quoted comma divides nothing
      {"\"a\"\"b\",c\r\nd,e\r\n", 2, 1, false},
      {"\"a\",\"b\"\r\nd,e\r\n", 2, 1, false},      // the comma after a closing quote divides
      {"a,b\r\nc\r\n", 2, 1, true},
      {"a,b\nc,d,e\n", 2, 1, true},
      {"", 0, -1, false},
      {"\x1A", 0, -1, false},
      // As today's spreadsheets save: rows ended by CR alone, line breaks inside
      // quoted cells, empty rows at the end.
      {"a,b\rc,d\re,f", 3, 1, false},
      {"\"x\r\ny\",b\r\n\"p\nq\",\"r\rs\"\r\n", 2, 1, false},
      {"a\r\n\r\n", 1, 0, false, 1},
      {"a,b\r\nc,d\r\n\r\n\n\r", 2, 1, false, 3},
      {"a,b\r\n\r\nc,d\r\n", 3, 1, true},        // an empty row among others is a row
      {"\r\n\r\n", 0, -1, false, 2},
  };
  for (const Case& c : cases) {
    CsvShape s;
    // Fed in two pieces, as the blocks of a big file arrive.
    size_t half = c.file.size() / 2;
    CsvShapeBytes(s, c.file.data(), half);
    CsvShapeBytes(s, c.file.data() + half, c.file.size() - half);
    CsvShapeFinish(s);
    EXPECT_EQ(s.lines, c.lines) << c.file;
    EXPECT_EQ(s.firstCommas, c.firstCommas) << c.file;
    EXPECT_EQ(s.bad, c.bad) << c.file;
    EXPECT_EQ(s.trailingEmpty, c.trailingEmpty) << c.file;
  }
}

// What a refusal names: the line (as an editor counts them, the line breaks
// inside quotes among them) of the first row of another column count, and the
// line of a quote that the file never closes.
TEST(CsvShapeCheck, TheLinesARefusalNames) {
  auto shapeOf = [](const std::string& file) {
    CsvShape s;
    CsvShapeBytes(s, file.data(), file.size());
    CsvShapeFinish(s);
    return s;
  };
  CsvShape s = shapeOf("a,b\r\n\"long\r\ncell\",x\r\nc,d,e\r\nf\r\n");
  EXPECT_TRUE(s.bad);
  EXPECT_EQ(s.badLine, 4);
  EXPECT_EQ(s.badCommas, 2);
  CsvShape open = shapeOf("a,b\rc,\"d\re,f\r");
  EXPECT_TRUE(open.openQuote);
  EXPECT_EQ(open.openQuoteLine, 2);
  EXPECT_EQ(open.lines, 2);
}

}  // namespace
