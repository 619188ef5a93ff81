// The result of a comparison of two keyings, without any screen: the listing
// (Shift-JIS, CR LF, in blocks as RESULT.TXT has them, each followed by two empty
// lines) and the same in CSV (as RESULT.CSV). Blocks:
//   the sets, the pairing and the counts;
//   the difference rate of each item (so a supervisor sees which question is
//   keyed badly);
//   the differences: RecordId in each set, item, value in the target and in the
//   second set;
//   the records that were not paired, and why.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "maintain/verify_compare.h"

struct VerifyListingNames {
  Text targetPath, secondPath;
  std::vector<Text> labels;   // [1..itemCount]: the item labels as entry shows them
  std::vector<Text> names;    // [1..itemCount]: the item names
};

// The rate of a count among the pairs compared, with one decimal: "25.0%".
Text VerifyRateText(int64_t count, int32_t compared);

// Writes the listing to txt and the CSV to csv, piece by piece (either may be
// empty). 0, or what VisitDifferences gave for the list of differences (a record
// of the target that could not be read again, or a stop asked for by progress):
// the output then ends there.
using VerifySink = std::function<void(const std::string&)>;
using VerifyProgress = std::function<bool(int64_t, int64_t)>;
int WriteVerifyResults(const VerifyComparison& c, const VerifyListingNames& names, const VerifySink& txt,
                       const VerifySink& csv, const VerifyProgress& progress = nullptr);

// The listing and the CSV written to files (either path may be empty), each
// under a working name beside it (.$$T, .$$V) and put in place only when the
// whole of both is written; alsoTxt gets the listing too (may be empty).
enum VerifyFilesEnd {
  kVerifyFilesWritten = 0,
  kVerifyFileNotCreated,    // path: the file that could not be made
  kVerifyFileWriteError,    // path: the file whose writing failed
  kVerifyRecordUnreadable,  // status: of a record of the target read again
  kVerifyFilesStopped,      // progress said stop
};
struct VerifyFilesOutcome {
  VerifyFilesEnd end = kVerifyFilesWritten;
  int status = 0;
  Text path;
};
VerifyFilesOutcome WriteVerifyFiles(const VerifyComparison& c, const VerifyListingNames& names, const Text& txtPath,
                                    const Text& csvPath, const VerifySink& alsoTxt,
                                    const VerifyProgress& progress = nullptr);
