/*
 * Builds an item's padded label, the one-argument form passing the loaded Definition's name and
 * width to the other.
 */
#include "entry/item_label.h"

#include "core/definition.h"

Text ItemLabel(int item) { return ItemLabel(item, GetChainText(Definition.itemNames[item]), Definition.nameWidth); }

Text ItemLabel(int item, const Text& name, int nameWidth) {
  Text label = IntToText(item, 4) + "] " + name;
  // A name longer than nameWidth stays whole and widens the label; the test keeps the unsigned
  // subtraction from wrapping.
  if (name.size() < static_cast<size_t>(nameWidth)) label += Text(static_cast<size_t>(nameWidth) - name.size(), '\xA5');
  return label + " ";
}
