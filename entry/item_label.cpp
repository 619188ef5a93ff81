#include "entry/item_label.h"

#include "core/definition.h"

Text ItemLabel(int item) {
  Text name = GetChainText(Definition.itemNames[item]);
  Text label = IntToText(item, 4) + "] " + name;
  if (name.size() < Definition.nameWidth) label += Text(Definition.nameWidth - name.size(), '\xA5');
  return label + " ";
}
