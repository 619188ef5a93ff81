/*
 * Thin wrappers over C library and POSIX calls for the environment, the working directory and the
 * standard streams.
 */
#include "platform/host_process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

bool HostVariable(const char* name, std::string& value) {
  const char* v = std::getenv(name);
  if (!v) return false;
  value = v;
  return true;
}

std::string HostWorkingDirectory() {
  char buf[4096];
  // getcwd fails when the path and its terminating zero exceed the buffer, which yields the empty
  // string.
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

void WriteStandardOutput(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void WriteStandardError(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

bool StandardErrorIsTerminal() { return isatty(2) == 1; }
