// Maintenance entry 7: chosen items of a range of records to a file that today's
// tools open: CSV UTF-8, an Excel workbook, SPSS or Stata.
#pragma once
#include "maintain/exchange_items.h"

void ExportForOtherSoftware(ExchangeFlags& flags);
