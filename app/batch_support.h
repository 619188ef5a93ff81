// What the batch commands (tavro export, tabulate, crosstab) share: the start of
// the program without a screen, their words and options, paths given as host or
// DOS paths, the messages on standard error and the progress line.
//
// A batch command shows no screen: the jobs run as they do from the menus, with
// the screen drawn nowhere, and every message they would show in a box goes to
// standard error instead. Exit status 0 on success, 2 for any error (1 is the
// comparison's "differs").
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/text_ops.h"

constexpr int kBatchOk = 0;
constexpr int kBatchError = 2;

// The words of a command: the positional ones in order and the options
// ("--items LIST"); an option not in `known` or without its value is an error.
struct BatchWords {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;   // name without "--" -> value ("" for a switch)
  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Get(const std::string& name) const;
};
// known: option name -> whether it takes a value.
bool ReadBatchWords(const std::vector<std::string>& args, const std::map<std::string, bool>& known,
                    BatchWords& words, std::string& error);

// The program without a screen: the drives (TAVRO_DRIVES and the DRIVEx lines of
// the settings file), the settings, the heap; messages go to standard error.
void StartBatch();

// The text in the language of the user's locale (English or Japanese), UTF-8.
std::string Say(const char8_t* english, const char8_t* japanese);
// Writes "tavro: " and the message (UTF-8) to standard error; kBatchError.
int BatchFail(const std::string& message);
// The messages written since the start, those of the jobs' boxes among them: any
// is a failure.
int BatchMessages();

// A path as the user typed it: a host path (beginning with "/", or relative to
// the working folder) or a DOS path (with a drive letter); as a full DOS path.
Text BatchPath(const std::string& word);
// After a file was made for the path: a host path leaves it under the name as
// typed (out.csv, not the DOS name OUT.CSV).
void KeepTypedName(const std::string& word, const Text& dosPath);
// The DOS path in UTF-8 for messages, with the host path where it has one.
std::string ShownPath(const Text& dosPath);

// Makes the design the target and loads it (the screens' LoadDesign) and counts
// its records. False with the reason on standard error.
bool LoadBatchDesign(const std::string& word);

// "1,3,5-8" or "all": items of the design in ascending order, each once.
bool ReadItemList(const std::string& text, int itemCount, std::vector<int>& items, std::string& error);
// "FIRST-LAST" or a single RecordId; both sides decimal.
bool ReadRange(const std::string& text, int32_t& first, int32_t& last, std::string& error);

// True when the path names one of the target's own files (the design, the
// answers, the pointers, the labels): no job writes its output over them.
bool NamesTargetFile(const Text& path);

// A line on standard error that says how far a long job is, rewritten in place a
// few times a second; nothing when standard error is no terminal.
class BatchProgress {
 public:
  BatchProgress();
  void Show(const std::string& text);
  void End();
  ~BatchProgress() { End(); }

 private:
  bool terminal_;
  bool shown_ = false;
  int64_t last_ = -1000;
};
