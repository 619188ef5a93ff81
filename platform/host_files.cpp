/*
 * Wraps stat and C stdio so that a file can be tested, read whole or read piecemeal by its host
 * path; a reader with no open file reports end or failure instead of using a null handle.
 */
#include "platform/host_files.h"

#include <sys/stat.h>

bool IsHostFile(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadHostFile(const std::string& hostPath, std::string& bytes) {
  bytes.clear();
  HostReader in;
  if (!in.Open(hostPath)) return false;
  char block[1 << 16];
  // Read gives 0 both at the end and on an error, so Failed decides the result; on an error bytes
  // keeps what came before it.
  for (size_t got; (got = in.Read(block, sizeof block)) > 0;) bytes.append(block, got);
  return !in.Failed();
}

HostReader::~HostReader() {
  if (fp_) std::fclose(fp_);
}

bool HostReader::Open(const std::string& hostPath) {
  if (fp_) std::fclose(fp_);
  fp_ = std::fopen(hostPath.c_str(), "rb");
  return fp_ != nullptr;
}

int HostReader::GetByte() { return fp_ ? std::getc(fp_) : -1; }

bool HostReader::Seek(int64_t offset) { return fp_ && offset >= 0 && fseeko(fp_, offset, SEEK_SET) == 0; }

size_t HostReader::Read(void* buffer, size_t n) { return fp_ ? std::fread(buffer, 1, n, fp_) : 0; }

bool HostReader::Failed() const { return !fp_ || std::ferror(fp_); }
