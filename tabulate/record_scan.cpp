#include "tabulate/record_scan.h"

#include "core/error_report.h"
#include "core/record_store.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "tabulate/tabulation_setup.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/screen.h"

ChainArray tabulationBuffer;

namespace {

void (*gObserver)(int, int32_t) = nullptr;
RecordView gRecord;   // the record in hand during a scan

void Stop() {
  CloseRecordStore();
  EndWorking(0);
}

}  // namespace

void SetScanObserver(void (*observer)(int, int32_t)) { gObserver = observer; }

std::string_view ScanItem(int item) { return gRecord.item[item]; }

void ReadItemValue(int item, Text& value) { value.assign(gRecord.item[item]); }

ScanEnd ScanRange(int progressItem, const std::function<void()>& step, int lastItem) {
  Text prefix = progressItem > 0 ? IntToText(progressItem, 0) + "-" : Text();
  auto showProgress = [&](int64_t id) { PutText(43, 12, (prefix + IntToText(id, 0) + RepeatChar(12, ' ')).substr(0, 14)); };
  int64_t lastShown = -1000;
  for (int64_t id = startId; id <= endId; ++id) {
    if (gObserver) gObserver(progressItem, static_cast<int32_t>(id));
    // Clock and progress are written a few times a second rather than for every
    // record: nobody reads faster, the screen is sent at most that often, and a
    // long scan spends its time on the records.
    int64_t now = NowMs();
    if (now - lastShown >= 50 || id == startId) {
      ShowClock();
      showProgress(id);
      RefreshScreen();
      lastShown = now;
    }
    if (EscPending()) {
      Stop();
      return kScanStopped;
    }
    int32_t length = 0;
    int status = 0;
    ReadRecordView(static_cast<int32_t>(id), gRecord, lastItem, length, status);
    if (status != kReadOk) {
      showProgress(id);  // the message names no record: the pop-up does
      ReportReadStatus(status);
      Stop();
      return kScanStopped;
    }
    step();
  }
  if (endId >= startId) showProgress(endId);
  return kScanComplete;
}

ScanEnd RecordScan(const std::function<void()>& step, bool& opened, int lastItem) {
  OpenRecordStore(opened);
  if (!opened) {
    // The store says nothing of its own here; without this the run would end
    // without a word.
    ReportError(kMsg9DataNotOpened, 'K', "");
    return kScanStopped;
  }
  ShowWorking();
  ScanEnd end = ScanRange(0, step, lastItem);
  if (end == kScanComplete) CloseRecordStore();
  return end;
}
