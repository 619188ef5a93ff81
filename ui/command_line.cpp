/*
 * Splits parameters into pieces fetched by 1-based index; other indexes give empty text.
 */
#include "ui/command_line.h"

namespace {
std::vector<Text> gPieces;
}

void SetCommandLine(const std::vector<Text>& parameters) {
  gPieces.clear();
  for (const Text& p : parameters) {
    Text rest = p;
    // Searching from position 2 passes a leading slash: "/A/B" gives "/A", then "/B".
    for (int at; (at = FindFrom("/", rest, 2)) > 0;) {
      gPieces.push_back(rest.substr(0, at - 1));
      rest = rest.substr(at - 1);
    }
    gPieces.push_back(rest);
  }
}

Text ParamPiece(int index) {
  if (index < 1 || index > static_cast<int>(gPieces.size())) return {};
  return gPieces[index - 1];
}

int ParamPieceCount() { return static_cast<int>(gPieces.size()); }
