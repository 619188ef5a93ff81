#include "maintain/split_dialogue.h"

#include "maintain/exchange_dialogue.h"
#include "maintain/split_files.h"
#include "platform/dos_drives.h"
#include "platform/dos_paths.h"
#include "ui/menus.h"
#include "ui/screen.h"

Text LastDriveLetter() { return Text(1, static_cast<char>('A' + LastDrive() - 1)); }

Text DriveRoot(char drive) { return Text(1, drive) + ":\\"; }

bool SameFolderAs(char drive, const Text& path) {
  if (DriveHostDir(drive).empty()) return false;
  const Text full = FullPath(path);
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
    if (refused(letter)) {
      char mode = 'W';
      AskKey(refusal, mode);
      continue;
    }
    if (letter < 'A' || letter > last) continue;
    PutText(6 + static_cast<int>(question.size()), y, Text(1, letter));
    drive = letter;
    return true;
  }
}
