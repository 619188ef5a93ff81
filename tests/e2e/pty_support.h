// tavro on a pseudo-terminal of its own: the terminal display and the terminal's
// key decoder, as a person meets them, for what only a terminal does (its size,
// its type, its modes at the end, keys that arrive together). The bytes of one
// Key() are one write(), so they reach tavro together, as a paste, an ssh link or
// a barcode scanner delivers them. Everything tavro writes to the terminal is
// kept in `seen`.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"

class PtyTavro {
 public:
  PtyTavro() = default;
  PtyTavro(const PtyTavro&) = delete;
  PtyTavro& operator=(const PtyTavro&) = delete;
  ~PtyTavro() { Kill(); }

  // Starts prog/tavro in work/ on a terminal of cols x rows with TERM=term (and
  // the other variables and arguments given); true once the first screen (a row
  // holding firstText) is up and tavro waits for a key.
  bool Start(const std::string& prog, const std::string& work, int cols, int rows, const std::string& term,
             const std::map<std::string, std::string>& env = {}, const std::vector<std::string>& args = {},
             const std::string& firstText = "Questionnaire Analyzer") {
    seen.clear();
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    std::string slave = ptsname(master);
    Resize(cols, rows);
    std::map<std::string, std::string> all = {{"TERM", term}, {"LANG", "C.UTF-8"}, {"TAVRO_DISPLAY", "terminal"}};
    for (const auto& [k, v] : env) all[k] = v;
    std::vector<std::string> envStrings = RunEnvironment(all);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = prog + "/tavro";
    std::vector<std::string> argStrings = {exe};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
      setsid();
      int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0 || chdir(work.c_str()) != 0) _exit(126);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      execve(exe.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    if (pid < 0) return false;
    // The terminal's side as tavro reads it, to see what it has not read yet.
    slaveSide = open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The display reads the terminal for a moment at start (a probe of its
    // character widths) and a key typed then is lost: the first screen must be up.
    for (int i = 0; i < 4000 && seen.find(firstText) == std::string::npos; ++i) Settle(1);
    return seen.find(firstText) != std::string::npos && Settle();
  }

  void Resize(int cols, int rows) {
    winsize ws = {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &ws);
  }

  // Until tavro waits for a key with everything it wrote taken off the terminal
  // and everything typed taken in: a program that waits in poll() with keys
  // still unread has only not been given the processor yet (a busy machine).
  bool Settle(int looks = 2000) {
    int settled = 0;
    for (int i = 0; i < looks && settled < 5; ++i) {
      bool drained = !Drain();
      int unread = 0;
      if (slaveSide >= 0 && ioctl(slaveSide, FIONREAD, &unread) != 0) unread = 0;
      settled = drained && unread == 0 && WaitsForKeys(pid) ? settled + 1 : 0;
      usleep(settled ? 3000 : 5000);
    }
    return settled >= 5;
  }

  // Types the bytes (in one write, as a terminal sends a key or a pasted text)
  // and waits until tavro waits for the next key.
  bool Key(const std::string& bytes) { return Send(bytes) && Settle(); }
  // Types without waiting: the key that ends tavro.
  bool Send(const std::string& bytes) {
    return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // The terminal goes away; tavro's exit status.
  int End() {
    CloseSlaveSide();
    close(master);
    master = -1;
    return Reap();
  }

  // Waits for tavro to end by itself (after it was told to quit, or sent a
  // signal), taking what it writes meanwhile; its exit status, -1 when it did
  // not end within seconds.
  int WaitForEnd() {
    for (int i = 0; i < 2000; ++i) {
      Drain();
      int status = 0;
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        pid = -1;
        Drain();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(5000);
    }
    return -1;
  }

  void Kill() {
    CloseSlaveSide();
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    if (master >= 0) close(master);
    master = -1;
  }

  // The terminal's modes as tavro left them: line editing and echo on again.
  bool ModesRestored() const {
    termios t;
    if (tcgetattr(master, &t) != 0) return false;
    return (t.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
  }

  pid_t pid = -1;
  int master = -1;
  std::string seen;  // what tavro drew
  // What the terminal answers to the probe at start, sent when tavro asks for the
  // device attributes (the last of its questions); empty: a terminal that answers
  // nothing.
  std::string probeAnswer;

 private:
  int slaveSide = -1;
  void CloseSlaveSide() {
    if (slaveSide >= 0) close(slaveSide);
    slaveSide = -1;
  }
  // Reads what is there; true when something came.
  bool Drain() {
    bool any = false;
    char buf[65536];
    for (;;) {
      ssize_t n = master >= 0 ? read(master, buf, sizeof buf) : -1;
      if (n <= 0) return any;
      seen.append(buf, static_cast<size_t>(n));
      any = true;
      if (!probeAnswer.empty() && seen.find("\x1B[c") != std::string::npos) {
        Send(probeAnswer);
        probeAnswer.clear();
      }
    }
  }
  int Reap() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};
