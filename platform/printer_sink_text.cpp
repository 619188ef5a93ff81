// The text sink: what the printer would have printed, as UTF-8 lines (LF) with a
// form feed after every page, appended to a file, so that a printout can go to
// any printer (a form feed is the page break of plain-text printing).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

#include "platform/printer_sink.h"
#include "platform/printer_sink_decoder.h"

namespace {

class TextSink : public PrinterSink, private PrintPageWriter {
 public:
  TextSink(int fd, const PrinterCodes& codes) : fd_(fd), decoder_(codes, *this) {}
  ~TextSink() override {
    EndOutput();
    Flush();
    if (fd_ >= 0) close(fd_);
  }

  size_t Write(const char* data, size_t n) override {
    // Text that could not be written (a full disk) is kept; past a little of it
    // the sink stops taking bytes until the disk takes them.
    if (!Flush() && out_.size() >= kBacklog) return 0;
    decoder_.Feed(data, n);
    Flush();
    return n;
  }

  void WaitWritable(int timeoutMs) override { poll(nullptr, 0, timeoutMs); }

  void EndOutput() override {
    if (ended_) return;
    ended_ = true;
    decoder_.Finish();
    Flush();
  }

  // Finished once every line is in the file.
  bool Finished(int timeoutMs) override {
    if (Flush()) return true;
    poll(nullptr, 0, timeoutMs);
    return Flush();
  }

 private:
  static constexpr size_t kBacklog = 1 << 16;

  void Line(const PrintLine& line) override { out_ += PrintLineText(line) + "\n"; }
  void PageEnd() override { out_ += "\f"; }

  // True when nothing is left unwritten.
  bool Flush() {
    while (!out_.empty() && fd_ >= 0) {
      ssize_t k = write(fd_, out_.data(), out_.size());
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) return false;
      out_.erase(0, static_cast<size_t>(k));
    }
    return out_.empty();
  }

  int fd_;
  PrintDecoder decoder_;
  std::string out_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<PrinterSink> OpenTextSink(const std::string& path, const PrinterCodes& codes,
                                          std::string* why, int* error) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    if (why) *why = strerror(errno);
    if (error) *error = errno;
    return nullptr;
  }
  return std::make_unique<TextSink>(fd, codes);
}
