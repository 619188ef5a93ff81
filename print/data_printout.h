// The data printout: the answers of a range of records, the items side by side
// in blocks as wide as the printer.
#pragma once

void PrintData();
