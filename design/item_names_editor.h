// The item-name editor of both design menus: names of items 1..512, with items
// deleted and inserted, on copies that ESC drops.
#pragma once

void EditItemNames();
