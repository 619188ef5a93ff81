#include "app/drivers.h"

// Entries whose screens are not built yet return to the menu at once.
void RunDriver(int selection) {
  switch (selection) {
    default: break;
  }
}
