#include "app/first_start.h"

#include <string>
#include <vector>

#include "core/environment.h"
#include "core/error_report.h"
#include "core/text_file.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "ui/menus.h"
#include "ui/program_paths.h"

namespace {

// The folder tavro was started in.
const Text kStartFolder = "D:\\";
// The design last: a design is there only once its data are.
const char* const kSampleFiles[] = {"SAMPLE.ANS", "SAMPLE.PTR", "SAMPLE.DSN"};

// A design of its own, or a file the copy would write over.
bool FolderHoldsASurvey() {
  DosSearch search;
  DosDirEntry entry;
  if (DosFindFirst(kStartFolder + "*.DSN", 0, search, entry) == 0) return true;
  for (const char* name : kSampleFiles)
    if (FileExists(kStartFolder + name)) return true;
  return false;
}

}  // namespace

void OfferSample() {
  if (!Environment.targetPath.empty() || FileExists(EnvironmentFilePath())) return;
  for (const char* name : kSampleFiles)
    if (InstalledFile(name).empty()) return;
  if (FolderHoldsASurvey()) return;
  if (!AskYes("見本のアンケート SAMPLE をここに写して対象にしますか ? (y/n) ")) return;
  std::vector<Text> written;
  for (const char* name : kSampleFiles) {
    std::string bytes;
    Text target = kStartFolder + name;
    if (ReadWholeFile(InstalledFile(name), bytes) != 0) {
      ReportError(kMsg3FileNotFound, 'K', InstalledFile(name));
    } else if (WriteFileSafely(target, bytes) != 0) {
      ReportError(kMsg7WriteFailed, 'K', target);
    } else {
      written.push_back(target);
      continue;
    }
    // Half a sample is no survey: what was copied goes again.
    for (const Text& path : written) DosDeleteFile(path);
    return;
  }
  // The sample's value labels come along where they are installed.
  std::string labels;
  if (!InstalledFile("SAMPLE.LBL").empty() && ReadWholeFile(InstalledFile("SAMPLE.LBL"), labels) == 0)
    WriteFileSafely(kStartFolder + "SAMPLE.LBL", labels);
  Environment.targetPath = kStartFolder + "SAMPLE.DSN";
  SaveEnvironment();
}
