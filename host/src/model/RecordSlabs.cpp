#include "model/RecordSlabs.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace ostrel::model {

namespace {

constexpr size_t kSlabBytes = 64 * 1024;  // slabs sit on their own size, so a block finds its slab
// Slabs are cut from 2 MB arenas mapped apart from the heap, which the system may back with
// huge pages: a part's records are long-lived and many, and first touching them a page at a
// time costs more than making them.
constexpr size_t kArenaBytes = 2 * 1024 * 1024;
constexpr int kSlabsPerArena = (int)(kArenaBytes / kSlabBytes);

struct Arena {
  char* base;
  std::uint32_t freeSlots = ~0u;  // bit i: slab i is free
  int used = 0;
};
static_assert(kSlabsPerArena == 32);

struct Slab {
  size_t size;        // block size
  size_t used = 0;    // blocks handed out
  size_t fresh;       // offset of the first block never handed out
  void* free = nullptr;  // blocks given back, linked through their first word
  Slab* prev = nullptr;  // in the list of slabs with room
  Slab* next = nullptr;
  bool listed = false;
  Arena* arena = nullptr;
  int slot = 0;
};

constexpr size_t kHeader = (sizeof(Slab) + 63) / 64 * 64;

struct Pool {
  Slab* room = nullptr;  // slabs with a block to spare
};

// Never destroyed: records of static parts are given back while the program ends.
std::mutex& Lock() {
  static auto* m = new std::mutex;
  return *m;
}

// The arenas mapped, in the order they were (under the lock).
std::vector<Arena*>& Arenas() {
  static auto* a = new std::vector<Arena*>;
  return *a;
}

Arena* MapArena() {
  // Twice the size, so that an aligned arena lies inside; the rest goes back at once.
  void* m = mmap(nullptr, 2 * kArenaBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  char* raw = static_cast<char*>(m);
  char* base = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + kArenaBytes - 1) &
                                       ~(std::uintptr_t)(kArenaBytes - 1));
  if (base > raw) munmap(raw, (size_t)(base - raw));
  char* end = raw + 2 * kArenaBytes;
  if (end > base + kArenaBytes) munmap(base + kArenaBytes, (size_t)(end - (base + kArenaBytes)));
#ifdef MADV_HUGEPAGE
  madvise(base, kArenaBytes, MADV_HUGEPAGE);  // a hint: without huge pages the arena works the same
#endif
  try {
    auto a = std::make_unique<Arena>(Arena{base});
    Arenas().push_back(a.get());
    return a.release();
  } catch (...) {
    munmap(base, kArenaBytes);
    throw;
  }
}

void* TakeSlabMemory(Arena*& arena, int& slot) {
  std::vector<Arena*>& all = Arenas();
  Arena* a = nullptr;
  for (auto it = all.rbegin(); it != all.rend() && !a; ++it)
    if ((*it)->freeSlots) a = *it;
  if (!a) a = MapArena();
  slot = __builtin_ctz(a->freeSlots);
  a->freeSlots &= ~(1u << slot);
  ++a->used;
  arena = a;
  return a->base + (size_t)slot * kSlabBytes;
}

void GiveSlabMemory(Arena* a, int slot) {
  a->freeSlots |= 1u << slot;
  if (--a->used > 0) return;
  std::vector<Arena*>& all = Arenas();
  all.erase(std::find(all.begin(), all.end(), a));
  munmap(a->base, kArenaBytes);
  delete a;
}

constexpr size_t kLargest = (kSlabBytes - kHeader) / 8;  // larger blocks come from the heap

// One pool for each block size, by size / 16.
Pool& PoolOf(size_t bytes) {
  static Pool pools[kLargest / 16 + 1];
  return pools[bytes / 16];
}

void List(Pool& pool, Slab* s) {
  s->prev = nullptr;
  s->next = pool.room;
  if (pool.room) pool.room->prev = s;
  pool.room = s;
  s->listed = true;
}

void Unlist(Pool& pool, Slab* s) {
  if (s->prev) s->prev->next = s->next;
  else pool.room = s->next;
  if (s->next) s->next->prev = s->prev;
  s->prev = s->next = nullptr;
  s->listed = false;
}

bool Full(const Slab* s) { return !s->free && s->fresh + s->size > kSlabBytes; }

}  // namespace

void* SlabAllocate(size_t bytes) {
  bytes = (std::max(bytes, sizeof(void*)) + 15) / 16 * 16;
  if (bytes > kLargest) return ::operator new(bytes);
  std::lock_guard<std::mutex> hold(Lock());
  Pool& pool = PoolOf(bytes);
  Slab* s = pool.room;
  if (!s) {
    Arena* arena;
    int slot;
    void* mem = TakeSlabMemory(arena, slot);
    s = new (mem) Slab{bytes, 0, kHeader};
    s->arena = arena;
    s->slot = slot;
    List(pool, s);
  }
  void* p;
  if (s->free) {
    p = s->free;
    s->free = *static_cast<void**>(p);
  } else {
    p = reinterpret_cast<char*>(s) + s->fresh;
    s->fresh += bytes;
  }
  ++s->used;
  if (Full(s)) Unlist(pool, s);
  return p;
}

void SlabFree(void* p, size_t bytes) {
  if (!p) return;
  bytes = (std::max(bytes, sizeof(void*)) + 15) / 16 * 16;
  if (bytes > kLargest) return ::operator delete(p);
  std::lock_guard<std::mutex> hold(Lock());
  Slab* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t)(kSlabBytes - 1));
  Pool& pool = PoolOf(bytes);
  *static_cast<void**>(p) = s->free;
  s->free = p;
  if (--s->used == 0) {
    if (s->listed) Unlist(pool, s);
    Arena* arena = s->arena;
    const int slot = s->slot;
    s->~Slab();
    GiveSlabMemory(arena, slot);
    return;
  }
  if (!s->listed) List(pool, s);
}

size_t SlabMappedBytes() {
  std::lock_guard<std::mutex> hold(Lock());
  return Arenas().size() * kArenaBytes;
}

}  // namespace ostrel::model
