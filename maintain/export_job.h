// The frame the CSV and text exports share: the file question, the range, and
// the run that writes one line per record.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/record_store.h"
#include "maintain/exchange_items.h"
#include "ui/text_ops.h"

// Rows 7 and 9 of the job window and the checks of the path (drive, directory,
// an existing file to overwrite). path: the proposal in, the full path out.
// False when the job ends.
bool AskExportPath(const Text& heading, const Text& label, int fieldX, Text& path);
// Row 11: the range, 1 to recordCount proposed. False when the job ends (ESC, or a
// range outside 1..recordCount, which is said for one second).
bool AskExportRange(int32_t& first, int32_t& last);
// The choice of the items to export (ChooseExchangeItems in mode): the last item
// chosen, or 0 when the job ends, by ESC or because no item was chosen (row 15
// says so for one second).
int ChooseExportItems(int mode, ExchangeFlags& flags);

// Opens the record store and writes one line per record of the range; line()
// builds it from the record as its line holds it (a view of items 1..lastItem:
// no copy of the items into the record buffer, which stays empty). The lines go
// to a working file beside the target, which takes the target's place only when
// every record was written, so a stopped run leaves the old file (or none)
// rather than a cut one. Reports what stopped the run. opened: the record store
// could be opened (when it could not, the job ends without a message and nothing
// was shown). The working pop-up and the record store stay open for the caller,
// who ends both (FinishExport).
bool WriteExportViews(const Text& path, int32_t first, int32_t last, int lastItem,
                      const std::function<void(const RecordView&, std::string&)>& line, bool& opened);
void FinishExport();

// An export of the maintenance menu from its start: its help page, the target's
// design and records, the job window around run.
void RunExportJob(ExchangeFlags& flags, void (*run)(ExchangeFlags&));
