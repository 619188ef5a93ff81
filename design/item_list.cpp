#include "design/item_list.h"

#include <algorithm>
#include <utility>

#include "core/definition.h"
#include "core/rule_line.h"
#include "design/design_labels.h"

namespace {

void Empty(TextChain& chain) {
  bool ok;
  SetChainText(chain, "", ok);
}

}  // namespace

bool CopyItemList(ItemListCopy& copy) {
  bool ok = true;
  for (int i = 1; i <= kMaxItems && ok; ++i) {
    Text name = GetChainText(Definition.itemNames[i]);
    Text rule = GetChainText(Definition.itemRules[i]);
    SetChainText(copy.names[i], name, ok);
    if (ok) SetChainText(copy.rules[i], rule, ok);
    copy.source[i] = SourceItemMap[i];
    copy.origin[i] = static_cast<uint16_t>(i);
  }
  if (!ok) FreeItemList(copy);
  return ok;
}

void FreeItemList(ItemListCopy& copy) {
  FreeChains(copy.names);
  FreeChains(copy.rules);
  // A chain the full heap could not give back is dropped all the same: the
  // heap of the main-menu cycle takes it back at the end.
  ForgetChains(copy.names);
  ForgetChains(copy.rules);
}

void DeleteListItem(ItemListCopy& copy, int item) {
  if (item < 1 || item > kMaxItems) return;
  Empty(copy.names[item]);
  Empty(copy.rules[item]);
  ChainChunk* name = copy.names[item].head;
  ChainChunk* rule = copy.rules[item].head;
  for (int i = item; i < kMaxItems; ++i) {
    copy.names[i] = copy.names[i + 1];
    copy.rules[i] = copy.rules[i + 1];
    copy.source[i] = copy.source[i + 1];
    copy.origin[i] = copy.origin[i + 1];
  }
  // Whatever the full heap could not take back stays with the slot that empties.
  copy.names[kMaxItems].head = name;
  copy.rules[kMaxItems].head = rule;
  Empty(copy.names[kMaxItems]);
  Empty(copy.rules[kMaxItems]);
  copy.source[kMaxItems] = 0;
  copy.origin[kMaxItems] = 0;
}

bool InsertListItem(ItemListCopy& copy, int item) {
  if (item < 1 || item > kMaxItems) return false;
  const Text name = "\xA5";
  const Text rule = DefaultRuleLine(false);
  // The new item's texts are made before anything moves, so a full heap leaves
  // the list as it was.
  TextChain newName, newRule;
  bool ok = true;
  SetChainText(newName, name, ok);
  if (ok) SetChainText(newRule, rule, ok);
  if (!ok) {
    Empty(newName);
    return false;
  }
  Empty(copy.names[kMaxItems]);
  Empty(copy.rules[kMaxItems]);
  for (int i = kMaxItems; i > item; --i) {
    copy.names[i] = copy.names[i - 1];
    copy.rules[i] = copy.rules[i - 1];
    copy.source[i] = copy.source[i - 1];
    copy.origin[i] = copy.origin[i - 1];
  }
  copy.names[item] = newName;
  copy.rules[item] = newRule;
  copy.source[item] = 0;
  copy.origin[item] = 0;
  return true;
}

int HighestNamedItem(const ItemListCopy& copy) {
  for (int i = kMaxItems; i >= 1; --i)
    if (copy.names[i].head) return i;
  return 0;
}

void CommitItemList(ItemListCopy& copy) {
  const int count = HighestNamedItem(copy);
  size_t width = 0;
  for (int i = 1; i <= count; ++i) width = std::max(width, GetChainText(copy.names[i]).size());
  designLabels = MapValueLabels(designLabels, copy.origin, count);
  Definition.itemCount = static_cast<int16_t>(count);
  Definition.nameWidth = static_cast<uint8_t>(count == 0 ? 0 : width + 1);
  for (int i = 1; i <= kMaxItems; ++i) {
    if (i <= count) {
      std::swap(Definition.itemNames[i], copy.names[i]);
      std::swap(Definition.itemRules[i], copy.rules[i]);
      SourceItemMap[i] = copy.source[i];
    } else {
      // Nothing stays above the count: the copy's texts there go (one that a full
      // heap cannot take back is left to the release of the main-menu cycle), and
      // the copy takes the Definition's texts, to be freed with it.
      Empty(copy.names[i]);
      Empty(copy.rules[i]);
      copy.names[i].head = nullptr;
      copy.rules[i].head = nullptr;
      std::swap(Definition.itemNames[i], copy.names[i]);
      std::swap(Definition.itemRules[i], copy.rules[i]);
      SourceItemMap[i] = 0;
    }
  }
}
