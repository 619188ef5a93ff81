// The pipe sink: the byte stream is the standard input of a command run through
// /bin/sh -c exactly as configured (a raw print queue, a filter, a converter).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "platform/printer_sink.h"
#include "platform/program_run.h"

namespace {

// Commands the program stopped waiting for; reaped whenever a sink opens or ends,
// so none is left a zombie for long.
std::vector<int> gUnreaped;

void ReapUnreaped() {
  std::vector<int> left;
  for (int pid : gUnreaped) {
    ProgramEnd end;
    if (!ReapProgram(pid, false, end)) left.push_back(pid);
  }
  gUnreaped.swap(left);
}

// write() without the process-wide SIGPIPE: the disposition is set by start-up,
// but tests and tools use the sinks without it, and an ended command must come
// back as EPIPE, never end the program.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t n) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  ssize_t k = write(fd, data, n);
  int err = errno;
  if (k < 0 && err == EPIPE && !sigismember(&old, SIGPIPE)) {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE)) {
      timespec zero = {0, 0};
      sigtimedwait(&pipeSet, nullptr, &zero);
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return k;
}

class CommandSink : public PrinterSink {
 public:
  ~CommandSink() override {
    CloseWriteEnd();
    if (pid_ > 0 && !Reap(false)) gUnreaped.push_back(pid_);
    ReapUnreaped();
    if (errFd_ >= 0) close(errFd_);
  }

  bool Start(const std::string& command, std::string* why, int* error) {
    ReapUnreaped();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      if (why) *why = std::string("pipe: ") + strerror(errno);
      if (error) *error = errno;
      return false;
    }
    // The command's error output is what tells why a job failed (a queue that
    // does not exist, a filter that is missing); it is kept, in memory, and its
    // first line reported when the command fails.
    errFd_ = memfd_create("tavro-printer-errors", MFD_CLOEXEC);
    ProgramRun run = ConfiguredCommandLine(command);
    run.in = fds[0];
    // The command's own output would land on the program's screen: it goes
    // nowhere unless the command redirects it itself.
    run.out = kStreamNull;
    run.err = errFd_ >= 0 ? errFd_ : kStreamNull;
    // Its own process group, so that giving a printout up stops the whole
    // pipeline the shell started.
    run.ownGroup = true;
    int rc = StartProgram(run, pid_);
    close(fds[0]);
    if (rc != 0) {
      close(fds[1]);
      pid_ = -1;
      if (why) *why = run.program + ": " + strerror(rc);
      if (error) *error = rc;
      return false;
    }
    fd_ = fds[1];
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  size_t Write(const char* data, size_t n) override {
    if (fd_ < 0) return 0;
    ssize_t k = WriteWithoutSigpipe(fd_, data, n);
    if (k > 0) return static_cast<size_t>(k);
    if (k < 0 && errno == EPIPE) broken_ = true;
    return 0;
  }

  void WaitWritable(int timeoutMs) override {
    if (fd_ < 0 || broken_) {
      poll(nullptr, 0, timeoutMs);
      return;
    }
    pollfd p = {fd_, POLLOUT, 0};
    if (poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLERR)) {
      broken_ = true;
      poll(nullptr, 0, timeoutMs);
    }
  }

  bool Drained() override {
    if (broken_) return false;
    if (fd_ < 0) return true;
    int unread = 0;
    if (ioctl(fd_, FIONREAD, &unread) != 0) return true;
    return unread == 0;
  }

  bool Alive() override { return !broken_ && !Reap(false); }

  Outcome Result() override {
    Outcome o;
    // A command that closed the pipe is usually about to end: its status is
    // worth a moment's wait.
    if (!ended_) Finished(300);
    if (!ended_) return o;
    if (end_.signalled) {
      o.exitStatus = -1;
      o.signal = end_.status;
    } else {
      o.exitStatus = end_.status;
    }
    o.errorLine = FirstErrorLine();
    return o;
  }

  void EndOutput() override { CloseWriteEnd(); }

  bool Finished(int timeoutMs) override {
    if (pid_ <= 0) return true;
    for (int waited = 0;; waited += 10) {
      if (Reap(false)) return true;
      if (waited >= timeoutMs) return false;
      poll(nullptr, 0, 10);
    }
  }

  void Abandon() override {
    CloseWriteEnd();
    if (pid_ > 0 && !Reap(false)) kill(-pid_, SIGTERM);
  }

 private:
  void CloseWriteEnd() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  // True once the command has ended (and been reaped).
  bool Reap(bool block) {
    if (pid_ <= 0) return true;
    ProgramEnd end;
    if (!ReapProgram(pid_, block, end)) return false;
    if (end.known) {
      end_ = end;
      ended_ = true;
    }
    pid_ = -1;
    return true;
  }

  // The first line of what the command wrote to its error output, without the
  // line end; a long line is cut.
  std::string FirstErrorLine() const {
    if (errFd_ < 0) return {};
    char buf[512];
    ssize_t n = pread(errFd_, buf, sizeof buf, 0);
    if (n <= 0) return {};
    std::string line(buf, static_cast<size_t>(n));
    size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    line.erase(0, start);
    size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos) line.resize(end);
    return line;
  }

  int pid_ = -1;
  int fd_ = -1;
  int errFd_ = -1;
  bool broken_ = false;
  bool ended_ = false;  // reaped by us, with end_ telling how
  ProgramEnd end_;
};

}  // namespace

std::unique_ptr<PrinterSink> OpenCommandSink(const std::string& command, std::string* why, int* error) {
  auto sink = std::make_unique<CommandSink>();
  if (!sink->Start(command, why, error)) return nullptr;
  return sink;
}
