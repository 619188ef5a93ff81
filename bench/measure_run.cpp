// measure_run: runs a command and prints its wall time in seconds and the peak
// of its private memory in kilobytes (RssAnon: the heap, the stacks, whatever
// the program itself wrote; not the pages of files it maps or reads), looked at
// every millisecond.
//
//   measure_run [-o FILE] [-C DIR] COMMAND [ARGS...]
//     -o FILE   the command's standard output goes there (default /dev/null)
//     -C DIR    the command runs in that folder
// Prints "SECONDS PEAK_KB" on standard output; exits with the command's status.
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// RssAnon of the process in kB; 0 when it cannot be read (the process has ended).
long PrivateKb(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "RssAnon:", 8) == 0) {
      kb = std::strtol(line + 8, nullptr, 10);
      break;
    }
  std::fclose(f);
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = "/dev/null";
  const char* dir = nullptr;
  int a = 1;
  for (; a + 1 < argc && argv[a][0] == '-'; a += 2) {
    if (std::strcmp(argv[a], "-o") == 0) out = argv[a + 1];
    else if (std::strcmp(argv[a], "-C") == 0) dir = argv[a + 1];
    else break;
  }
  if (a >= argc) {
    std::fprintf(stderr, "usage: measure_run [-o FILE] [-C DIR] COMMAND [ARGS...]\n");
    return 2;
  }
  const double start = Now();
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      close(fd);
    }
    if (dir && chdir(dir) != 0) _exit(127);
    execvp(argv[a], argv + a);
    _exit(127);
  }
  long peak = 0;
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    long kb = PrivateKb(pid);
    if (kb > peak) peak = kb;
    timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
  const double seconds = Now() - start;
  std::printf("%.4f %ld\n", seconds, peak);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
