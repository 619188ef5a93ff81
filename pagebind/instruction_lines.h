// The note that heads every help file: it tells whoever opens the file in an editor
// how help texts are written and that the numbers above it and the "@" fills were
// made by pagebind. Each line is exactly kInstructionLineBytes bytes of Shift-JIS.
#pragma once

constexpr int kInstructionLineCount = 30;
constexpr int kInstructionLineBytes = 60;

extern const char* const kInstructionLines[kInstructionLineCount];
