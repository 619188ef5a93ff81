// The terminal display: the planes on a terminal of at least 80 x 25, through
// terminfo, with raw unechoed keys. Frames come from the terminal writer; this
// file owns the terminal's modes, its size and the way back to how it was.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/display.h"
#include "platform/signals.h"
#include "platform/terminal_events.h"
#include "platform/terminal_graphics.h"
#include "platform/terminal_replies.h"
#include "platform/terminal_writer.h"

namespace {

// What the emergency restore needs, prepared beforehand: a signal handler may
// only write() bytes and call tcsetattr().
// Two buffers: the one in use stays whole while the other is prepared (the
// graphics decided at the first frame change the way out).
char gRestoreBytes[2][2048];
size_t gRestoreLength[2] = {0, 0};
volatile sig_atomic_t gRestoreWhich = 0;
int gRestoreOutFd = -1;
int gRestoreTtyFd = -1;
termios gRestoreTermios;
volatile sig_atomic_t gRawActive = 0;

void EmergencyRestore() {
  if (!gRawActive) return;
  gRawActive = 0;
  const int which = gRestoreWhich;
  size_t done = 0;
  while (done < gRestoreLength[which]) {
    ssize_t n = write(gRestoreOutFd, gRestoreBytes[which] + done, gRestoreLength[which] - done);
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

int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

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

    PrepareRestore();
    gRestoreOutFd = outFd_;
    gRestoreTtyFd = ttyFd_;
    gRestoreTermios = saved_;

    WatchTerminalEvents(true);
    seenResizes_ = TerminalResizeCount();
    seenContinues_ = TerminalContinueCount();
    EnterTerminal();
    SetEmergencyRestore(EmergencyRestore);
    QuerySize();
    // The probe waits until the settings say whether to ask about graphics too
    // (UseGraphics), or until the first frame: one round trip either way.
    probed_ = false;
    open_ = true;
    return true;
  }

  void UseGraphics(GraphicsChoice choice) override {
    if (!open_ || probed_) return;
    choice_ = choice;
    Probe();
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
    if (!probed_) Probe();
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
    if (open_ && !suspended_ && !probed_) Probe();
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

  // The images go first: a terminal may keep them over the user's own screen.
  std::string EndSequence() const {
    const TerminalCaps& c = writer_->caps;
    std::string s = PlaneImagesGone(*writer_);
    if (writer_->graphics == GraphicsMode::kSixel && !c.smcup.empty()) s += c.sgr0 + c.clear;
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
    windowPixelWidth_ = ws.ws_xpixel;
    windowPixelHeight_ = ws.ws_ypixel;
    // A new font size comes as a resize too. The window's pixels tell the new
    // cell where they told the old one right at start.
    int w, h;
    if (windowPixelsTell_ && CellSizeFromPixels(ws.ws_xpixel, ws.ws_ypixel, cols, rows, &w, &h)) {
      writer_->cellWidth = w;
      writer_->cellHeight = h;
    }
    WriterResize(*writer_, cols, rows);
  }

  // One round trip, once the settings are known (or at the first frame, should
  // nobody tell the graphics wanted). Does the terminal draw East-Asian
  // ambiguous characters wide? Write one at the start of row 2 and ask where the
  // cursor went. Row 2, because the answer for row 1 would have the form of
  // Shift+F3 should it come late. Unless the settings say cells: can it draw
  // kitty or sixel images, and how many pixels has a cell? The device attributes,
  // asked last, are answered last by every terminal of the xterm family and end
  // the wait. Bytes typed meanwhile go to the key input; answers that come after
  // the wait are dropped by the key decoder.
  void Probe() {
    probed_ = true;
    const TerminalCaps& c = writer_->caps;
    const bool width = writer_->utf8 && !c.cpr.empty();
    // Only the xterm family: the Linux console and its like would print the kitty
    // query as text.
    const bool graphics = c.xtermLike && (choice_ == GraphicsChoice::kAuto || choice_ == GraphicsChoice::kSixel);
    std::string ask;
    if (width) ask += CursorTo(c, 1, 0) + "\xE2\x96\x92" + c.cpr;
    if (graphics) {
      if (choice_ == GraphicsChoice::kAuto) ask += kKittyGraphicsQuery;
      ask += std::string(kCellSizeQuery) + kTextAreaSizeQuery + kSixelSizeQuery + kDeviceAttributesQuery;
    }
    TerminalReplies r;
    if (!ask.empty()) {
      Send(ask);
      std::string got;
      const int64_t start = MonotonicMs();
      int64_t deadline = start + 200;
      for (;;) {
        if (graphics ? r.attributes : r.position) break;
        // A terminal that answers the position but not the attributes (none of
        // the xterm family) waits no more than a little.
        if (graphics && r.position) deadline = std::min(deadline, MonotonicMs() + 50);
        const int64_t left = deadline - MonotonicMs();
        if (left <= 0) break;
        pollfd p = {ttyFd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 10))) <= 0) continue;
        char buf[256];
        ssize_t n = read(ttyFd_, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
        TakeTerminalReplies(got, r);
      }
      if (r.position) writer_->ambiguousWide = r.col >= 3;
      if (!got.empty()) QueueTerminalInput(got);
    }
    GraphicsPlan plan =
        PlanGraphics(choice_, r, windowPixelWidth_, windowPixelHeight_, writer_->cols, writer_->rows);
    int w, h;
    windowPixelsTell_ = CellSizeFromPixels(windowPixelWidth_, windowPixelHeight_, writer_->cols, writer_->rows, &w,
                                           &h) &&
                        w == plan.cellWidth && h == plan.cellHeight;
    if (plan.mode == GraphicsMode::kCells) return;  // today's screen, byte for byte
    WriterUseGraphics(*writer_, plan);
    PrepareRestore();
  }

  // What the emergency restore writes, ready before any signal may come.
  void PrepareRestore() {
    const TerminalCaps& c = writer_->caps;
    std::string end = EndSequence();
    // Without an alternate screen the prompt after a crash lands on the last row
    // (a row past the bottom is taken as the last one).
    if (c.smcup.empty()) end += CursorTo(c, 999, 0) + c.el;
    const int next = 1 - gRestoreWhich;
    gRestoreLength[next] = std::min(end.size(), sizeof gRestoreBytes[next]);
    std::memcpy(gRestoreBytes[next], end.data(), gRestoreLength[next]);
    gRestoreWhich = next;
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
  bool probed_ = false, windowPixelsTell_ = false;
  GraphicsChoice choice_ = GraphicsChoice::kCells;  // until the settings say otherwise
  int windowPixelWidth_ = 0, windowPixelHeight_ = 0;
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
