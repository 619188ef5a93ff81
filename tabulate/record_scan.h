// The scan over the records startId..endId that feeds every tabulation method:
// the ESC poll, the progress text and the messages of a record that cannot be read.
//
// A scan runs record after record on this thread, or, with more than one thread
// (THREADS=, ui/settings.h) and records enough, in chunks of RecordIds that
// worker threads count into tables of their own while this thread merges them
// chunk after chunk in RecordId order. A method that scans in chunks gives both
// ways of counting (ScanCounting); its merge leaves its tables exactly as the
// record after record step would have left them, so every thread count writes
// the same results.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/record_store.h"
#include "core/text_chain.h"

// The record buffer of tabulation: its own, so that nothing else's record in hand
// is touched. Each method forgets it before its scan and frees it at the end.
// The scans themselves read each record as a view of its line (ReadRecordView)
// and leave the buffer alone: a method looks at the values only while the record
// is in hand, and copying every item into chains would cost most of what a scan
// takes. Take the values through ScanItem or ReadItemValue.
extern ChainArray tabulationBuffer;

// The record in hand on the scan's own thread.
extern RecordView scanRecord;
// Item i (1..lastItem of the scan) of the record the scan has just read, exactly
// as ReadRecord would have stored it; valid until the step returns.
inline std::string_view ScanItem(int item) { return scanRecord.item[item]; }
// The same into a text the caller keeps from record to record.
void ReadItemValue(int item, Text& value);

enum ScanEnd {
  kScanComplete,   // every record of the range went through the step
  kScanStopped,    // ESC or a read failure: the store is closed, the pop-up gone
};

// How a method counts, record after record and in chunks.
struct ScanCounting {
  // The highest item the method looks at; the items after it are not split off
  // the lines (every item, the cushion included, by default).
  int lastItem = kChainSlots;
  // Records of a chunk at most, for methods that keep something of every record
  // of a chunk until it is merged.
  int mostPerChunk = 16384;
  // Records counted one by one on this thread before the chunks begin (tables
  // that take only the first keys met fill up there, so that the chunks find
  // them full).
  int64_t firstOneByOne = 0;
  // This thread: the record in hand (ScanItem), counted straight into the
  // method's tables. False stops the scan (the method has said why).
  std::function<bool()> step;
  // This thread, in place of `step` where the file is mapped: a run of records
  // read whole, their items in items[r * lastItem + i - 1] (record r, item i).
  // For methods whose tables each take one item's values: counting item after
  // item over the run leaves every table as record after record does, and keeps
  // each item's table in the processor's nearest cache while it counts. May be
  // empty.
  std::function<void(const std::string_view* items, int records)> run;
  // The chunk side; without it the scan runs record after record.
  // This thread, once before the first chunk: make room for chunks 0..slots - 1.
  std::function<void(int slots)> prepare;
  // A worker: empty the slot for a new chunk.
  std::function<void(int slot)> clear;
  // A worker: count one record into the slot; false when the slot has no room
  // for it. The record (and the rest of the chunk) is then counted by this
  // thread through `step` after the merge; nothing of it may be in the slot.
  std::function<bool(int slot, const RecordView& record)> count;
  // This thread, chunk after chunk in RecordId order: the slot into the method's
  // tables. False stops the scan (the method has said why).
  std::function<bool(int slot)> merge;
};

// What the scan shows: the progress text at column 43 of row 12 is prefix +
// RecordId; observer (tests) is told of every record with observerArg before
// it is counted.
struct ScanShown {
  Text prefix;
  void (*observer)(int, int32_t) = nullptr;
  int observerArg = 0;
};

// Over startId..endId with the record store already open. On kScanStopped the
// store has been closed and the working pop-up closed without the end message;
// on kScanComplete both are left to the caller.
ScanEnd ScanRecords(const ScanShown& shown, const ScanCounting& counting);
// The same with the progress of the simple methods: progressItem > 0 shows
// "item-id" as the methods that scan once per item do, 0 the record number alone.
ScanEnd ScanRange(int progressItem, const ScanCounting& counting);

// The whole scan of the methods that read the range once for all items: opens the
// store (false from opened when that fails: message 9, and the method ends
// without output), shows the working pop-up, scans, and closes the store again.
// The pop-up stays open on kScanComplete for the writing that follows.
ScanEnd RecordScan(const ScanCounting& counting, bool& opened);

// For tests: called before each record is counted (item 0 for the single scans),
// so that a test can press ESC in the middle of a scan.
void SetScanObserver(void (*observer)(int item, int32_t id));
