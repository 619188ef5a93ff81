/*
 * Carries the listing of each item from the temporary work file to the printer, the result file
 * and the workbook. WriteListing fills the work file; RouteListing reads it back, sends every line
 * to the channels in use and deletes it. BeginResults must come before the first routed listing
 * and EndResults after the last, because they open and close the working copy that AppendResult
 * writes to. The module's variables hold the state of that one run, except gLastResult, which
 * outlives it.
 */
#include "tabulate/result_listing.h"

#include <algorithm>

#include "core/definition.h"
#include "core/environment.h"
#include "core/text_file.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "tabulate/result_workbook.h"
#include "tabulate/tabulation_setup.h"
#include "ui/printer_output.h"
#include "ui/program_paths.h"
#include "ui/screen.h"
#include "ui/settings.h"

namespace {

DosFile gResultFile;
bool gResultOpen = false;
Text gWorkingResult;
bool gPrinterGivenUp = false;
Text gLastResult;

// Two DOS paths that lead to one host file (D:\X and the same folder under C:).
bool SameFile(const Text& a, const Text& b) {
  if (a.empty() || b.empty()) return false;
  std::string ha, hb;
  // When either path has no host form, the full DOS paths are compared instead. An empty path
  // matches nothing, so a path that is not set never blocks a result file.
  if (!DosToHost(FullPath(a), ha) || !DosToHost(FullPath(b), hb)) return FullPath(a) == FullPath(b);
  return ha == hb;
}

// The result must never be written over the data it was made from, nor over the
// program's own files: a result in place of TAVRO.DEF would leave the next start
// without its target.
bool NamesWorkingData(const Text& path) {
  if (SameFile(path, Environment.targetPath) || SameFile(path, FileSet.answerPath) ||
      SameFile(path, FileSet.pointerPath) || SameFile(path, Environment.tempPath))
    return true;
  const Text own[] = {EnvironmentFilePath(),
                      InstallSettings.settingsPath,
                      programDirectory + programName + ".INI",
                      homeDir + "TAVSET.INI",
                      programDirectory + programName + ".HLP",
                      homeDir + programName + ".HLP",
                      programDirectory + programName,
                      programDirectory + programName + programExtension};
  for (const Text& file : own)
    if (SameFile(path, file)) return true;
  return false;
}

}  // namespace

bool WriteListing(const std::vector<Text>& lines) {
  std::string bytes;
  // The cut comes before the line end is added, so a long line still ends in CR LF and takes at
  // most 257 bytes.
  for (const Text& line : lines) bytes += CutText(line, 255) + "\r\n";
  DosFile f;
  int err = DosCreate(Environment.tempPath, f);
  if (err) return false;
  err = DosWrite(f, bytes.data(), bytes.size());
  // The file is closed even after a failed write, and an error from either step makes the listing
  // count as not written.
  int closeErr = DosClose(f);
  return err == 0 && closeErr == 0;
}

void SplitListingLine(const Text& line, Text& label, Text& value) {
  size_t mark = line.rfind(kValueMark);
  if (mark == Text::npos) {
    label = line;
    value.clear();
  } else {
    label = line.substr(0, mark);
    value = line.substr(mark + 1);
  }
}

Text TextResultLine(const Text& label, const Text& value) {
  Text line = label + value;
  // The search for column marks starts behind the label, because a raw value of the data in the
  // label may hold the same byte and must be kept.
  line.erase(std::remove(line.begin() + static_cast<std::ptrdiff_t>(label.size()), line.end(), kExtraMark), line.end());
  return line;
}

Text CsvQuoted(const Text& text) {
  Text out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

Text CsvResultLine(const Text& label, const Text& value) {
  const bool quoted = label.compare(0, 5, "ﾃﾞｰﾀ ") == 0;
  // Without a column mark, mark is npos: count then takes the whole value and the loop below does
  // not run. With label A and the value "  12", mark, " 34.5", the line becomes "A",  12,34.5
  // since the count keeps its blanks and the column loses them.
  const size_t mark = value.find(kExtraMark);
  const Text count = value.substr(0, mark);
  Text v = quoted ? CsvQuoted(count) : count;
  // A title has no value and gets no comma, so its line is the quoted label alone.
  if (!v.empty()) v = "," + v;
  for (size_t at = mark; at != Text::npos;) {
    const size_t next = value.find(kExtraMark, at + 1);
    const Text column = Trim(value.substr(at + 1, next == Text::npos ? Text::npos : next - at - 1), false);
    v += "," + (quoted ? CsvQuoted(column) : column);
    at = next;
  }
  return CsvQuoted(Trim(label, false)) + v;
}

bool BeginResults() {
  gPrinterGivenUp = false;
  gResultOpen = false;
  BeginResultWorkbook();
  if (!OutputToFile()) return true;
  // This test has to stand before DosCreate, which would already have emptied the file that the
  // path names.
  if (NamesWorkingData(resultPath) || DirExists(resultPath)) return false;
  DosFile f;
  if (DosCreate(resultPath, f) != 0) return false;
  if (DosClose(f) != 0) return false;
  // The blocks go into a second file, so resultPath stays empty until EndResults has a complete
  // result to put there.
  gWorkingResult = SiblingPath(resultPath, ".$$R");
  if (DosCreate(gWorkingResult, gResultFile) != 0) return false;
  gResultOpen = true;
  return true;
}

bool AppendResult(const std::string& bytes) {
  if (!gResultOpen) return true;
  DosWrite(gResultFile, bytes.data(), bytes.size());
  // The answer comes from the file's pending error and not from this write alone, so a caller that
  // checks only its last call still learns of an earlier failure.
  return gResultFile.lastError == 0;
}

void PrintResult(const Text& text) {
  if (gPrinterGivenUp) return;
  // ESC in the wait for a printer that is not ready: the rest of the run is not
  // printed, and the files are still written.
  if (!PrintText(text)) gPrinterGivenUp = true;
}

void RouteListing(bool& ok) {
  std::string bytes;
  if (ReadWholeFile(Environment.tempPath, bytes) != 0) {
    ok = false;
    return;
  }
  // The workbook takes the same listing before the work file is deleted; it splits the lines
  // itself.
  AddListingSheet(SplitCrLfLines(bytes));
  std::string block;
  for (const std::string& line : SplitCrLfLines(bytes)) {
    ShowClock();
    Text label, value;
    SplitListingLine(line, label, value);
    // One call per line, so that the line end follows the printer's double-byte
    // mode as text does.
    if (OutputToPrinter()) PrintResult(TextResultLine(label, value) + "\r\n");
    if (OutputToText()) block += TextResultLine(label, value) + "\r\n";
    if (OutputToCsv()) block += CsvResultLine(label, value) + "\r\n";
  }
  if (OutputToPrinter()) PrintResult(InstallSettings.printerCode[9]);
  if (OutputToFile()) {
    // Blank lines part this block from the next one in the file.
    block += "\r\n\r\n";
    if (!AppendResult(block)) ok = false;
  }
  if (DosDeleteFile(Environment.tempPath) != 0) ok = false;
}

bool EndResults() {
  if (!gResultOpen) return true;
  gResultOpen = false;
  // The first error is the one kept. Flush and close come before the replacement, so only a
  // completely written copy takes the place of resultPath, but the close is done in every case.
  int err = gResultFile.lastError;
  if (!err) err = DosFlush(gResultFile);
  int closeErr = DosClose(gResultFile);
  if (!err) err = closeErr;
  if (!err) err = DosReplaceFile(gWorkingResult, resultPath);
  if (!err && !WriteResultWorkbook(resultPath)) err = 101;  // the result file stands; the run reports the failure
  if (err) DosDeleteFile(gWorkingResult);
  if (!err) gLastResult = resultPath;
  return err == 0;
}

const Text& LastResultFile() { return gLastResult; }

Text RangeTitle(const Text& head) { return head + IntToText(startId, 0) + "-" + IntToText(endId, 0); }

Text ItemHeading(int item) { return "項目 " + IntToText(item, 0) + ")" + GetChainText(Definition.itemNames[item]); }
