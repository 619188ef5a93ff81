// NAME.DSN: the questionnaire design, line by line (layout in design_format.h).
#pragma once

// Reads the file named by Environment.targetPath into the Definition and derives
// FileSet.answerPath and FileSet.pointerPath. A failure empties
// Environment.targetPath and Definition.title (callers test the path): a missing
// file silently, a file that does not follow the layout with message 8, a heap
// too small for the names and rules with message 13 ("... は扱えません。").
// A swap of the file set left half done is finished first.
void LoadDesign();
// Writes the Definition to Environment.targetPath, beside the old file and renamed
// over it. Message 4 (drive letter) when the drive has less room than the
// estimate, message 7 (path) when the write fails; the old file stays whole.
void SaveDesign(bool& success);
