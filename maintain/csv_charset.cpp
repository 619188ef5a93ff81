/*
 * Tells whether a CSV file is UTF-8 and hands out its bytes as Shift-JIS. DetectCsvCharset gives
 * the flag that CsvFileReader::Open takes; NextBlock then passes the file's blocks through or
 * converts them, and Next walks the block in hand byte by byte. That block holds only until the
 * next one is fetched.
 */
#include "maintain/csv_charset.h"

int DetectCsvCharset(const Text& path, bool& utf8) {
  utf8 = false;
  ByteReader in;
  if (int err = in.Open(path)) return err;
  utf8::Check check;
  for (;;) {
    const char* p;
    size_t n;
    in.NextBlock(p, n);
    if (n == 0) break;
    utf8::CheckBytes(check, p, n);
    // A byte that breaks UTF-8 settles it, unless the file began with the mark.
    if (!check.valid) break;
  }
  utf8::FinishCheck(check);
  utf8 = utf8::IsUtf8(check);
  return in.error;
}

int CsvFileReader::Open(const Text& path, bool isUtf8) {
  utf8 = isUtf8;
  converter = utf8::Converter{};
  converted.clear();
  block = nullptr;
  blockSize = pos = 0;
  return file.Open(path);
}

void CsvFileReader::NextBlock(const char*& p, size_t& n) {
  if (pos < blockSize) {
    p = block + pos;
    n = blockSize - pos;
    pos = blockSize;
    return;
  }
  if (!utf8) {
    // Straight from the file's own buffer: a Shift-JIS file is read as it stands.
    file.NextBlock(p, n);
  } else {
    converted.clear();
    // A block may convert to nothing, so reading goes on until there are bytes: n = 0 is kept for
    // the end, a read error or a fault.
    while (converted.empty() && !converter.failed) {
      const char* raw;
      size_t got;
      file.NextBlock(raw, got);
      if (got == 0) {
        if (!file.error) utf8::FinishConversion(converter, converted);
        break;
      }
      utf8::ConvertBytes(converter, raw, got, converted);
    }
    p = converted.data();
    n = converted.size();
  }
  block = p;
  // The block counts as handed out; Next sets pos back to 0 to take it byte by byte.
  blockSize = pos = n;
}

int CsvFileReader::Next() {
  if (pos >= blockSize) {
    const char* p;
    size_t n;
    NextBlock(p, n);
    pos = 0;
    if (n == 0) return -1;
  }
  return static_cast<uint8_t>(block[pos++]);
}

std::vector<Text> FirstCsvRow(const Text& path, bool utf8, uint8_t separator, size_t count) {
  CsvFileReader in;
  std::vector<Text> values;
  if (in.Open(path, utf8) != 0) return values;
  // The comma lets the loop start; with count 3 it stops after at most 4 values.
  int lastByte = ',';
  while (lastByte == ',' && values.size() <= count) values.push_back(ReadCsvValue(in, separator, lastByte));
  return values;
}

Text CharsetFaultText(const utf8::Converter& c) {
  if (c.faultCode == 0)
    return std::to_string(c.faultLine) + " 行目が UTF-8 になっていません (" + utf8::FaultCodeText(c) + ")。";
  return std::to_string(c.faultLine) + " 行目に Shift-JIS にない文字 (" + utf8::FaultCodeText(c) + ") があります。";
}
