// Maintenance entry 4: chosen items of a range of records to a CSV file.
#pragma once
#include "maintain/exchange_items.h"

void ExportCsv(ExchangeFlags& flags);
