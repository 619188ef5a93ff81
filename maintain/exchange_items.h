// What the three exchange jobs share: the item choice list with its flags, and
// the last CSV exchange remembered in the design.
#pragma once
#include <array>
#include <cstdint>

#include "ui/text_ops.h"

// One flag byte per item (index 1..512): bit 0 text type, bit 1 chosen.
using ExchangeFlags = std::array<uint8_t, 513>;

enum ExchangeMode { kExchangeCsvExport = 1, kExchangeCsvImport = 2, kExchangeTextExport = 3,
                    // The export for other software: the choice of the CSV export, without types.
                    kExchangeOtherExport = 4 };

// The choice list. ok: true when the user finished with F10 or SHIFT+RETURN,
// false on ESC.
void ChooseExchangeItems(int mode, ExchangeFlags& flags, bool& ok);

// Definition.lastCsvExchange taken apart: the CSV path, the first and the last
// RecordId; when it is empty, the target's .CSV and 1 to recordCount.
void ReadLastCsvExchange(Text& path, int32_t& first, int32_t& last);
// The text that a complete CSV export stores there.
Text CsvExchangeText(const Text& path, int32_t first, int32_t last);

// The chosen items in ascending order, and the highest of them (0 for none).
int ChosenCount(const ExchangeFlags& flags, int itemCount);
int LastChosen(const ExchangeFlags& flags, int itemCount);
