// Excel workbooks (.xlsx) through libxlsxwriter, for the exports and the results
// workbook. The library writes a file by its host path: the DOS layer makes it
// empty under a working name beside the target, the library writes it there, and
// it takes the target's place only when the library has finished it, so a failure
// or a crash never leaves half a workbook at the target's name.
#pragma once
#include <xlsxwriter.h>

#include <string>
#include <vector>

#include "ui/text_ops.h"

struct WorkbookFile {
  Text target;                     // DOS path of the workbook to make
  Text working;                    // the working name beside it
  std::string hostPath;
  lxw_workbook* book = nullptr;
  lxw_format* bold = nullptr;      // the header rows
  std::vector<std::string> sheets; // the names given so far
};

// Opens a new workbook for the target; streaming: the rows of each sheet are
// written in order and do not stay in memory (the export of a million records);
// huge: a sheet may pass 4 GiB (the ZIP64 extensions, which every current reader
// takes). 0 or the DOS error code of the working file (-1: the library refused).
int OpenWorkbook(const Text& target, const Text& workingExtension, bool streaming, bool huge, WorkbookFile& w);
// A sheet named after the text (UTF-8): the characters Excel refuses in a sheet
// name become "_", the name is cut to 31 characters and made unique with a number.
lxw_worksheet* AddSheet(WorkbookFile& w, const std::string& name);
// Writes the workbook and puts it in the target's place. 0; the DOS error code;
// or -1 with the library's message in detail.
int CloseWorkbook(WorkbookFile& w, std::string& detail);
// Gives the workbook up: nothing stays of it.
void AbandonWorkbook(WorkbookFile& w);

// Excel's column width for a text of that many Shift-JIS bytes (the cells it
// takes on the screen), with a little room, at most 60.
double ColumnWidthFor(size_t columns);
