#include "core/environment.h"

#include "core/definition.h"
#include "core/error_report.h"
#include "core/text_file.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/program_paths.h"
#include "ui/settings.h"

EnvironmentRecord Environment;

namespace {

// A path of the file, expanded and cut to the 80 bytes of a path field. A cut can
// end the path in "." or "..", which a second expansion resolves; else the path
// would change the next time it is read.
Text NormalisedPath(const Text& line) { return line.empty() ? line : FullPath(CutText(FullPath(line), 80)); }

// Beside the program for a copy in a folder of its own, as always; an installed
// program's folder is no place to write, so there the login's runtime folder or
// else the data folder takes it.
Text DefaultTempPath() {
  Text folder = WorkFileFolder();
  if (folder.empty()) folder = Environment.dataDirectory;
  return CutText(folder + "TEMPFILE.$$$", 80);
}

void SetDefaults() {
  // The root of the program's drive on the machine; here the root of D:, the folder
  // tavro was started in.
  Environment.dataDirectory = "D:\\";
  Environment.targetPath.clear();
  Definition.cushionLength = 5;
  Environment.tempPath = DefaultTempPath();
  Environment.entryBackground = 1;
  Definition.separator = ',';
}

bool IsDecimal(const std::string& s) { return IntValue(s, 1) != kInvalidNumber; }

// The data directory as every file name is put after it: ending in "\" within
// the 80 bytes of a path. A lead byte left at the end of the line (a file cut
// inside a character) would take the "\" added after it as its second byte, and
// an 80-byte directory would lose the "\" to the cut: either way the names put
// after it would land elsewhere.
Text DataDirectoryOf(Text line) {
  if (!line.empty() && ByteClass(line, static_cast<int>(line.size())) == 1) line.pop_back();
  Text dir = NormalisedPath(line);
  if (dir.empty()) return "D:\\";
  if (LastChar(dir) != '\\') dir = FullPath(CutText(dir, 79) + "\\");
  return dir;
}

// The file's lines. A file saved by an editor that ends its lines with LF alone
// still reads: only when no CR LF occurs at all are lines cut at LF.
std::vector<std::string> EnvironmentLines(const std::string& bytes) {
  if (bytes.find("\r\n") != std::string::npos) return SplitCrLfLines(bytes);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

Text EnvironmentFilePath() { return homeDir + programName + ".DEF"; }

void LoadEnvironment() {
  Definition.title.clear();
  std::string bytes;
  Text path = EnvironmentFilePath();
  if (!FileExists(path) || ReadWholeFile(path, bytes) != 0) {
    SetDefaults();
    return;
  }
  std::vector<std::string> lines = EnvironmentLines(bytes);
  // A damaged file (too few lines, no number where one belongs) falls back to the
  // defaults as a whole rather than half.
  if (lines.size() < 6 || !IsDecimal(lines[2]) || !IsDecimal(lines[4]) || lines[5].empty()) {
    SetDefaults();
    return;
  }
  Environment.dataDirectory = DataDirectoryOf(lines[0]);
  Environment.targetPath = NormalisedPath(lines[1]);
  // The cushion is held as one text of the record buffer: 255 bytes at most.
  int32_t cushion = IntValue(lines[2], 0);
  Definition.cushionLength = static_cast<int16_t>(cushion < 0 ? 0 : cushion > 255 ? 255 : cushion);
  Environment.tempPath = NormalisedPath(lines[3]);
  if (Environment.tempPath.empty()) Environment.tempPath = DefaultTempPath();
  Environment.entryBackground = IntValue(lines[4], 0) == 0 ? 0 : 1;
  Definition.separator = static_cast<uint8_t>(lines[5][0]);
}

bool SaveEnvironment() {
  // The user's configuration folder is made when the file is first written; one
  // that cannot be made shows as the failed write below.
  EnsureHomeDirectory();
  Text path = EnvironmentFilePath();
  if (DriveFreeSpace(homeDir) < 256) {
    ReportError(kMsg15NoRoomForDef, 'K', "");
    return false;
  }
  // A default work file outside the program's folder is not pinned in the file:
  // the runtime folder lasts only as long as the login, and an empty line reads
  // back as the default of the next start.
  Text tempLine = Environment.tempPath;
  if (tempLine == DefaultTempPath() && WorkFileFolder() != programDirectory) tempLine.clear();
  std::string out;
  out += Environment.dataDirectory + "\r\n";
  out += Environment.targetPath + "\r\n";
  out += std::to_string(Definition.cushionLength) + "\r\n";
  out += tempLine + "\r\n";
  out += std::to_string(Environment.entryBackground) + "\r\n";
  out += static_cast<char>(Definition.separator);
  out += "\r\n";
  // Written beside and renamed over the old file, so a failure leaves the old
  // settings whole; and it is reported, or the target choice would be lost unseen.
  if (WriteFileSafely(path, out) != 0) {
    ReportError(kMsg7WriteFailed, 'K', path);
    return false;
  }
  return true;
}

void ReadTitle() {
  Definition.title.clear();
  DosFile f;
  if (DosOpen(Environment.targetPath, kDosRead, f) != 0) return;
  Text line;
  for (int c; (c = DosGetByte(f)) >= 0 && line.size() < 81;) {
    if (c == '\r' || c == '\n') break;
    line += static_cast<char>(c);
  }
  DosClose(f);
  Definition.title = CutText(line, 80);
}

bool CheckTarget() {
  Definition.title.clear();
  const Text& path = Environment.targetPath;
  if (path.size() <= 3) {
    bool twenty = InstallSettings.line0 < 21;
    ReportError(kMsg1NoTarget, twenty ? 'W' : 'R', "");
    return false;
  }
  if (!CheckDriveWritable(path)) return false;
  if (!FileExists(path)) {
    ReportError(kMsg3FileNotFound, 'W', path);
    return false;
  }
  ReadTitle();
  return true;
}
