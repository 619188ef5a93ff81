// The item list as the item-name editor holds it while it runs: copies of the
// names, rule lines and SourceItemMap, changed freely and put into the Definition
// only when the user decides. No screen here.
#pragma once
#include <cstdint>

#include "design/design_state.h"

struct ItemListCopy {
  ChainArray names;   // slots 1..512
  ChainArray rules;
  uint16_t source[kMaxItems + 1] = {};
  uint16_t origin[kMaxItems + 1] = {};   // the item each came from when the copy was made; 0 = new
};

// Copies items 1..512 of the Definition and SourceItemMap. False when the heap ran
// out (message not shown here); what was copied is freed again.
bool CopyItemList(ItemListCopy& copy);
// Gives back the heap the copy holds.
void FreeItemList(ItemListCopy& copy);

// Item `item` leaves the list: the items after it move up by one (names, rules and
// sources together); item 512 becomes empty with source 0.
void DeleteListItem(ItemListCopy& copy, int item);
// A new item at `item`: the items from there move down by one, the old item 512 is
// lost; the new item is named "･" with the default rule line and source 0. False
// when the heap had no room for the new item's texts (the list is unchanged).
bool InsertListItem(ItemListCopy& copy, int item);
// The number of the highest item with a name, 0 when none has one.
int HighestNamedItem(const ItemListCopy& copy);
// Puts the copy into the Definition: the item count, name width, items 1..count
// with their names, rules and sources; items above emptied with source 0; the
// design's value labels moved with their items (by origin). The
// chains change hands instead of being copied, so this cannot run out of memory;
// the copy is left holding the Definition's old texts, for FreeItemList.
void CommitItemList(ItemListCopy& copy);
