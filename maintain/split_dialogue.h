// The screen pieces distribution and merge share.
#pragma once
#include <functional>

#include "core/design_format.h"
#include "ui/text_ops.h"

// The question at column 6 of row y, one key read after it and upper-cased, until
// a letter from A to the last drive comes that refused() does not refuse (each
// refusal shows its message for a second). The letter is shown. False on ESC.
bool AskDriveLetter(int y, const Text& question, const std::function<bool(char)>& refused, const Text& refusal,
                    char& drive);
// The drive letters from A: the question's "(A～X) " ends with the last one.
Text LastDriveLetter();
// The root of a drive: B gives B:\.
Text DriveRoot(char drive);
// True when the drive's folder is the folder of the path's drive or the folder
// the path names: two letters can be mapped onto one folder.
bool SameFolderAs(char drive, const Text& path);

// The design of a set chosen on a disk (a split-input disk, the second keying of
// a comparison) read for its structure; message 8 when it cannot be.
bool ReadChosenDesign(const Text& chosen, DesignImage& image);
// What keeps the chosen design from having the structure of the target (title,
// item count and separator given): "タイトル", "項目数 n と m", "分離記号 [x] と
// [y]", joined by "、"; empty when none.
Text StructureDifferences(const DesignImage& chosen, const Text& title, int itemCount, uint8_t separator);
// The same against the loaded Definition.
Text StructureDifferences(const DesignImage& chosen);
// True when the chosen set's NAME.ANS and NAME.PTR are there; otherwise says why
// (its records merged already, or message 3 for the missing file).
bool SetFilesPresent(const Text& chosen);
