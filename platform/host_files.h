// Files read by their host name, outside the drive letters: the help file, the
// dictionaries of the system, a key script. Only reading; what the program
// writes goes through the DOS layer (dos_files.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// True when the path names a regular file.
bool IsHostFile(const std::string& hostPath);
// The whole file; false when it cannot be opened or read.
bool ReadHostFile(const std::string& hostPath, std::string& bytes);

// A file opened for reading by host name, read byte by byte or in blocks at
// chosen offsets. It owns its handle: closed by its destructor, never copied.
struct HostReader {
  HostReader() = default;
  HostReader(const HostReader&) = delete;
  HostReader& operator=(const HostReader&) = delete;
  ~HostReader();

  bool Open(const std::string& hostPath);   // false when it cannot be opened
  int GetByte();                            // -1 at the end or on an error
  bool Seek(int64_t offset);
  size_t Read(void* buffer, size_t n);      // fewer than n at the end or on an error
  bool Failed() const;                      // a read went wrong (not just the end)

 private:
  std::FILE* fp_ = nullptr;
};
