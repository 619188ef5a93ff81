// tavro on a pseudo-terminal of its own: the terminal display and the terminal's
// key decoder, as a person meets them. Keys go in as a terminal sends them; the
// bytes of one Key() are one write(), so they reach tavro together, as a paste, an
// ssh link or a barcode scanner delivers them. What tavro draws is read and
// thrown away (the tests judge by the files, and by the screen a TAVRO_SCREEN
// file holds at the end).
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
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

  // Starts the program in workDir on a terminal of cols x rows (xterm-256color,
  // UTF-8) and waits for its first screen. False when it did not come up.
  bool Start(const std::string& exe, const std::string& workDir, int cols = 80, int rows = 25,
             const std::map<std::string, std::string>& env = {}) {
    seen.clear();
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    std::string slave = ptsname(master);
    Resize(cols, rows);
    std::map<std::string, std::string> all = {
        {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"TAVRO_DISPLAY", "terminal"}};
    for (const auto& [name, value] : env) all[name] = value;
    std::vector<std::string> envStrings = RunEnvironment(all);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = exe;
    pid = fork();
    if (pid == 0) {
      setsid();
      int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0 || chdir(workDir.c_str()) != 0) _exit(126);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      char* argv[] = {program.data(), nullptr};
      execve(program.c_str(), argv, envp.data());
      _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    if (pid < 0) return false;
    // The display reads the terminal for a moment at start (a probe of its
    // character widths) and a key typed then is lost: the first screen must be up.
    for (int i = 0; i < 4000 && seen.find("Questionnaire Analyzer") == std::string::npos; ++i) Settle(1);
    return seen.find("Questionnaire Analyzer") != std::string::npos && Settle();
  }

  void Resize(int cols, int rows) {
    winsize ws = {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &ws);
  }

  // Until tavro waits for a key with everything it wrote taken off the terminal.
  bool Settle(int looks = 2000) {
    int settled = 0;
    for (int i = 0; i < looks && settled < 5; ++i) {
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) seen.append(buf, static_cast<size_t>(n));
      bool drained = n <= 0;
      settled = drained && WaitsForKeys(pid) ? settled + 1 : 0;
      usleep(settled ? 3000 : 5000);
    }
    return settled >= 5;
  }

  // The bytes in one write, then the wait until tavro has acted on them all.
  bool Key(const std::string& bytes) {
    return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && Settle();
  }

  // The terminal goes away; the exit status (128 + signal when killed).
  int End() {
    close(master);
    master = -1;
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  void Kill() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    if (master >= 0) close(master);
    master = -1;
  }

  std::string seen;   // what tavro drew

 private:
  pid_t pid = -1;
  int master = -1;
};
