// Maintenance entry 6: chosen items of a range of records to a text file with
// the values divided by single blanks.
#pragma once
#include "maintain/exchange_items.h"

void ExportText(ExchangeFlags& flags);
