// Byte-at-a-time reading and line-at-a-time writing of DOS files through large
// buffers: the exchange and clean-up jobs go through whole files of a million
// records, and a system call per byte or per line would dominate them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "maintain/csv_format.h"
#include "platform/dos_files.h"
#include "ui/text_ops.h"

struct ByteReader : CsvValueSource {
  DosFile file;
  std::vector<char> buffer;
  size_t pos = 0, len = 0;
  bool atEnd = false;
  int error = 0;  // the first read error (DOS code); reading stops there

  ~ByteReader() override;
  // 0 or the DOS error code.
  int Open(const Text& path);
  void Close();
  int Next() override;  // -1 at the end of the file or after an error
  void Ahead(const char*& p, size_t& n) override;
  void Skip(size_t k) override;
  // The next block of bytes: p and n, n = 0 at the end (or after an error).
  void NextBlock(const char*& p, size_t& n);
};

struct ByteWriter {
  DosFile file;
  std::string buffer;
  bool open = false;
  int error = 0;  // the first write error (DOS code)

  ~ByteWriter();
  // Creates (or empties) the file. 0 or the DOS error code.
  int Create(const Text& path);
  // Appends bytes; they reach the file when the buffer is full and at Finish.
  void Write(const std::string& bytes);
  void Write(const char* p, size_t n);
  // Writes what is buffered, flushes it to the disk and closes. 0 or the first error.
  int Finish();
  // Closes without caring for errors (the file is about to be removed).
  void Abandon();
};
