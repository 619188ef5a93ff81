#include "platform/printer_sink.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_paths.h"
#include "platform/sjis.h"

namespace {

std::string TrimBlanks(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// "text:" and the like, in any case.
bool TakePrefix(std::string& s, const char* prefix) {
  size_t n = strlen(prefix);
  if (s.size() < n || strncasecmp(s.c_str(), prefix, n) != 0) return false;
  s = TrimBlanks(s.substr(n));
  return true;
}

// A host path from "/" as written, else a DOS path of the program.
bool HostPathOf(const std::string& value, std::string& host) {
  if (value.empty()) return false;
  if (value[0] == '/') {
    host = sjis::ToUtf8(value);
    return true;
  }
  return DosToHost(FullPath(value), host);
}

bool StartsWithDev(const std::string& path) { return path.rfind("/dev/", 0) == 0; }

// A file or a device written through a descriptor that never blocks. A file is
// appended to; a device is "not ready" while it cannot be opened or takes nothing,
// and after a write error it is opened afresh (a printer switched off and on).
class FdSink : public PrinterSink {
 public:
  FdSink(std::string path, bool device) : path_(std::move(path)), device_(device) {}
  ~FdSink() override { EndOutput(); }

  bool Open(std::string* why, int* error) {
    int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    flags |= device_ ? O_NONBLOCK : (O_APPEND | O_CREAT);
    fd_ = open(path_.c_str(), flags, 0666);
    if (fd_ < 0) {
      if (why) *why = strerror(errno);
      if (error) *error = errno;
    }
    return fd_ >= 0;
  }

  size_t Write(const char* data, size_t n) override {
    if (fd_ < 0 && !(device_ && Open(nullptr, nullptr))) return 0;
    ssize_t k = write(fd_, data, n);
    if (k > 0) return static_cast<size_t>(k);
    if (k < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && device_) {
      // The device went away (unplugged, the FIFO's reader ended): try it afresh later.
      close(fd_);
      fd_ = -1;
    }
    return 0;  // a full disk is retried too: the user may make room
  }

  void WaitWritable(int timeoutMs) override {
    if (fd_ >= 0 && device_) {
      pollfd p = {fd_, POLLOUT, 0};
      if (poll(&p, 1, timeoutMs) > 0 && !(p.revents & (POLLERR | POLLHUP))) return;
      // An error or hang-up is seen at once by poll; wait out the time anyway so
      // that retrying does not spin.
      if (p.revents & (POLLERR | POLLHUP)) poll(nullptr, 0, timeoutMs);
      return;
    }
    poll(nullptr, 0, timeoutMs);
  }

  void EndOutput() override {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  std::string path_;
  bool device_;
  int fd_ = -1;
};

}  // namespace

bool ParsePrinterSink(const std::string& value, PrinterSinkName& name) {
  std::string v = TrimBlanks(value);
  if (v.empty()) return false;
  if (v[0] == '|') {
    name.kind = PrinterSinkKind::kCommand;
    name.target = TrimBlanks(sjis::ToUtf8(v.substr(1)));
    return !name.target.empty();
  }
  name.kind = PrinterSinkKind::kFile;
  if (TakePrefix(v, "text:")) name.kind = PrinterSinkKind::kText;
  else if (TakePrefix(v, "pdf:")) name.kind = PrinterSinkKind::kPdf;
  else TakePrefix(v, "file:");
  if (!HostPathOf(v, name.target)) return false;
  if (name.kind == PrinterSinkKind::kFile) {
    struct stat st;
    bool special = stat(name.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    if (special || StartsWithDev(name.target)) name.kind = PrinterSinkKind::kDevice;
  }
  return true;
}

std::unique_ptr<PrinterSink> OpenFdSink(const std::string& path, bool device, std::string* why, int* error) {
  auto sink = std::make_unique<FdSink>(path, device);
  if (!sink->Open(why, error)) return nullptr;
  return sink;
}

bool LastingOpenError(int error, bool device) {
  switch (error) {
    // The path cannot be written as it stands, however long one waits.
    case EACCES: case EPERM: case EROFS: case EISDIR: case ENOTDIR: case ENAMETOOLONG: case ELOOP:
    case EINVAL:
      return true;
    // A file whose folder is missing; a device node that is missing is a printer
    // unplugged or switched off, which comes back.
    case ENOENT:
      return !device;
    default:
      return false;  // no reader yet, busy, out of room or descriptors: it may pass
  }
}

std::unique_ptr<PrinterSink> OpenPrinterSink(const PrinterSinkName& name, const PrinterCodes& codes,
                                             std::string* why, bool* lasting) {
  int error = 0;
  std::unique_ptr<PrinterSink> sink;
  switch (name.kind) {
    case PrinterSinkKind::kFile: sink = OpenFdSink(name.target, false, why, &error); break;
    case PrinterSinkKind::kDevice: sink = OpenFdSink(name.target, true, why, &error); break;
    case PrinterSinkKind::kCommand: sink = OpenCommandSink(name.target, why, &error); break;
    case PrinterSinkKind::kText: sink = OpenTextSink(name.target, codes, why, &error); break;
    case PrinterSinkKind::kPdf: sink = OpenPdfSink(name.target, codes, why, &error); break;
  }
  if (lasting) {
    // A command that cannot be started, or a PDF that this build cannot write,
    // stays so; for paths the error tells.
    *lasting = !sink && (error == 0 || LastingOpenError(error, name.kind == PrinterSinkKind::kDevice));
  }
  return sink;
}
