/*
 * Turns a finished comparison into a text listing and a CSV, built side by side and handed piece
 * by piece to two sinks. WriteVerifyResults fixes the order of the blocks: summary, rates per
 * item, differences, unpaired records. The differences are visited again through the record store,
 * so that block alone can fail or be stopped; the others need only what the comparison holds.
 * WriteVerifyFiles supplies sinks that fill two working files and puts these in place after both
 * are finished, so a failure until then leaves earlier results untouched.
 */
#include "maintain/verify_listing.h"

#include <algorithm>
#include <cstdio>

#include "core/text_file.h"
#include "maintain/buffered_files.h"
#include "maintain/csv_format.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"

namespace {

constexpr char kEnd[] = "\r\n";
// The last line of a block has its own kEnd already, so these two line ends show as two empty
// lines.
constexpr char kBlockEnd[] = "\r\n\r\n";

// Widths are in bytes: a full-width Shift-JIS character takes two bytes and two columns, so the
// columns line up. Text that is already wide enough comes back whole, not cut.
Text Padded(const Text& text, size_t width) { return text.size() < width ? text + Text(width - text.size(), ' ') : text; }

Text RightAligned(const Text& text, size_t width) {
  return text.size() < width ? Text(width - text.size(), ' ') + text : text;
}

Text Quoted(const Text& text) {
  std::string field;
  AppendCsvValue(field, text, true);
  return field;
}

// A RecordId column, "-" for the set the record is not in.
Text IdColumn(int32_t id, size_t width) { return RightAligned(id > 0 ? IntToText(id, 0) : "-", width); }

Text ReasonText(VerifyUnpairedReason r) {
  switch (r) {
    case kOnlyInTarget: return "対象だけ";
    case kOnlyInSecond: return "２回目だけ";
    case kKeyTwiceInTarget: return "番号が対象で重複";
    case kKeyTwiceInSecond: return "番号が２回目で重複";
    case kKeyEmpty: return "番号が空";
  }
  return {};
}

// The header of the ID columns: "ID(対象)" is 8 bytes, "ID(２回目)" 10.
constexpr size_t kTargetIdWidth = 8, kSecondIdWidth = 10;
// 8 + 2 + 10 + 2 = 22 bytes, the same layout as IdColumns; Unpaired also measures its key column
// from this size.
const Text kIdHeads = "ID(対象)  ID(２回目)  ";

Text IdColumns(int32_t targetId, int32_t secondId) {
  return IdColumn(targetId, kTargetIdWidth) + "  " + IdColumn(secondId, kSecondIdWidth) + "  ";
}

struct Counts {
  int32_t onlyTarget = 0, onlySecond = 0, twice = 0, empty = 0;
};

// A key that occurs twice is counted in one number, whichever set it was found in.
Counts CountUnpaired(const VerifyComparison& c) {
  Counts n;
  for (const VerifyUnpaired& u : c.unpaired) {
    switch (u.reason) {
      case kOnlyInTarget: ++n.onlyTarget; break;
      case kOnlyInSecond: ++n.onlySecond; break;
      case kKeyTwiceInTarget:
      case kKeyTwiceInSecond: ++n.twice; break;
      case kKeyEmpty: ++n.empty; break;
    }
  }
  return n;
}

void Summary(const VerifyComparison& c, const VerifyListingNames& names, const VerifySink& txt,
             const VerifySink& csv) {
  const Text pairing =
      c.keyItem > 0 ? "項目 " + IntToText(c.keyItem, 0) + ")" + names.names[static_cast<size_t>(c.keyItem)] + " の値"
                    : Text("ＩＤ番号順");
  const Counts n = CountUnpaired(c);
  // One table of rows feeds both outputs, so the listing and the CSV show the same counts in the
  // same order.
  std::vector<std::pair<Text, int64_t>> rows = {{"照合した件数", c.compared},
                                                {"違いのある件数", c.differingRecords},
                                                {"違いのある項目数", c.differingItems},
                                                {"対象だけの件数", n.onlyTarget},
                                                {"２回目だけの件数", n.onlySecond}};
  // Pairing by RecordId has no key values, so these two rows appear only with a key item.
  if (c.keyItem > 0) {
    rows.push_back({"番号が重複した件数", n.twice});
    rows.push_back({"番号が空の件数", n.empty});
  }
  std::string t = "照合：二重入力 / 対象 = " + names.targetPath + kEnd + "２回目 = " + names.secondPath + kEnd +
                  "対応 = " + pairing + kEnd;
  std::string v = Quoted("照合：二重入力") + kEnd + Quoted("対象") + "," + Quoted(names.targetPath) + kEnd +
                  Quoted("２回目") + "," + Quoted(names.secondPath) + kEnd + Quoted("対応") + "," + Quoted(pairing) +
                  kEnd;
  for (const auto& [label, count] : rows) {
    // The longest label, nine full-width characters, takes 18 bytes; 20 still leaves two blanks
    // before the count.
    t += Padded(label, 20) + IntToText(count, 0) + kEnd;
    v += Quoted(label) + "," + IntToText(count, 0) + kEnd;
  }
  txt(t + kBlockEnd);
  csv(v + kBlockEnd);
}

void Rates(const VerifyComparison& c, const VerifyListingNames& names, const VerifySink& txt, const VerifySink& csv) {
  // The column starts at 4 bytes, the size of its heading, and grows to the longest label.
  size_t width = 4;
  for (int i = 1; i <= c.itemCount; ++i) width = std::max(width, names.labels[static_cast<size_t>(i)].size());
  std::string t = Text("照合：項目ごとの違い") + kEnd + Padded("項目", width) + RightAligned("違い", 8) +
                  RightAligned("率", 8) + kEnd;
  std::string v = Quoted("照合：項目ごとの違い") + kEnd + Quoted("項目") + "," + Quoted("項目名") + "," +
                  Quoted("違い") + "," + Quoted("率(%)") + kEnd;
  for (int i = 1; i <= c.itemCount; ++i) {
    const int64_t count = c.perItem[static_cast<size_t>(i)];
    const Text rate = VerifyRateText(count, c.compared);
    t += Padded(names.labels[static_cast<size_t>(i)], width) + RightAligned(IntToText(count, 0), 8) +
         RightAligned(rate, 8) + kEnd;
    // The CSV rate loses its percent sign, "25.0%" becoming 25.0, so that it is a plain number;
    // the heading carries the unit.
    v += IntToText(i, 0) + "," + Quoted(names.names[static_cast<size_t>(i)]) + "," + IntToText(count, 0) + "," +
         rate.substr(0, rate.size() - 1) + kEnd;
  }
  txt(t + kBlockEnd);
  csv(v + kBlockEnd);
}

int Differences(const VerifyComparison& c, const VerifyListingNames& names, const VerifySink& txt,
                const VerifySink& csv, const VerifyProgress& progress) {
  txt(Text("照合：違いの一覧") + kEnd + kIdHeads + "項目 / 対象の値 / ２回目の値" + kEnd);
  csv(Quoted("照合：違いの一覧") + kEnd + Quoted("ID(対象)") + "," + Quoted("ID(２回目)") + "," + Quoted("項目") + "," +
      Quoted("項目名") + "," + Quoted("対象の値") + "," + Quoted("２回目の値") + kEnd);
  std::string t, v;
  int status = VisitDifferences(c, [&](const VerifyDifference& d) {
    // The values are views valid only during this call, so they are copied before the lines are
    // built.
    const Text target(d.targetValue), second(d.secondValue);
    t = IdColumns(d.targetId, d.secondId) + names.labels[static_cast<size_t>(d.item)] + "「" + target + "」「" +
        second + "」" + kEnd;
    v = IntToText(d.targetId, 0) + "," + IntToText(d.secondId, 0) + "," + IntToText(d.item, 0) + "," +
        Quoted(names.names[static_cast<size_t>(d.item)]) + "," + Quoted(target) + "," + Quoted(second) + kEnd;
    txt(t);
    csv(v);
  }, progress);
  if (c.differing.empty()) txt(Text("なし") + kEnd);
  txt(kBlockEnd);
  csv(kBlockEnd);
  // The block is closed even when the visit broke off; the status tells the caller that the list
  // is incomplete.
  return status;
}

void Unpaired(const VerifyComparison& c, const VerifySink& txt, const VerifySink& csv) {
  // The heading takes 4 bytes and 14 blanks, 18 in all, which is the size of the longest reason.
  // The key therefore starts at byte 22 + 18 = 40 here and in the lines below.
  std::string t = Text("照合：対応のないデータ") + kEnd + kIdHeads + "理由" + (c.keyItem > 0 ? "              番号" : "") +
                  kEnd;
  std::string v = Quoted("照合：対応のないデータ") + kEnd + Quoted("ID(対象)") + "," + Quoted("ID(２回目)") + "," +
                  Quoted("理由") + "," + Quoted("番号") + kEnd;
  for (const VerifyUnpaired& u : c.unpaired) {
    // 0 stands for the set the record is not in: a "-" in the listing, an empty field in the CSV.
    const int32_t targetId = u.inTarget ? u.id : 0, secondId = u.inTarget ? 0 : u.id;
    Text line = IdColumns(targetId, secondId) + ReasonText(u.reason);
    if (c.keyItem > 0) line = Padded(line, kIdHeads.size() + 18) + "「" + u.key + "」";
    t += line + kEnd;
    v += (targetId ? IntToText(targetId, 0) : Text()) + "," + (secondId ? IntToText(secondId, 0) : Text()) + "," +
         Quoted(ReasonText(u.reason)) + "," + Quoted(u.key) + kEnd;
  }
  if (c.unpaired.empty()) t += Text("なし") + kEnd;
  txt(t + kBlockEnd);
  csv(v + kBlockEnd);
}

}  // namespace

Text VerifyRateText(int64_t count, int32_t compared) {
  char buf[32];
  // 1 of 3 pairs gives "33.3%"; with no pairs compared the result is "0.0%" rather than a division
  // by zero.
  std::snprintf(buf, sizeof buf, "%.1f%%", compared > 0 ? 100.0 * static_cast<double>(count) / compared : 0.0);
  return buf;
}

int WriteVerifyResults(const VerifyComparison& c, const VerifyListingNames& names, const VerifySink& txt,
                       const VerifySink& csv, const VerifyProgress& progress) {
  auto none = [](const std::string&) {};
  // Calling an empty std::function throws, so an absent sink is replaced by one that does nothing.
  // The reference keeps the chosen temporary alive until the function returns.
  const VerifySink& t = txt ? txt : VerifySink(none);
  const VerifySink& v = csv ? csv : VerifySink(none);
  Summary(c, names, t, v);
  Rates(c, names, t, v);
  int status = Differences(c, names, t, v, progress);
  if (status != 0) return status;
  Unpaired(c, t, v);
  return 0;
}

VerifyFilesOutcome WriteVerifyFiles(const VerifyComparison& c, const VerifyListingNames& names, const Text& txtPath,
                                    const Text& csvPath, const VerifySink& alsoTxt, const VerifyProgress& progress) {
  VerifyFilesOutcome out;
  struct Output {
    Text path, working;
    ByteWriter writer;
  };
  Output files[2];
  files[0].path = txtPath;
  files[1].path = csvPath;
  const char* const working[2] = {".$$T", ".$$V"};
  auto abandon = [&files] {
    for (Output& f : files) {
      if (f.path.empty()) continue;
      f.writer.Abandon();
      DosDeleteFile(f.working);
    }
  };
  // Both working files are made before any output, so one that cannot be created is reported
  // before the target is read again.
  for (int k = 0; k < 2; ++k) {
    Output& f = files[k];
    if (f.path.empty()) continue;
    f.working = SiblingPath(f.path, working[k]);
    if (f.writer.Create(f.working) != 0) {
      abandon();
      out.end = kVerifyFileNotCreated;
      out.path = f.path;
      return out;
    }
  }
  // Write results are not looked at here; the writer's error is checked once the whole listing has
  // gone through.
  auto txt = [&](const std::string& bytes) {
    if (!files[0].path.empty()) files[0].writer.Write(bytes);
    if (alsoTxt) alsoTxt(bytes);
  };
  auto csv = [&](const std::string& bytes) {
    if (!files[1].path.empty()) files[1].writer.Write(bytes);
  };
  if (int status = WriteVerifyResults(c, names, txt, csv, progress)) {
    abandon();
    out.end = status == kVerifyVisitStopped ? kVerifyFilesStopped : kVerifyRecordUnreadable;
    out.status = status;
    return out;
  }
  // Both files must finish before either replaces an earlier result, so an error in the CSV also
  // holds back the listing.
  for (Output& f : files) {
    if (f.path.empty()) continue;
    if (f.writer.error != 0 || f.writer.Finish() != 0) {
      abandon();
      out.end = kVerifyFileWriteError;
      out.path = f.path;
      return out;
    }
  }
  for (Output& f : files) {
    if (f.path.empty()) continue;
    if (DosReplaceFile(f.working, f.path) != 0) {
      DosDeleteFile(f.working);
      out.end = kVerifyFileWriteError;
      out.path = f.path;
      return out;
    }
  }
  return out;
}
