/*
 * Completes the typed names by finding the first dot after the last slash, and detects a clash
 * with the temporary file.
 */
#include "pagebind/help_names.h"

const char* const kRewrapFileName = "HELPTEMP.$$$";

namespace {

size_t FileNameStart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The first "." of the file name; a leading one (a hidden file's) does not start an
// extension.
size_t ExtensionDot(const std::string& path) {
  size_t start = FileNameStart(path);
  if (start >= path.size()) return std::string::npos;
  // The search skips the name's first character: ".notes" has no extension, while "a.b.txt" has
  // its dot at index 1 and is cut to "a".
  return path.find('.', start + 1);
}

}  // namespace

std::string CompleteHelpName(const std::string& textName, const std::string& helpName) {
  std::string name = helpName;
  if (name.empty()) {
    size_t dot = ExtensionDot(textName);
    name = dot == std::string::npos ? textName : textName.substr(0, dot);
  }
  if (ExtensionDot(name) == std::string::npos) name += ".HLP";
  return name;
}

bool IsRewrapFileName(const std::string& name) {
  std::string fileName = name.substr(FileNameStart(name));
  for (char& c : fileName)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return fileName == kRewrapFileName;
}
