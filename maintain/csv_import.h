// Maintenance entry 5: the values of chosen items of a range of records replaced
// by the columns of a CSV file.
#pragma once
#include "maintain/exchange_items.h"

void ImportCsv(ExchangeFlags& flags);
