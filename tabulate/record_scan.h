// The scan over the records startId..endId that feeds every tabulation method:
// the ESC poll, the progress text and the messages of a record that cannot be read.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/text_chain.h"

// The record buffer of tabulation: its own, so that nothing else's record in hand
// is touched. Each method forgets it before its scan and frees it at the end.
// The scans themselves read each record as a view of its line (ReadRecordView)
// and leave the buffer alone: a method looks at the values only while the record
// is in hand, and copying every item into chains would cost most of what a scan
// takes. Take the values through ScanItem or ReadItemValue.
extern ChainArray tabulationBuffer;

// Item i (1..lastItem of the scan) of the record the scan has just read, exactly
// as ReadRecord would have stored it; valid until the step returns.
std::string_view ScanItem(int item);
// The same into a text the caller keeps from record to record.
void ReadItemValue(int item, Text& value);

enum ScanEnd {
  kScanComplete,   // every record of the range went through the step
  kScanStopped,    // ESC or a read failure: the store is closed, the pop-up gone
};

// Over startId..endId with the record store already open. progressItem > 0 shows
// "item-id" as the methods that scan once per item do, 0 the record number alone.
// lastItem: the highest item the step looks at; the items after it are not split
// off the lines (every item, the cushion included, by default).
// On kScanStopped the store has been closed and the working pop-up closed without
// the end message; on kScanComplete both are left to the caller.
ScanEnd ScanRange(int progressItem, const std::function<void()>& step, int lastItem = kChainSlots);

// The whole scan of the methods that read the range once for all items: opens the
// store (false from opened when that fails: message 9, and the method ends without
// output), shows
// the working pop-up, scans, and closes the store again. The pop-up stays open on
// kScanComplete for the writing that follows.
ScanEnd RecordScan(const std::function<void()>& step, bool& opened, int lastItem = kChainSlots);

// For tests: called before each record is read (item 0 for the single scans), so
// that a test can press ESC in the middle of a scan.
void SetScanObserver(void (*observer)(int item, int32_t id));
