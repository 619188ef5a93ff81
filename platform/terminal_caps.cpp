#include "platform/terminal_caps.h"

#include <cstdlib>
#include <cstring>

#include <term.h>

namespace {

// tputs hands its output to a function of one int; it lands here.
std::string* gPadded = nullptr;
int AppendPadded(int ch) {
  gPadded->push_back(static_cast<char>(ch));
  return ch;
}

// A capability as it is sent: terminfo's padding ("$<5>" of vt100 and the like)
// becomes the delay it stands for, which for today's terminals (flow control,
// fast lines) is nothing at all. Written literally, it shows on the screen.
std::string Padded(const char* s) {
  std::string out;
  if (s == nullptr) return out;
  gPadded = &out;
  tputs(s, 1, AppendPadded);
  gPadded = nullptr;
  return out;
}

// The capability as terminfo holds it; templates keep their padding until
// they are filled in.
std::string Raw(const char* cap) {
  char* s = tigetstr(cap);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

std::string Str(const char* cap) { return Padded(Raw(cap).c_str()); }

bool Flag(const char* cap) { return tigetflag(cap) > 0; }

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Terminals known to take DECSCUSR, the modifyOtherKeys and kitty requests, or to
// ignore them quietly. The linux console is not one of them.
bool LooksLikeXterm(const std::string& name) {
  static const char* const kFamilies[] = {
      "xterm", "tmux", "screen", "rxvt", "vte", "gnome", "konsole", "kitty", "alacritty",
      "foot", "wezterm", "st-", "mlterm", "contour", "iterm", "ghostty", "putty",
  };
  for (const char* f : kFamilies) {
    if (StartsWith(name, f)) return true;
  }
  return false;
}

}  // namespace

bool LoadTerminalCaps(const char* name, int fd, TerminalCaps* caps) {
  if (cur_term != nullptr) del_curterm(cur_term);
  int err = 0;
  if (setupterm(const_cast<char*>(name), fd, &err) != 0) return false;  // 0 is terminfo's OK
  TerminalCaps c;
  const char* term = name ? name : std::getenv("TERM");
  c.name = term ? term : "";
  c.cup = Raw("cup");
  if (c.cup.empty()) return false;
  c.sgr0 = Str("sgr0");
  c.smul = Str("smul");
  c.rmul = Str("rmul");
  c.blink = Str("blink");
  c.civis = Str("civis");
  c.cnorm = Str("cnorm");
  c.smcup = Str("smcup");
  c.rmcup = Str("rmcup");
  c.smkx = Str("smkx");
  c.rmkx = Str("rmkx");
  c.rmam = Str("rmam");
  c.smam = Str("smam");
  c.clear = Str("clear");
  c.bel = Str("bel");
  c.cpr = Str("u7");
  c.xtermLike = LooksLikeXterm(c.name);
  c.cursorStyle = Raw("Ss");
  if (c.cursorStyle.empty() && c.xtermLike) c.cursorStyle = "\x1B[%p1%d q";
  // Back to the shape the user's terminal is set to: DECSCUSR 0. The Se of the
  // terminfo entries (xterm's, tmux's) asks for a steady block, which is
  // nobody's default.
  if (c.cursorStyle.find(" q") != std::string::npos) c.cursorStyleReset = "\x1B[0 q";
  else c.cursorStyleReset = Str("Se");
  if (c.clear.empty()) c.clear = CursorTo(c, 0, 0) + Str("ed");
  c.el = Str("el");
  c.lastCellSafe = !Flag("am") || Flag("xenl") || !c.rmam.empty();

  int n = tigetnum("colors");
  c.colours = n >= 256 ? 256 : n >= 16 ? 16 : 8;
  std::string setaf = Str("setaf"), setab = Str("setab");
  if (setaf.empty()) setaf = "\x1B[3%p1%dm";  // ANSI; every colour terminal takes it
  if (setab.empty()) setab = "\x1B[4%p1%dm";
  for (int i = 0; i < c.colours; ++i) {
    c.setaf.emplace_back(Padded(tiparm(setaf.c_str(), i)));
    c.setab.emplace_back(Padded(tiparm(setab.c_str(), i)));
  }
  *caps = std::move(c);
  return true;
}

std::string CursorTo(const TerminalCaps& caps, int row, int col) {
  return Padded(tiparm(caps.cup.c_str(), row, col));
}

std::string CursorStyle(const TerminalCaps& caps, int n) {
  if (caps.cursorStyle.empty()) return {};
  return Padded(tiparm(caps.cursorStyle.c_str(), n));
}
