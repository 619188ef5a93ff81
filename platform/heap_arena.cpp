// A bump arena with exact-size free lists: text chunks are all of one size and are
// returned one by one, everything else is released with the cycle's mark. The
// address space is reserved once and committed by the kernel on first touch, so a
// generous budget costs nothing until it is used.
#include "platform/heap_arena.h"

#include <sys/mman.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr size_t kDefaultBudget = 512u << 20;  // 512 MiB
constexpr size_t kAlign = 16;

uint8_t* gBase = nullptr;
size_t gBudget = 0;
size_t gTop = 0;        // bump offset
size_t gFreeListed = 0; // bytes in the free lists
std::map<size_t, std::vector<size_t>> gFreeLists;  // size -> offsets below gTop

size_t RoundUp(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

}  // namespace

void HeapInit(size_t budgetBytes) {
  if (budgetBytes == 0) {
    budgetBytes = kDefaultBudget;
    if (const char* v = std::getenv("TAVRO_HEAP")) {
      char* end;
      unsigned long long n = std::strtoull(v, &end, 10);
      if (end != v && n > 0) budgetBytes = static_cast<size_t>(n);
    }
  }
  if (gBase) munmap(gBase, RoundUp(gBudget) + kAlign);
  gBudget = budgetBytes;
  void* p = mmap(nullptr, RoundUp(gBudget) + kAlign, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  gBase = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
  gTop = 0;
  gFreeListed = 0;
  gFreeLists.clear();
}

void* HeapAlloc(size_t bytes) {
  if (!gBase) HeapInit(0);
  if (!gBase) return nullptr;
  size_t n = RoundUp(bytes == 0 ? 1 : bytes);
  auto it = gFreeLists.find(n);
  if (it != gFreeLists.end() && !it->second.empty()) {
    size_t off = it->second.back();
    it->second.pop_back();
    gFreeListed -= n;
    return gBase + off;
  }
  if (gTop + n > gBudget) return nullptr;
  size_t off = gTop;
  gTop += n;
  return gBase + off;
}

void HeapFree(void* p, size_t bytes) {
  if (!p || !gBase) return;
  size_t n = RoundUp(bytes == 0 ? 1 : bytes);
  size_t off = static_cast<uint8_t*>(p) - gBase;
  if (off + n == gTop) {
    gTop = off;  // the newest block simply gives its bytes back
    return;
  }
  gFreeLists[n].push_back(off);
  gFreeListed += n;
}

size_t HeapFreeBytes() { return (gBudget - gTop) + gFreeListed; }

size_t HeapLargestBlock() {
  size_t best = gBudget - gTop;
  for (auto& [size, list] : gFreeLists)
    if (!list.empty() && size > best) best = size;
  return best;
}

size_t HeapBudget() {
  if (!gBase) HeapInit(0);
  return gBudget;
}

HeapMarkT HeapMark() {
  if (!gBase) HeapInit(0);
  return gTop;
}

void HeapRelease(HeapMarkT mark) {
  if (mark > gTop) return;
  gTop = mark;
  // Blocks freed above the mark are gone with it; those below stay listed.
  gFreeListed = 0;
  for (auto& [size, list] : gFreeLists) {
    std::vector<size_t> keep;
    for (size_t off : list)
      if (off + size <= mark) keep.push_back(off);
    list.swap(keep);
    gFreeListed += list.size() * size;
  }
}

uint32_t HeapRef(const void* p) {
  if (!p || !gBase) return 0;
  return static_cast<uint32_t>((static_cast<const uint8_t*>(p) - gBase) / kAlign + 1);
}

void* HeapDeref(uint32_t ref) {
  if (ref == 0 || !gBase) return nullptr;
  return gBase + static_cast<size_t>(ref - 1) * kAlign;
}
