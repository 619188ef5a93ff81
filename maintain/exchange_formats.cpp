/*
 * Decides whether the values of an item can go out as numbers, measures them, and builds the
 * fields of the CSV UTF-8 layout. ProfileValue takes one value at a time and accumulates into the
 * caller's ItemProfile, asking IsExchangeNumber before ExchangeNumber converts. CsvHeaderValues
 * works the other way round: it writes a header row in memory and reads it back with the import's
 * own reader.
 */
#include "maintain/exchange_formats.h"

#include <cmath>
#include <cstdlib>

#include "maintain/csv_format.h"
#include "platform/sjis.h"

namespace {

struct StringSource : CsvValueSource {
  explicit StringSource(const std::string& b) : bytes(b) {}
  // The cast to unsigned keeps a byte FF from being returned as -1, which means the end.
  int Next() override { return pos < bytes.size() ? static_cast<uint8_t>(bytes[pos++]) : -1; }
  const std::string& bytes;
  size_t pos = 0;
};

void AppendQuoted(std::string& line, std::string_view text) {
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// Stata's long: the values above 2,147,483,620 are its missing values.
constexpr double kLongLeast = -2147483647.0, kLongMost = 2147483620.0;

}  // namespace

bool IsExchangeNumber(std::string_view value) {
  if (value.empty() || value[0] == ' ' || value[0] == '\t') return false;
  size_t i = value[0] == '+' || value[0] == '-' ? 1 : 0;
  // Refuses "007" and "-07"; "0" and "0.5" go on to IsCsvNumber.
  if (i + 1 < value.size() && value[i] == '0' && value[i + 1] >= '0' && value[i + 1] <= '9') return false;
  return IsCsvNumber(value);
}

double ExchangeNumber(std::string_view value) {
  std::string text(value);
  // strtod needs a terminating null, which a string_view does not promise, hence the copy.
  return std::strtod(text.c_str(), nullptr);
}

void ProfileValue(ItemProfile& p, std::string_view value) {
  if (value.empty()) return;
  ++p.filled;
  p.columns = std::max(p.columns, value.size());
  size_t bytes = 0;
  for (size_t i = 0; i < value.size();) {
    const uint8_t b = static_cast<uint8_t>(value[i]);
    if (b < 0x80) {
      ++bytes;
      ++i;
      continue;
    }
    const size_t n = sjis::CharLength(value.data(), i, value.size());
    const char32_t u = n == 2 ? sjis::ToUnicode(b, static_cast<uint8_t>(value[i + 1])) : sjis::SingleToUnicode(b);
    if (u == 0) {
      // Bytes that are no character: measured as ToUtf8 writes them.
      bytes = Utf8Of(value).size();
      break;
    }
    bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
    i += n;
  }
  p.utf8Bytes = std::max(p.utf8Bytes, bytes);
  // One value that is no number makes the item text for good; later values still count towards the
  // lengths above.
  if (!p.numeric) return;
  if (!IsExchangeNumber(value)) {
    p.numeric = p.integral = false;
    p.decimals = 0;
    return;
  }
  // "12.50" has 5 bytes and its point at 2, which gives 2 decimals.
  const size_t point = value.find('.');
  if (value.find_first_of("eE") == std::string_view::npos && point != std::string_view::npos)
    p.decimals = std::max(p.decimals, static_cast<int>(value.size() - point - 1));
  if (p.integral) {
    const double x = ExchangeNumber(value);
    // The value counts, not its spelling: "3.0" and "1e3" are whole numbers here.
    p.integral = x == std::floor(x) && x >= kLongLeast && x <= kLongMost;
  }
}

std::string Utf8Of(std::string_view sjisText) { return sjis::ToUtf8(std::string(sjisText)); }

std::string CsvUtf8Head(const std::vector<Text>& names) {
  std::string line = "\xEF\xBB\xBF";
  for (size_t k = 0; k < names.size(); ++k) {
    if (k > 0) line += ',';
    AppendQuoted(line, Utf8Of(names[k]));
  }
  return line + "\r\n";
}

void AppendCsvUtf8Value(std::string& line, std::string_view value, bool numeric) {
  if (value.empty()) return;
  if (numeric) {
    line += value;
    return;
  }
  AppendQuoted(line, Utf8Of(value));
}

std::vector<Text> CsvHeaderValues(const std::vector<Text>& names, uint8_t separator) {
  std::string row;
  for (size_t k = 0; k < names.size(); ++k) {
    if (k > 0) row += ',';
    AppendQuoted(row, names[k]);
  }
  row += "\r\n";
  // Reading the row back puts the names through the same changes as any imported value, so that
  // IsHeaderRow can compare them directly with the file's first row.
  StringSource source(row);
  std::vector<Text> values;
  int lastByte = ',';
  while (lastByte == ',') values.push_back(ReadCsvValue(source, separator, lastByte));
  return values;
}
