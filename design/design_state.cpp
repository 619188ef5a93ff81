#include "design/design_state.h"

#include <algorithm>

#include "core/definition.h"
#include "core/error_report.h"
#include "core/rule_line.h"
#include "design/design_labels.h"
#include "platform/heap_arena.h"
#include "ui/input_field.h"
#include "ui/panels.h"
#include "ui/window_stack.h"

Text designBaseName;
uint16_t SourceItemMap[kMaxItems + 1];

namespace {

// The heap bytes SetChainText needs to store the text in a chain that holds
// nothing yet (it refuses with fewer than one chunk free, even for "").
size_t ChainCost(const Text& text) {
  size_t chunks = text.empty() ? 1 : (std::min<size_t>(text.size(), 255) + kChunkBytes - 1) / kChunkBytes;
  return chunks * kChunkCost;
}

}  // namespace

void ResetDesign() {
  // Every rule line is stored anew; names and rules already held give their
  // chunks back first, so only what is missing counts.
  size_t needed = kChunkCost;
  for (int i = 1; i <= kMaxItems; ++i)
    if (!Definition.itemRules[i].head) needed += ChainCost(DefaultRuleLine(false));
  if (HeapFreeBytes() < needed) {
    ReportError(kMsg13NoMemory, 'K', "");
    return;
  }
  bool ok = true;
  for (int i = 1; i <= kMaxItems && ok; ++i) {
    SetChainText(Definition.itemNames[i], "", ok);
    if (ok) SetChainText(Definition.itemRules[i], DefaultRuleLine(i == 1), ok);
    SourceItemMap[i] = static_cast<uint16_t>(i);
  }
  if (!ok) ReportError(kMsg13NoMemory, 'K', "");
  SourceItemMap[0] = 0;
  designBaseName.clear();
  ForgetDesignLabels();
  Definition.title.clear();
  Definition.backupName.clear();
  Definition.lastCsvExchange.clear();
  Definition.itemCount = 0;
  Definition.nameWidth = 0;
  Definition.entryRows = 25;
}

void OpenDesignWindow(int x1, int y1, int x2, int y2, const Text& title) {
  SaveRect(x1, y1, x2, y2);
  OpenWindow(x1, y1, x2, y2, title, "", 1);
  PushPanel(x1, y1, x2, y2);
}

void CloseDesignWindow() {
  PopPanel();
  RepaintPanels();
  RestoreRect();
}

Text DesignField(int x, int y, const Text& initial, int maxLen, int cursorPos, const Text& exitKeys, Text& keys) {
  const int room = std::min(maxLen, 81 - x);
  const Text shown = Trim(CutText(initial, static_cast<size_t>(room < 0 ? 0 : room)), true);
  Text typed = InputField(x, y, initial, maxLen, cursorPos, exitKeys, keys);
  return typed == shown && initial.size() > shown.size() && Trim(initial, true) != shown ? initial : typed;
}
