#include "pagebind/pagebind_run.h"

#include <cstdio>
#include <cstring>

#include "pagebind/console.h"
#include "pagebind/help_layout.h"
#include "pagebind/help_names.h"
#include "pagebind/host_files.h"
#include "pagebind/messages.h"
#include "pagebind/page_scan.h"
#include "pagebind/rewrap.h"
#include "pagebind/source_charset.h"
#include "pagebind/source_text.h"

namespace {

int ReportIoError(int errorNumber, const std::string& path) {
  ConsoleText(kMsgIoError);
  char number[16];
  std::snprintf(number, sizeof number, "%d", errorNumber);
  ConsoleHostText(std::string(number) + " (" + std::strerror(errorNumber) + ") " + path + "\n");
  return kExitIoError;
}

bool AnsweredYes(const char* question) {
  ConsoleText(question);
  char key = ConsoleAskKey("yYnN");
  // An input that ends before an answer counts as "no", the side that changes nothing.
  if (key != 0) ConsoleHostText(std::string(1, key));
  ConsoleHostText("\n");
  return key == 'y' || key == 'Y';
}

// A decimal number typed on a line; -1 when the line holds none.
int ParseWidth(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  long value = 0;
  size_t digits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits)
    if (value <= kMaxRewrapWidth) value = value * 10 + (line[i] - '0');
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (digits == 0 || i != line.size()) return -1;
  return value > kMaxRewrapWidth ? kMaxRewrapWidth + 1 : static_cast<int>(value);
}

// The author's text, read once: Shift-JIS as it stands, UTF-8 converted with a
// note. False when the program ends here, its reason said.
bool ReadAuthorText(const std::string& textName, std::string& text, int* exitCode) {
  int error;
  HostReadStatus read = ReadHostFile(textName, text, &error);
  if (read == kHostCannotOpen) {
    ConsoleLine(kMsgNotFoundForRewrap);
    return false;
  }
  if (read == kHostReadError) {
    *exitCode = ReportIoError(error, textName);
    return false;
  }
  if (!IsUtf8Text(text)) return true;
  ConsoleLine(kMsgUtf8Source);
  std::string sjis;
  Utf8Fault fault;
  if (!Utf8ToShiftJis(text, sjis, fault)) {
    char where[32];
    if (fault.notUtf8)
      std::snprintf(where, sizeof where, "%d (0x%02X)", fault.line, static_cast<unsigned char>(fault.character[0]));
    else
      std::snprintf(where, sizeof where, "%d: ", fault.line);
    ConsoleText(fault.notUtf8 ? kMsgNotUtf8 : kMsgNoShiftJis);
    ConsoleHostText(std::string(where) + (fault.notUtf8 ? "" : fault.character) + "\n");
    ConsoleLine(kMsgNotBuilt);
    return false;
  }
  text = sjis;
  return true;
}

enum RewrapOutcome { kRewrapNotNeeded, kRewrapDone, kRewrapEnd, kRewrapIoError };

// Offers to cut the text's long lines into HELPTEMP.$$$. kRewrapEnd: the program
// ends here, its reason said (the user declined, or gave no usable width).
RewrapOutcome OfferRewrap(const std::string& source, int* exitCode) {
  if (!HasOverlongLine(SplitSourceLines(source))) return kRewrapNotNeeded;
  if (!AnsweredYes(kMsgAskRewrap)) {
    ConsoleLine(kMsgNotBuilt);
    return kRewrapEnd;
  }
  ConsoleText(kMsgAskWidth);
  std::string answer;
  ConsoleReadLine(answer);
  int width = ParseWidth(answer);
  // Wider than a help line, every cut piece would still be refused by the build.
  if (width < kMinRewrapWidth || width > kMaxLineBytes) {
    ConsoleLine(kMsgBadWidth);
    return kRewrapEnd;
  }
  ConsoleLine(kMsgRewrapping);
  int error = ReplaceHostFile(kRewrapFileName, RewrapText(source, width));
  if (error != 0) {
    *exitCode = ReportIoError(error, kRewrapFileName);
    return kRewrapIoError;
  }
  return kRewrapDone;
}

void ReportScanFailure(PageScanStatus status) {
  switch (status) {
    case kScanLineTooLong: ConsoleLine(kMsgLineTooLong); break;
    case kScanPageTooLong:
      ConsoleLine(kMsgPageTooLong);
      ConsoleLine(kMsgPageEndHint);
      break;
    case kScanNoPageEnd: ConsoleLine(kMsgNoPageEnd); break;
    case kScanTextAfterLastPage: ConsoleLine(kMsgTextAfterLastPage); break;
    case kScanTooManyPages: ConsoleLine(kMsgTooManyPages); break;
    case kScanOk: break;
  }
}

// Both passes over the text, then the help file. Returns the exit code.
int BuildHelpFile(const std::string& source, const std::string& helpName, bool* built) {
  *built = false;
  int error;
  std::vector<std::string> lines = SplitSourceLines(source);
  PageTable table;
  PageScanStatus status = ScanPages(lines, table);
  if (status != kScanOk) {
    ReportScanFailure(status);
    return kExitDone;
  }
  error = ReplaceHostFile(helpName, ComposeHelpFile(lines, LayoutHelpFile(table)));
  if (error != 0) return ReportIoError(error, helpName);
  ConsoleLine(kMsgDone);
  *built = true;
  return kExitDone;
}

}  // namespace

int RunPagebind(const std::vector<std::string>& args) {
  ConsoleLine(kMsgBanner);
  // Names are host paths and are used whole: cutting one to a DOS-sized length could
  // make us write a file the user never named.
  std::string textName;
  if (!args.empty()) {
    textName = args[0];
  } else {
    ConsoleText(kMsgAskTextName);
    ConsoleReadLine(textName);
  }
  if (textName.empty()) return kExitDone;
  std::string helpName;
  if (args.size() >= 2) {
    helpName = args[1];
  } else {
    ConsoleText(kMsgAskHelpName);
    ConsoleReadLine(helpName);
  }
  helpName = CompleteHelpName(textName, helpName);
  // The rewrap would overwrite a file of the temporary's name; writing the help file
  // over the text would destroy the text before the second pass reads it.
  if (IsRewrapFileName(textName) || IsRewrapFileName(helpName) || IsSameHostFile(textName, helpName)) {
    ConsoleLine(kMsgBadName);
    return kExitDone;
  }
  ConsoleHostText(" " + textName + " --> " + helpName + "\n");

  int exitCode = kExitDone;
  std::string source;
  if (!ReadAuthorText(textName, source, &exitCode)) return exitCode;
  RewrapOutcome rewrap = OfferRewrap(source, &exitCode);
  if (rewrap == kRewrapEnd || rewrap == kRewrapIoError) return exitCode;
  if (rewrap == kRewrapDone) {
    // The build reads the rewrapped text back from the file it was written to.
    textName = kRewrapFileName;
    int error;
    HostReadStatus read = ReadHostFile(textName, source, &error);
    if (read == kHostCannotOpen) {
      ConsoleLine(kMsgNotFoundForBuild);
      return kExitDone;
    }
    if (read == kHostReadError) return ReportIoError(error, textName);
  }

  bool built;
  exitCode = BuildHelpFile(source, helpName, &built);
  if (!built) {
    // A rewrapped text the build refused is of no use: it goes, and the author
    // edits the source itself.
    if (rewrap == kRewrapDone && DeleteHostFile(kRewrapFileName) == 0) ConsoleLine(kMsgTempRemoved);
    return exitCode;
  }

  if (rewrap == kRewrapDone && AnsweredYes(kMsgAskDeleteTemp)) {
    int error = DeleteHostFile(kRewrapFileName);
    if (error != 0) return ReportIoError(error, kRewrapFileName);
  }
  return kExitDone;
}
