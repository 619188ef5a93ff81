// A cross tabulation set made in a test: the (item, method) positions in order;
// method 4 gets the width 10 from 0, method 5 the null handling 1 (and, last,
// stands after the key positions).
#pragma once
#include <utility>
#include <vector>

#include "tabulate/cross_script.h"

inline CrossSet CrossSetOf(const std::vector<std::pair<int, int>>& positions) {
  CrossSet s;
  for (const auto& [item, method] : positions) {
    CrossPosition& p = s.position[++s.count];
    p.item = static_cast<int16_t>(item);
    p.method = static_cast<uint8_t>(method);
    p.classWidth = 10;
    p.nullHandling = 1;
  }
  s.keyCount = s.position[s.count].method == 5 ? s.count - 1 : s.count;
  return s;
}
