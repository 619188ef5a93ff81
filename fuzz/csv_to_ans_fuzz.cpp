// The conversion of a CSV file into an answer file (repair option 4), its byte
// pass over any bytes: fed in blocks of any size it must write what it writes fed
// the file whole, and what it writes must be answer lines: no end-of-text mark,
// every line ended by CR LF and no CR or LF inside a line, so that the record
// store reads each line as one record.
//
// Input: the answer file's separator, a block size (one byte each), the CSV.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "maintain/repair_filters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t separator = data[0];
  const size_t block = 1 + data[1] % 64;
  const std::string csv(reinterpret_cast<const char*>(data + 2), size - 2);

  CsvConversion a;
  a.separator = separator;
  std::string whole;
  ConvertCsvBytes(a, csv.data(), csv.size(), whole);
  FinishCsvConversion(a, whole);
  CsvConversion b;
  b.separator = separator;
  std::string pieces;
  for (size_t i = 0; i < csv.size(); i += block) {
    std::string out;
    ConvertCsvBytes(b, csv.data() + i, std::min(block, csv.size() - i), out);
    pieces += out;
  }
  FinishCsvConversion(b, pieces);
  if (whole != pieces || a.separatorInData != b.separatorInData) {
    std::fprintf(stderr, "the conversion writes otherwise when fed in blocks of %zu\n", block);
    std::abort();
  }
  // Every 1A of the CSV is dropped: one in the answer file is the separator's.
  if (separator != 0x1A && whole.find('\x1A') != std::string::npos) std::abort();
  if (!whole.empty() && (whole.size() < 2 || whole.compare(whole.size() - 2, 2, "\r\n") != 0)) {
    std::fprintf(stderr, "the answer file does not end with CR LF\n");
    std::abort();
  }
  // With CR or LF as the separator they also stand inside a line.
  if (separator == '\r' || separator == '\n') return 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    bool cr = whole[i] == '\r', lf = whole[i] == '\n';
    if ((cr && (i + 1 >= whole.size() || whole[i + 1] != '\n')) || (lf && (i == 0 || whole[i - 1] != '\r'))) {
      std::fprintf(stderr, "a lone %s at byte %zu of the answer file\n", cr ? "CR" : "LF", i);
      std::abort();
    }
  }
  return 0;
}
