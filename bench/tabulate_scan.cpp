// tabulate_scan: how long the record scan of tabulation takes by itself, so that
// the timings of bench/tabulate_bench.sh can be split into what the record store
// costs and what the methods add.
//
//   tabulate_scan DIR STEM [CSV]   reads DIR/STEM.DSN and every record of STEM.ANS
//
// Prints the records read and the seconds of one pass over every record each way:
// ReadRecord into the record buffer's chains (what data entry, printing and the
// exchange jobs read through), ReadRecordView (what the tabulation scans read
// through), ReadRecordView of items 1 to 6 only (what a scan of item 6 reads), and
// ReadRecordView taking every item's bytes as a method would. With
// CSV, the items of every record are written there too, in RecordId order and
// separated by the design's separator (Shift-JIS as they are), for the tools the
// timings are compared with: they see exactly the records tavro tabulates,
// without the abandoned lines.
#include <time.h>

#include <cstdio>
#include <string>

#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/record_store.h"
#include "platform/dos_drives.h"
#include "platform/heap_arena.h"

namespace {

double Seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

enum class Way { kChains, kViews, kFirstSix, kViewValues };

RecordView gView;

// One pass over every record, the given way. bytes: the value bytes seen.
double Pass(Way way, size_t& bytes, std::FILE* csv) {
  double t0 = Seconds();
  bool opened;
  OpenRecordStore(opened);
  if (!opened) return -1;
  bytes = 0;
  for (int32_t id = 1; id <= recordCount; ++id) {
    int32_t length;
    int status;
    if (way == Way::kChains) ReadRecord(RecordBuffer, id, length, status);
    else if (way == Way::kFirstSix) ReadRecordView(id, gView, 6, length, status);
    else ReadRecordView(id, gView, length, status);
    if (status != 0) {
      std::fprintf(stderr, "record %d: status %d\n", id, status);
      break;
    }
    if (way != Way::kViewValues) continue;
    for (int i = 1; i <= Definition.itemCount; ++i) {
      std::string_view v = gView.item[i];
      bytes += v.size();
      if (csv) {
        if (i > 1) std::fputc(Definition.separator, csv);
        std::fwrite(v.data(), 1, v.size(), csv);
      }
    }
    if (csv) std::fputc('\n', csv);
  }
  CloseRecordStore();
  return Seconds() - t0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: tabulate_scan DIR STEM [CSV]\n");
    return 2;
  }
  InitDrives(argv[1]);
  HeapInit(0);
  Environment.targetPath = std::string("D:\\") + argv[2] + ".DSN";
  LoadDesign();
  if (Environment.targetPath.empty()) {
    std::fprintf(stderr, "tabulate_scan: cannot load %s/%s.DSN\n", argv[1], argv[2]);
    return 1;
  }
  CountRecords();
  ForgetChains(RecordBuffer);
  size_t bytes = 0;
  double chains = Pass(Way::kChains, bytes, nullptr);
  double views = Pass(Way::kViews, bytes, nullptr);
  double firstSix = Pass(Way::kFirstSix, bytes, nullptr);
  double withValues = Pass(Way::kViewValues, bytes, nullptr);
  if (argc == 4) {
    std::FILE* csv = std::fopen(argv[3], "wb");
    if (!csv || Pass(Way::kViewValues, bytes, csv) < 0 || std::fclose(csv) != 0) {
      std::fprintf(stderr, "tabulate_scan: cannot write %s\n", argv[3]);
      return 1;
    }
  }
  std::printf("records %d items %d\nReadRecord %.3f s\nReadRecordView %.3f s\nReadRecordView items 1-6 %.3f s\n"
              "ReadRecordView+values %.3f s (%zu value bytes)\n",
              recordCount, Definition.itemCount, chains, views, firstSix, withValues, bytes);
  return 0;
}
