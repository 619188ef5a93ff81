/*
 * Asks for the drive of a split-input disk and checks a chosen file set. The drive question
 * repeats until ESC or a usable letter, and the caller's test, which can be built on SameFolderAs,
 * decides what is refused. A design is read into a DesignImage first, then compared with the
 * target's structure; the result is text to show. Reading the design and looking for its files
 * report their own failures.
 */
#include "maintain/split_dialogue.h"

#include <vector>

#include "core/definition.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "maintain/exchange_dialogue.h"
#include "maintain/split_files.h"
#include "platform/dos_drives.h"
#include "platform/dos_paths.h"
#include "ui/menus.h"
#include "ui/screen.h"

namespace {

// How a separator shows in a message: itself when it is a character to see,
// otherwise "#" and its code (a tab is #9), as the settings list shows it.
Text ShownSeparator(uint8_t c) {
  // The blank lies outside both ranges, so it shows as [#32], while a comma shows as [,].
  if ((c >= 0x21 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF)) return "[" + Text(1, static_cast<char>(c)) + "]";
  return "[#" + std::to_string(c) + "]";
}

}  // namespace

// LastDrive() counts from 1: 3 gives C.
Text LastDriveLetter() { return Text(1, static_cast<char>('A' + LastDrive() - 1)); }

Text DriveRoot(char drive) { return Text(1, drive) + ":\\"; }

bool SameFolderAs(char drive, const Text& path) {
  // A letter without a host folder matches nothing, not even a path on that same letter.
  if (DriveHostDir(drive).empty()) return false;
  const Text full = FullPath(path);
  // The last test catches a letter mapped straight onto the folder of the path, below the root of
  // its drive.
  return drive == DriveOf(full) || SameHostPath(DriveRoot(drive), DriveRoot(DriveOf(full))) ||
         SameHostPath(DriveRoot(drive), full);
}

bool AskDriveLetter(int y, const Text& question, const std::function<bool(char)>& refused, const Text& refusal,
                    char& drive) {
  const char last = LastDriveLetter()[0];
  for (;;) {
    uint8_t key = AskOneKey(6, y, question);
    if (key == 27) return false;
    char letter = static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
    // This runs before the range check, so refused() must cope with any key, not just letters.
    if (refused(letter)) {
      char mode = 'W';
      AskKey(refusal, mode);
      continue;
    }
    // Other keys ask again without a message.
    if (letter < 'A' || letter > last) continue;
    PutText(6 + static_cast<int>(question.size()), y, Text(1, letter));
    drive = letter;
    return true;
  }
}

bool ReadChosenDesign(const Text& chosen, DesignImage& image) {
  int dosError = 0;
  DesignReadResult read = ReadDesignFile(chosen, image, dosError);
  if (read == kDesignRead) return true;
  ReportError(kMsg8JobFailed, 'K', chosen + (read == kDesignMalformed ? " の書式が正しくありません。" : " を読み込めません。"));
  return false;
}

Text StructureDifferences(const DesignImage& chosen) {
  return StructureDifferences(chosen, Definition.title, Definition.itemCount, Definition.separator);
}

Text StructureDifferences(const DesignImage& image, const Text& title, int itemCount, uint8_t separator) {
  std::vector<Text> differences;
  if (image.title != title) differences.push_back("タイトル");
  if (image.itemCount != itemCount)
    differences.push_back("項目数 " + std::to_string(image.itemCount) + " と " + std::to_string(itemCount));
  if (image.separator != separator)
    differences.push_back("分離記号 " + ShownSeparator(image.separator) + " と " + ShownSeparator(separator));
  Text named;
  // The joiner goes before each entry but the first.
  for (size_t i = 0; i < differences.size(); ++i) named += (i ? "、" : "") + differences[i];
  return named;
}

bool SetFilesPresent(const Text& chosen) {
  // The answer file is looked for first, and the first one missing ends the check, so one message
  // at most appears.
  for (const Text& file : {ReplaceExtension(chosen, ".ANS"), ReplaceExtension(chosen, ".PTR")})
    if (!FileExists(file)) {
      // A merged disk keeps its records as NAME.BKQ and NAME.BKS: that is no lost file.
      if (FileExists(ReplaceExtension(chosen, ".BKQ")) || FileExists(ReplaceExtension(chosen, ".BKS")))
        ShowBriefly("ファイル " + chosen + " のデータは統合済みです。");
      else
        ReportError(kMsg3FileNotFound, 'W', file);
      return false;
    }
  return true;
}
