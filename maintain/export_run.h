// An export of chosen items of a range of records to a file of one of the
// formats, without any screen: what the export for other software (maintenance
// entry 7) and the batch command `tavro export` run. The record store must be
// open; the file is written under a working name beside its target and takes the
// target's place only when it is complete.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/record_store.h"
#include "core/value_labels.h"
#include "maintain/exchange_formats.h"

struct ExportPlan {
  ExportFormat format = kExportCsvUtf8;
  Text path;                       // the file to make (DOS path)
  std::vector<int> items;          // in item order
  int32_t first = 1, last = 0;     // the records
  std::vector<bool> textType;      // kExportCsv, by item: quoted whatever it holds
  Text placeholder = "*";          // kExportText: what stands for an empty value
  const ValueLabels* labels = nullptr;  // the design's NAME.LBL; null without one
  Text title;                      // the design's title (the statistics files' label)
};

enum ExportEnd {
  kExportComplete,
  kExportStopped,        // the progress asked to stop (ESC)
  kExportReadFailed,     // a record could not be read: status
  kExportWriteFailed,    // the file could not be made or written: dosError
  kExportTooManyRecords, // more records than a worksheet holds
  kExportLibraryFailed,  // the library of the format refused: detail
};
struct ExportResult {
  ExportEnd end = kExportComplete;
  int status = 0;
  int dosError = 0;
  std::string detail;    // the library's message (ASCII)
};

// The pass (1: measuring the items, 2: writing) and the RecordId in hand, a few
// times a second and at the end; false stops the export.
using ExportProgress = std::function<bool(int pass, int32_t id)>;

// Whether the format needs the measuring pass (the types and widths of the items
// decide its layout).
bool MeasuresItems(ExportFormat format);
ExportResult RunExport(const ExportPlan& plan, const ExportProgress& progress);

// The worksheet's rows: a header row and at most this many records.
constexpr int32_t kWorksheetRecords = 1048575;

// For the writers of the formats: the records of the plan's range in order, row()
// given each one's items (view.item[i], i = the item number); false (and the
// result says why) when a record could not be read or the progress asked to stop.
bool PassRecords(const ExportPlan& plan, int pass, const ExportProgress& progress,
                 const std::function<bool(const RecordView&)>& row, ExportResult& result);

// The working file of a writer beside the plan's target, and its end: the file
// finished and put in the target's place when the writing went through (the
// result says why not), else removed.
struct ByteWriter;
Text WorkingFileOf(const ExportPlan& plan);
void EndWorkingFile(ByteWriter& out, const ExportPlan& plan, bool written, ExportResult& result);

// The writers of the formats that a library makes (xlsx_export.cpp,
// stat_export.cpp), given what the measuring pass found of each item.
ExportResult WriteXlsxExport(const ExportPlan& plan, const std::vector<ItemProfile>& profiles,
                             const ExportProgress& progress);
ExportResult WriteStatExport(const ExportPlan& plan, const std::vector<ItemProfile>& profiles,
                             const ExportProgress& progress);
