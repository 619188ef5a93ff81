/*
 * Reads and writes DOS files through one buffer of about kBlockBytes. Reading takes the bytes from
 * pos to len and goes to the file only when none are left, so Next, Ahead with Skip, and NextBlock
 * can be mixed. An error stays set: after it reading ends and writes are dropped until the next
 * Open or Create.
 */
#include "maintain/buffered_files.h"

namespace {

constexpr size_t kBlockBytes = 1 << 20;

}  // namespace

ByteReader::~ByteReader() { Close(); }

int ByteReader::Open(const Text& path) {
  Close();
  pos = len = 0;
  atEnd = false;
  error = DosOpen(path, kDosRead, file);
  if (error) atEnd = true;
  buffer.resize(kBlockBytes);
  return error;
}

void ByteReader::Close() {
  if (file.fp) DosClose(file);
}

void ByteReader::NextBlock(const char*& p, size_t& n) {
  p = nullptr;
  n = 0;
  if (pos < len) {
    p = buffer.data() + pos;
    n = len - pos;
    pos = len;
    return;
  }
  if (atEnd || !file.fp) return;
  size_t got = 0;
  int err = DosRead(file, buffer.data(), buffer.size(), &got);
  if (err) {
    error = err;
    atEnd = true;
    return;
  }
  if (got == 0) atEnd = true;
  p = buffer.data();
  n = got;
  // The caller has the whole block now, so nothing is left for Next; p holds only until the
  // following read overwrites the buffer.
  pos = len = 0;
}

void ByteReader::Ahead(const char*& p, size_t& n) {
  p = buffer.data() + pos;
  n = pos < len ? len - pos : 0;
}

// k is at most the n that Ahead gave.
void ByteReader::Skip(size_t k) { pos += k; }

int ByteReader::Next() {
  if (pos >= len) {
    if (atEnd || !file.fp) return -1;
    size_t got = 0;
    int err = DosRead(file, buffer.data(), buffer.size(), &got);
    if (err || got == 0) {
      if (err) error = err;
      atEnd = true;
      return -1;
    }
    pos = 0;
    len = got;
  }
  // Unsigned, so that a byte FF gives 255 and not the -1 of the end.
  return static_cast<unsigned char>(buffer[pos++]);
}

ByteWriter::~ByteWriter() { Abandon(); }

int ByteWriter::Create(const Text& path) {
  Abandon();
  buffer.clear();
  error = DosCreate(path, file);
  open = error == 0;
  buffer.reserve(kBlockBytes + 4096);
  return error;
}

void ByteWriter::Write(const char* p, size_t n) {
  if (!open || error) return;
  buffer.append(p, n);
  if (buffer.size() >= kBlockBytes) {
    error = DosWrite(file, buffer.data(), buffer.size());
    buffer.clear();
  }
}

void ByteWriter::Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }

int ByteWriter::Finish() {
  if (!open) return error ? error : 6;
  if (!error && !buffer.empty()) error = DosWrite(file, buffer.data(), buffer.size());
  buffer.clear();
  if (!error) error = DosFlush(file);
  // Closed even after a failed write; the earlier error is the one returned.
  int closeErr = DosClose(file);
  if (!error) error = closeErr;
  open = false;
  return error;
}

void ByteWriter::Abandon() {
  if (!open) return;
  buffer.clear();
  DosClose(file);
  open = false;
}
