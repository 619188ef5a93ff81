// Searching the records for an answer: the search dialog (f･6), the search itself
// (also f･7, from the next record on) and the scan under it, which reads NAME.PTR
// and NAME.ANS directly and never loads a record into the RecordBuffer.
#pragma once
#include <cstdint>
#include <string_view>

#include "ui/text_ops.h"

enum SearchMethod : int {
  kSearchContains = 1,    // 1含有
  kSearchEquals = 2,      // 2一致
  kSearchBeginsWith = 3,  // 3先頭一致
  kSearchAtLeast = 4,     // 4以上[数値]
  kSearchBelow = 5,       // 5未満[数値]
};

// The last search of an entry visit.
struct SearchSettings {
  int32_t item = 1;
  Text text;
  int32_t startId = 1;
  int method = kSearchContains;
};

// The search text as the numeric methods compare with it (not a number: 0).
double SearchValue(const Text& text);
// True when an answer matches. value is SearchValue(text), taken once per search.
bool AnswerMatches(int method, std::string_view answer, const Text& text, double value);

// The scan: the first RecordId from start to lastId whose answer to the item
// matches. 0 when none does; -1 when a file cannot be opened.
int32_t FindRecord(const Text& pointerPath, const Text& answerPath, uint8_t separator, int32_t item,
                   int32_t start, int32_t lastId, int method, const Text& text);

// Searches from start with the settings; found: recordId is the matching record.
// Out-of-range settings or files that cannot be opened return silently;
// "みつかりません" only when the scan ran and matched nothing.
void SearchRecords(int32_t& recordId, const SearchSettings& settings, int32_t start, bool& found);
// The dialog of the four settings, then the search from the start RecordId.
void SearchDialog(int32_t& recordId, SearchSettings& settings, bool& found);
