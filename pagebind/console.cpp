/*
 * Converts Shift-JIS messages through iconv for the terminal and reads answers byte by byte from
 * standard input. The message functions share one converter, which ToTerminalText opens itself if
 * ConsoleInit has not run. Each output function flushes, so that a prompt without a line end shows
 * before the program waits.
 */
#include "pagebind/console.h"

#include <iconv.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pagebind/byte_class.h"

namespace {

// iconv_open returns this same value on failure, so it stands for both "not opened yet" and "could
// not be opened".
iconv_t converter = reinterpret_cast<iconv_t>(-1);

bool ConverterOpen() { return converter != reinterpret_cast<iconv_t>(-1); }

// One byte of standard input; a terminal in canonical mode hands over a whole line.
int ReadByte() { return std::getc(stdin); }

int ReadSingleKey() {
  if (!isatty(STDIN_FILENO)) return ReadByte();
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return ReadByte();
  termios raw = saved;
  // Without ICANON the read returns at the first key instead of waiting for a whole line.
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  int c = ReadByte();
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return c;
}

}  // namespace

void ConsoleInit() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  // The C locale reports ASCII; the terminals we meet speak UTF-8 then.
  if (codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
      std::strcmp(codeset, "ASCII") == 0 || std::strcmp(codeset, "US-ASCII") == 0)
    codeset = "UTF-8";
  converter = iconv_open(codeset, "CP932");
  if (!ConverterOpen()) converter = iconv_open("UTF-8", "CP932");
}

std::string ToTerminalText(const std::string& sjisText) {
  if (!ConverterOpen()) ConsoleInit();
  if (!ConverterOpen()) return sjisText;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(sjisText.data());
  size_t inLeft = sjisText.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    // E2BIG means only that buffer is full; iconv has already moved in and inLeft past the
    // converted part.
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // A byte (or pair) the terminal's charset lacks, or a lead byte cut off at the end.
    out += '?';
    // A lone 0x81 at the end gives a skip of 1; with 2 the unsigned inLeft would wrap round and
    // the loop run on.
    size_t skip = (inLeft >= 2 && IsLeadClass(static_cast<unsigned char>(*in))) ? 2 : 1;
    in += skip;
    inLeft -= skip;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  // A charset with shift states may need closing bytes, which this call without input writes.
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<size_t>(outPtr - buffer));
  return out;
}

void ConsoleText(const std::string& sjisText) {
  std::fputs(ToTerminalText(sjisText).c_str(), stdout);
  std::fflush(stdout);
}

void ConsoleLine(const std::string& sjisText) {
  ConsoleText(sjisText);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void ConsoleHostText(const std::string& hostText) {
  std::fwrite(hostText.data(), 1, hostText.size(), stdout);
  std::fflush(stdout);
}

bool ConsoleReadLine(std::string& line) {
  line.clear();
  int c = ReadByte();
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line += static_cast<char>(c);
    c = ReadByte();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

char ConsoleAskKey(const std::string& allowed) {
  for (;;) {
    int c = ReadSingleKey();
    if (c == EOF) return 0;
    // Byte 0 is refused even if listed, since returning 0 means the input ended.
    if (c == 0 || allowed.find(static_cast<char>(c)) == std::string::npos) continue;
    // From a pipe, "yes" and its line end give 'y' and drop the rest; starting at c reads nothing
    // more if the key was itself '\n'.
    if (!isatty(STDIN_FILENO))
      for (int rest = c; rest != EOF && rest != '\n';) rest = ReadByte();
    return static_cast<char>(c);
  }
}
