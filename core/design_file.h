// NAME.DSN: the questionnaire design, line by line.
#pragma once

// Reads the file named by Environment.targetPath into the Definition and derives
// FileSet.answerPath and FileSet.pointerPath. A failure empties
// Environment.targetPath and Definition.title (callers test the path).
void LoadDesign();
// Writes the Definition to Environment.targetPath.
void SaveDesign(bool& success);
