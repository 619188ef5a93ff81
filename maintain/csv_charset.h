// A CSV file read in Shift-JIS whatever it was saved in: today's spreadsheets save
// "CSV UTF-8", with or without a byte order mark, older ones Shift-JIS. The
// charset is told by the rule of platform/utf8_text.h over the whole file; a
// UTF-8 file is converted as it is read and its mark dropped, a Shift-JIS file is
// read as it stands. A character that Shift-JIS cannot hold stops the reading:
// the jobs look at the whole file before they change anything, so that such a
// file changes nothing.
#pragma once
#include <string>
#include <vector>

#include "maintain/buffered_files.h"
#include "platform/utf8_text.h"
#include "ui/text_ops.h"

// Reads the file once; utf8 tells the charset. 0 or the DOS error code.
int DetectCsvCharset(const Text& path, bool& utf8);

struct CsvFileReader : CsvValueSource {
  ByteReader file;
  bool utf8 = false;
  utf8::Converter converter;
  std::string converted;        // a UTF-8 file: its last block in Shift-JIS
  const char* block = nullptr;  // the bytes in hand: the file's own buffer or `converted`
  size_t blockSize = 0;
  size_t pos = 0;               // those before it are taken

  // 0 or the DOS error code.
  int Open(const Text& path, bool isUtf8);
  void Close() { file.Close(); }
  // The next block of Shift-JIS bytes (first the rest of the block in hand): n = 0
  // at the end, after a read error and after a character that stopped the
  // conversion (Faulted).
  void NextBlock(const char*& p, size_t& n);
  int Next() override;
  void Ahead(const char*& p, size_t& n) override {
    p = block ? block + pos : nullptr;
    n = blockSize - pos;
  }
  void Skip(size_t k) override { pos += k; }
  int Error() const { return file.error; }
  bool Faulted() const { return converter.failed; }
};

// The values of the file's first row as the import reads them (at most count + 1:
// enough to tell a row of count values); empty when the file cannot be opened.
std::vector<Text> FirstCsvRow(const Text& path, bool utf8, uint8_t separator, size_t count);

// The message of a character that stopped the conversion:
// "12 行目に Shift-JIS にない文字 (U+1F600) があります。"
Text CharsetFaultText(const utf8::Converter& c);
