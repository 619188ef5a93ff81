// The second page of the environment settings: what the tabulation results show
// beyond the counts (percentages, chi-square, value labels), kept as keys of the
// settings file the program read. Saving the page rewrites only these keys there
// and keeps every other line as it was.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "ui/settings.h"

// One key of the page. Exactly one of flag and text is set: an on/off key, or a
// text; a text with `letters` takes only those letters (CROSSPCT=RCT), one without
// is typed freely.
struct ResultOption {
  const char* key;       // as the settings file has it
  const char* caption;   // the page's entry (the page lines the values up)
  const char* hint;      // after the value
  bool InstallSettingsRecord::*flag;
  Text InstallSettingsRecord::*text;
  const char* letters;
};
const std::vector<ResultOption>& ResultOptions();

// The value of an option as the settings file writes it.
Text OptionValue(const InstallSettingsRecord& s, const ResultOption& o);

// The settings file's text with every line of the given keys set to its new value
// (the line's comment kept) and the keys it did not have added before the
// child-menu section (or at the end). Comment lines, the lines of the child-menu
// section (between two lines equal to marker) and every other line stay byte for
// byte. A line belongs to a key as the reader takes it: upper-cased and trimmed,
// it begins with the key and holds "=".
std::string RewriteSettingsText(const std::string& text, const std::vector<std::pair<Text, Text>>& values,
                                const Text& marker);

// The file the page saves to: the settings file that was read, else TAVSET.INI in
// the program's home folder.
Text ResultOptionsFile();

// The window in which both pages of the environment settings edit an entry
// (columns 10 to 69, rows 10 to 12), opened and closed.
void OpenSettingsEditWindow();
void CloseSettingsEditWindow();

// The page (helpPage 90); returns to the first page on ESC (nothing saved) and
// after saving with M, f･10 or SHIFT+RETURN. ROLL DOWN returns as ESC does.
void ResultOptionsPage();
