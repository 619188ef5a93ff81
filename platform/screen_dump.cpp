/*
 * Renders the shared gScreen as UTF-8 text and appends it to a host file. AppendScreenDump takes
 * its rows from ScreenText, which decodes the cells on each call. The stored path is separate:
 * AppendScreenDump writes where its argument says.
 */
#include "platform/screen_dump.h"

#include <cstdio>

#include "platform/sjis.h"
#include "platform/text_screen.h"

namespace {
std::string gDumpPath;
}

std::string ScreenText(int row) {
  std::string out;
  if (row < 1 || row > kScreenMaxRows) return out;
  bool visible = row <= gScreen.lineMode;
  for (int x = 1; x <= kScreenCols; ++x) {
    int i = CellIndex(x, row);
    CellGlyph g = DecodeCell(gScreen.chars[i]);
    bool shown = visible && (gScreen.attrs[i] & kAttrShown);
    if (!shown || g.kind == CellGlyph::kBlank || g.kind == CellGlyph::kDoubleRight) {
      // A blanked left half takes the next cell with it and gives two spaces, keeping the columns.
      if (g.kind == CellGlyph::kDoubleLeft && x < kScreenCols) ++x, out += ' ';
      out += ' ';
      continue;
    }
    if (g.kind == CellGlyph::kSingle) {
      // Control codes become spaces; a raw 0x0A would split the row.
      char32_t u = g.sjisLead < 0x20 ? U' ' : sjis::SingleToUnicode(g.sjisLead);
      sjis::AppendUtf8(out, u ? u : U'?');
      continue;
    }
    // Left half: the character once; its right half is skipped when it is there.
    char32_t u = sjis::ToUnicode(g.sjisLead, g.sjisTrail);
    sjis::AppendUtf8(out, u ? u : U'?');
    if (x < kScreenCols && DecodeCell(gScreen.chars[i + 1]).kind == CellGlyph::kDoubleRight) ++x;
  }
  return out;
}

void AppendScreenDump(const std::string& hostPath) {
  if (hostPath.empty()) return;
  // Append mode keeps earlier dumps; a file that does not open is skipped silently.
  std::FILE* f = std::fopen(hostPath.c_str(), "ab");
  if (!f) return;
  for (int y = 1; y <= kScreenMaxRows; ++y) {
    std::string line = ScreenText(y);
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
  }
  std::fputs(std::string(80, '=').c_str(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

const std::string& ScreenDumpPath() { return gDumpPath; }
void SetScreenDumpPath(const std::string& hostPath) { gDumpPath = hostPath; }
