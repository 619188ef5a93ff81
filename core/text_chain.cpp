/*
 * Texts are kept as linked chunks in the heap arena. SetChainText overwrites the chunks a chain
 * already has, adds or frees chunks to fit the new length, and GetChainText joins them again.
 * Emptying an array goes through SetChainText, while forgetting it only drops the heads.
 */
#include "core/text_chain.h"

#include <algorithm>
#include <cstring>

#include "platform/heap_arena.h"

ChainArray RecordBuffer;

namespace {

ChainChunk* NewChunk() {
  if (HeapFreeBytes() < kChunkCost) return nullptr;
  void* p = HeapAlloc(sizeof(ChainChunk));
  if (!p) return nullptr;
  ChainChunk* c = static_cast<ChainChunk*>(p);
  c->length = 0;
  // Reference 0 ends a chain: the loops here stop when Next gives null for it.
  c->next = 0;
  return c;
}

ChainChunk* Next(const ChainChunk* c) { return static_cast<ChainChunk*>(HeapDeref(c->next)); }

void FreeChunk(ChainChunk* c) { HeapFree(c, sizeof(ChainChunk)); }

}  // namespace

void SetChainText(TextChain& chain, const Text& text, bool& success) {
  success = true;
  // Tested before anything is touched, so on this failure the chain keeps its old text.
  if (HeapFreeBytes() < kChunkCost) {
    success = false;
    return;
  }
  // A chain holds at most 255 bytes, cut where no character is split.
  const Text cut = text.size() > 255 ? CutText(text, 255) : Text();
  const Text& rest = text.size() > 255 ? cut : text;
  if (!chain.head) {
    chain.head = NewChunk();
    if (!chain.head) {
      success = false;
      return;
    }
  }
  ChainChunk* c = chain.head;
  size_t pos = 0;
  for (;;) {
    // 25 bytes fill chunks of 11, 11 and 3; an empty text passes once with n = 0.
    size_t n = std::min<size_t>(kChunkBytes, rest.size() - pos);
    std::memcpy(c->bytes, rest.data() + pos, n);
    c->length = static_cast<uint8_t>(n);
    pos += n;
    if (pos >= rest.size()) break;
    if (!c->next) {
      ChainChunk* fresh = NewChunk();
      if (!fresh) {
        // The chunks filled so far stay as a shortened text, properly ended below.
        success = false;
        break;
      }
      c->next = HeapRef(fresh);
    }
    c = Next(c);
  }
  // End the chain here and give the surplus chunks back.
  ChainChunk* surplus = Next(c);
  c->next = 0;
  while (surplus) {
    ChainChunk* next = Next(surplus);
    FreeChunk(surplus);
    surplus = next;
  }
  // An empty text owns no chunk: a null head stands for it.
  if (rest.empty()) {
    FreeChunk(chain.head);
    chain.head = nullptr;
  }
}

Text GetChainText(const TextChain& chain) {
  Text t;
  for (const ChainChunk* c = chain.head; c; c = Next(c)) t.append(c->bytes, c->length);
  if (t.size() > 255) t.resize(255);
  return t;
}

void ForgetChains(ChainArray& chains) {
  // Frees nothing, so chunks still linked here would stay allocated.
  for (int i = 0; i <= kChainSlots; ++i) chains[i].head = nullptr;
}

void FreeChains(ChainArray& chains) {
  bool ok;
  for (int i = 1; i <= kChainSlots; ++i) SetChainText(chains[i], "", ok);
}
