// The terminal display: the planes on a terminal of at least 80 x 25, through
// terminfo, with raw unechoed keys. Frames come from the terminal writer; this
// file owns the terminal's modes, its size and the way back to how it was.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/display.h"
#include "platform/signals.h"
#include "platform/terminal_events.h"
#include "platform/terminal_writer.h"

namespace {

// What the emergency restore needs, prepared beforehand: a signal handler may
// only write() bytes and call tcsetattr().
char gRestoreBytes[1024];
size_t gRestoreLength = 0;
int gRestoreOutFd = -1;
int gRestoreTtyFd = -1;
termios gRestoreTermios;
volatile sig_atomic_t gRawActive = 0;

void EmergencyRestore() {
  if (!gRawActive) return;
  gRawActive = 0;
  size_t done = 0;
  while (done < gRestoreLength) {
    ssize_t n = write(gRestoreOutFd, gRestoreBytes + done, gRestoreLength - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  tcsetattr(gRestoreTtyFd, TCSANOW, &gRestoreTermios);
}

// Asks for modifyOtherKeys (xterm) and the kitty keyboard protocol (disambiguate
// only), so that Shift+Enter and Ctrl+Enter are told from Enter. Terminals that
// know neither ignore both.
constexpr const char* kKeyProtocolsOn = "\x1B[>4;1m\x1B[>1u";
constexpr const char* kKeyProtocolsOff = "\x1B[<u\x1B[>4;0m";

class TerminalDisplay final : public Display {
 public:
  ~TerminalDisplay() override { Close(); }

  bool Open() override {
    if (open_) return true;
    if (!isatty(ttyFd_)) return false;
    if (isatty(STDOUT_FILENO)) {
      outFd_ = STDOUT_FILENO;
    } else {
      outFd_ = open("/dev/tty", O_WRONLY | O_CLOEXEC);
      if (outFd_ < 0) return false;
      ownOutFd_ = true;
    }
    TerminalCaps caps;
    const char* term = std::getenv("TERM");
    bool known = LoadTerminalCaps(nullptr, outFd_, &caps);
    // An unknown TERM is most likely a newer xterm-like terminal than the database
    // knows; a dumb one cannot show the screen at all.
    if (!known && !(term && std::strcmp(term, "dumb") == 0)) known = LoadTerminalCaps("xterm-256color", outFd_, &caps);
    if (!known || tcgetattr(ttyFd_, &saved_) != 0) {
      ReleaseOutFd();
      return false;
    }
    writer_ = std::make_unique<TerminalWriter>();
    WriterInit(*writer_, caps, TerminalCodeset().c_str());
    keyProtocols_ = caps.xtermLike && caps.name.compare(0, 4, "rxvt") != 0;

    std::string end = EndSequence();
    // Without an alternate screen the prompt after a crash lands on the last row
    // (a row past the bottom is taken as the last one).
    if (caps.smcup.empty()) end += CursorTo(caps, 999, 0) + caps.el;
    gRestoreLength = std::min(end.size(), sizeof gRestoreBytes);
    std::memcpy(gRestoreBytes, end.data(), gRestoreLength);
    gRestoreOutFd = outFd_;
    gRestoreTtyFd = ttyFd_;
    gRestoreTermios = saved_;

    WatchTerminalEvents(true);
    seenResizes_ = TerminalResizeCount();
    seenContinues_ = TerminalContinueCount();
    EnterTerminal();
    SetEmergencyRestore(EmergencyRestore);
    ProbeAmbiguousWidth();
    QuerySize();
    open_ = true;
    return true;
  }

  void Close() override {
    if (!open_) return;
    if (!suspended_) LeaveTerminal();
    suspended_ = false;
    SetEmergencyRestore(nullptr);
    WatchTerminalEvents(false);
    WriterRelease(*writer_);
    ReleaseOutFd();
    open_ = false;
  }

  void Present() override {
    if (!open_ || suspended_) return;
    unsigned continues = TerminalContinueCount();
    if (continues != seenContinues_) {  // stopped and continued: the shell had the terminal meanwhile
      seenContinues_ = continues;
      EnterTerminal();
      WriterInvalidate(*writer_);
    }
    NoteResize();
    frame_.clear();
    WriterFrame(*writer_, gScreen, gGraph, frame_);
    if (!frame_.empty()) Send(frame_);
  }

  void Suspend() override {
    if (!open_ || suspended_) return;
    LeaveTerminal();
    suspended_ = true;
  }

  void Resume() override {
    if (!open_ || !suspended_) return;
    suspended_ = false;
    EnterTerminal();
    QuerySize();  // the child may have seen the terminal resized; it redraws everything anyway
  }

  void Beep() override {
    if (open_ && !suspended_) Send(writer_->caps.bel.empty() ? std::string("\a") : writer_->caps.bel);
  }

  bool IsHeadless() const override { return false; }
  bool HidesScreen() override {
    if (!open_ || suspended_) return false;
    NoteResize();
    return !WriterFits(*writer_, gScreen);
  }

  // A terminal with an alternate screen gets its own screen back from rmcup.
  // One without (the Linux console, vt220, ansi) keeps what was drawn last:
  // there the exit background shows, cleared when asked, and the shell's
  // prompt comes on the last row rather than into a window of the program.
  void CloseAtExit(bool clearScreen) override {
    if (open_ && !suspended_ && writer_->caps.smcup.empty()) {
      Present();
      const TerminalCaps& c = writer_->caps;
      std::string bytes = c.sgr0;
      if (clearScreen) bytes += c.clear;
      bytes += CursorTo(c, std::max(writer_->rows, 1) - 1, 0) + c.el;
      Send(bytes);
    }
    Close();
  }
  uint64_t BytesSent() const override { return bytesSent_; }

 private:
  std::string StartSequence() const {
    const TerminalCaps& c = writer_->caps;
    std::string s = c.smcup + c.smkx + c.rmam + c.civis;
    if (keyProtocols_) s += kKeyProtocolsOn;
    return s;
  }

  std::string EndSequence() const {
    const TerminalCaps& c = writer_->caps;
    std::string s;
    if (keyProtocols_) s += kKeyProtocolsOff;
    s += c.sgr0 + c.cursorStyleReset + c.cnorm + c.smam + c.rmkx + c.rmcup;
    return s;
  }

  // Raw keys: no echo, no line editing, no signals from the keyboard (Ctrl+C is a
  // key), no flow control (Ctrl+S, Ctrl+Q are keys), CR stays CR.
  void EnterTerminal() {
    termios raw = saved_;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(ttyFd_, TCSADRAIN, &raw);
    gRawActive = 1;
    Send(StartSequence());
    WriterInvalidate(*writer_);
  }

  void LeaveTerminal() {
    Send(EndSequence());
    tcsetattr(ttyFd_, TCSADRAIN, &saved_);
    gRawActive = 0;
  }

  void NoteResize() {
    unsigned resizes = TerminalResizeCount();
    if (resizes != seenResizes_) {
      seenResizes_ = resizes;
      QuerySize();
    }
  }

  void QuerySize() {
    winsize ws = {};
    int cols = 80, rows = 25;
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      cols = ws.ws_col;
      rows = ws.ws_row;
    }
    WriterResize(*writer_, cols, rows);
  }

  // Does the terminal draw East-Asian ambiguous characters wide? Write one at the
  // start of row 2 and ask where the cursor went. Row 2, because the answer for
  // row 1 would have the form of Shift+F3 should it come late. Bytes typed
  // meanwhile go to the key input.
  void ProbeAmbiguousWidth() {
    const TerminalCaps& c = writer_->caps;
    if (!writer_->utf8 || c.cpr.empty()) return;
    Send(CursorTo(c, 1, 0) + "\xE2\x96\x92" + c.cpr);
    std::string got;
    const int kWaitMs = 200;
    for (int waited = 0; waited < kWaitMs; waited += 10) {
      pollfd p = {ttyFd_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char buf[256];
      ssize_t n = read(ttyFd_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      size_t start, end;
      int row, col;
      if (FindPositionReport(got, &start, &end, &row, &col)) {
        writer_->ambiguousWide = col >= 3;
        got.erase(start, end - start);
        break;
      }
    }
    if (!got.empty()) QueueTerminalInput(got);
  }

  // Finds "ESC [ row ; col R" in s.
  static bool FindPositionReport(const std::string& s, size_t* start, size_t* end, int* row, int* col) {
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      if (s[i] != '\x1B' || s[i + 1] != '[') continue;
      size_t j = i + 2;
      int v[2] = {0, 0};
      int k = 0;
      bool digits = false;
      for (; j < s.size(); ++j) {
        char ch = s[j];
        if (ch >= '0' && ch <= '9') {
          v[k] = v[k] * 10 + (ch - '0');
          digits = true;
        } else if (ch == ';' && k == 0 && digits) {
          k = 1;
          digits = false;
        } else {
          break;
        }
      }
      if (j < s.size() && s[j] == 'R' && k == 1 && digits) {
        *start = i;
        *end = j + 1;
        *row = v[0];
        *col = v[1];
        return true;
      }
    }
    return false;
  }

  void Send(const std::string& bytes) {
    if (dead_) return;
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(outFd_, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        dead_ = true;  // the terminal is gone; the key input notices and ends the program
        return;
      }
      done += static_cast<size_t>(n);
      bytesSent_ += static_cast<uint64_t>(n);
    }
  }

  void ReleaseOutFd() {
    if (ownOutFd_) close(outFd_);
    ownOutFd_ = false;
    outFd_ = -1;
  }

  bool open_ = false, suspended_ = false, dead_ = false, keyProtocols_ = false;
  const int ttyFd_ = STDIN_FILENO;  // the keys come from standard input; its modes are the terminal's
  int outFd_ = -1;
  bool ownOutFd_ = false;
  termios saved_ = {};
  std::unique_ptr<TerminalWriter> writer_;
  std::string frame_;
  uint64_t bytesSent_ = 0;
  unsigned seenResizes_ = 0, seenContinues_ = 0;
};

}  // namespace

std::unique_ptr<Display> MakeTerminalDisplay() { return std::make_unique<TerminalDisplay>(); }
