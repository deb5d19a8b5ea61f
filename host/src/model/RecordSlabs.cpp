#include "model/RecordSlabs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace ostrel::model {

namespace {

constexpr size_t kSlabBytes = 64 * 1024;  // slabs sit on their own size, so a block finds its slab

struct Slab {
  size_t size;        // block size
  size_t used = 0;    // blocks handed out
  size_t fresh;       // offset of the first block never handed out
  void* free = nullptr;  // blocks given back, linked through their first word
  Slab* prev = nullptr;  // in the list of slabs with room
  Slab* next = nullptr;
  bool listed = false;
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
    void* mem = std::aligned_alloc(kSlabBytes, kSlabBytes);
    if (!mem) throw std::bad_alloc();
    s = new (mem) Slab{bytes, 0, kHeader};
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
    s->~Slab();
    std::free(s);
    return;
  }
  if (!s->listed) List(pool, s);
}

}  // namespace ostrel::model
