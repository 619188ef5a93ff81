// The set-up dialogue of simple tabulation: the method and its parameters, the
// items, and the confirmation before the scan.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/text_ops.h"

enum TabulationMethod : int16_t {
  MethodSplit = 1,   // １字分解
  MethodRank = 2,    // １字順位
  MethodRaw = 3,     // 無加工
  MethodClass = 4,   // 数値:階級化
  MethodMean = 5,    // 合計平均
};

struct MethodSettings {
  int16_t method = MethodSplit;
  int16_t nullHandling = 1;   // 1: an empty value is invalid, 2: it counts as 0 (MethodMean)
  double classWidth = 0;      // MethodClass; never 0
  double classBase = 0;
};

// One flag per item 1..512: 1 = chosen.
struct ItemSelection {
  uint8_t flag[513] = {};
};

// The chosen items in item order.
std::vector<int> ChosenItems(const ItemSelection& selection);
// What the memory checks of the methods keep free for the record buffer's
// chains: one chunk per item and one for the cushion.
size_t ChainReserve();

// Row 7; false on ESC or an unusable class width.
bool ChooseMethod(MethodSettings& settings);
// Row 13 and the list window; false on ESC or when no item was chosen.
bool ChooseItems(ItemSelection& selection);
// The "Hit Any Key" prompt two rows below the cursor; false on ESC.
bool ConfirmStart();

// The class text "width/base": the width before the first "/" must be a number
// other than 0; the base after it is 0 when empty or not a number.
bool ReadClassText(const Text& typed, double& width, double& base);
