// The heap arena: every allocation the program guards with a free-memory check
// comes from here. It has a budget (TAVRO_HEAP=bytes, generous by default), is
// marked at the start of each main-menu cycle and released as a whole at its end.
#pragma once
#include <cstddef>
#include <cstdint>

void HeapInit(size_t budgetBytes);       // 0: TAVRO_HEAP or the default
void* HeapAlloc(size_t bytes);           // nullptr when the budget does not hold it
void HeapFree(void* p, size_t bytes);    // returns a block (same size as allocated)
size_t HeapFreeBytes();                  // all free bytes (MemAvail)
size_t HeapLargestBlock();               // largest single block (MaxAvail)
size_t HeapBudget();
// Blocks as 32-bit references (0 = none), for structures that keep links small.
uint32_t HeapRef(const void* p);
void* HeapDeref(uint32_t ref);
using HeapMarkT = size_t;
HeapMarkT HeapMark();
void HeapRelease(HeapMarkT mark);        // everything allocated since the mark is gone
