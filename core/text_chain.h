// Variable-length texts of designs and records, held in the heap as chains of
// chunks of up to 11 bytes; only the head pointer lives in fixed data.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

constexpr int kChainSlots = 513;   // 512 items and the cushion item
constexpr int kChunkBytes = 11;
constexpr int kChunkCost = 16;     // what a chunk counts for in free-memory checks

// 16 bytes, as the free-memory checks count it: the link is a heap reference.
struct ChainChunk {
  uint8_t length;
  char bytes[kChunkBytes];
  uint32_t next;
};
static_assert(sizeof(ChainChunk) == kChunkCost);

struct TextChain {
  ChainChunk* head = nullptr;
};

// An array of 513 chains, indexed 1..513 (element 0 unused).
struct ChainArray {
  TextChain slot[kChainSlots + 1];
  TextChain& operator[](int i) { return slot[i]; }
  const TextChain& operator[](int i) const { return slot[i]; }
};

void SetChainText(TextChain& chain, const Text& text, bool& success);
Text GetChainText(const TextChain& chain);
void ForgetChains(ChainArray& chains);
void FreeChains(ChainArray& chains);

// The record in hand: slot i = item i, slot itemCount + 1 = its cushion item.
extern ChainArray RecordBuffer;
