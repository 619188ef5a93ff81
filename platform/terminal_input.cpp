#include "platform/terminal_input.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/terminal_events.h"

namespace {

// How long the rest of an escape sequence may take to arrive. Terminals send a
// sequence in one write; over a slow link 25 ms is still ample, and a person does
// not notice the delay of a lone ESC.
constexpr int kEscapeTimeoutMs = 25;

KeyDecoder gDecoder;
std::string gQueued;
int64_t gLastByteMs = 0;

int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Input in a codeset other than UTF-8 goes through iconv; a character cut at the
// end of a read waits for the next one.
struct InputConverter {
  bool checked = false;
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  std::string tail;

  std::string Convert(const std::string& bytes) {
    if (!checked) {
      checked = true;
      std::string codeset = TerminalCodeset();
      if (!IsUtf8Codeset(codeset)) cd = iconv_open("UTF-8", codeset.c_str());
    }
    if (cd == reinterpret_cast<iconv_t>(-1)) return bytes;
    std::string in = tail + bytes, out;
    tail.clear();
    char* ip = in.data();
    size_t il = in.size();
    while (il > 0) {
      char buf[256];
      char* op = buf;
      size_t ol = sizeof buf;
      size_t r = iconv(cd, &ip, &il, &op, &ol);
      out.append(buf, op);
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      if (errno == EINVAL) {  // incomplete: keep for the next read
        tail.assign(ip, il);
        break;
      }
      out += "\xEF\xBF\xBD";  // not a character of the codeset: U+FFFD, refused by the decoder
      ++ip;
      --il;
    }
    return out;
  }
};

InputConverter gConverter;

}  // namespace

std::string TerminalCodeset() {
  std::string codeset;
  if (locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
    codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
  }
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || strcasecmp(codeset.c_str(), "ASCII") == 0) {
    codeset = "UTF-8";
  }
  return codeset;
}

bool IsUtf8Codeset(const std::string& codeset) {
  return strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "UTF8") == 0;
}

void QueueTerminalInput(const std::string& bytes) { gQueued += bytes; }

bool TerminalReadKeys(int timeoutMs, DecodedInput& out) {
  static unsigned seenResizes = TerminalResizeCount();
  auto noteResize = [&] {
    unsigned n = TerminalResizeCount();
    if (n != seenResizes) {
      seenResizes = n;
      out.resized = true;
    }
  };
  if (!gQueued.empty()) {
    gDecoder.Feed(gConverter.Convert(gQueued), out);
    gQueued.clear();
    gLastByteMs = MonotonicMs();
  }
  const int64_t start = MonotonicMs();
  for (;;) {
    noteResize();
    if (!out.keys.empty() || out.refused > 0 || out.resized) return true;
    const int64_t now = MonotonicMs();
    int wait = timeoutMs < 0 ? -1 : static_cast<int>(std::max<int64_t>(0, start + timeoutMs - now));
    bool escapeDue = false;
    if (gDecoder.HasPending()) {
      // The escape timeout runs only while part of a sequence is waiting. Bytes
      // already waiting to be read came with it, however long the program was
      // busy before it looked (a paste while a record was saved): the sequence
      // is ended by time only when nothing more is there.
      const int64_t left = gLastByteMs + kEscapeTimeoutMs - now;
      if (left <= 0) {
        escapeDue = true;
        wait = 0;
      } else if (wait < 0 || left < wait) {
        wait = static_cast<int>(left);
      }
    }
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    int r = poll(&p, 1, wait);
    if (r < 0) {
      if (errno == EINTR || errno == EAGAIN) {  // a signal: the caller looks at TerminationRequested
        noteResize();
        return true;
      }
      return false;
    }
    if (r == 0) {
      if (escapeDue) {
        gDecoder.Timeout(out);
        continue;
      }
      if (gDecoder.HasPending() && MonotonicMs() - gLastByteMs >= kEscapeTimeoutMs) continue;
      if (timeoutMs >= 0 && MonotonicMs() - start >= timeoutMs) return true;
      continue;
    }
    if (p.revents & POLLIN) {
      char buf[4096];
      ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n == 0) return false;  // end of input
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) return true;
        return false;  // EIO: the terminal is gone
      }
      gLastByteMs = MonotonicMs();
      gDecoder.Feed(gConverter.Convert(std::string(buf, static_cast<size_t>(n))), out);
      continue;
    }
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
  }
}
