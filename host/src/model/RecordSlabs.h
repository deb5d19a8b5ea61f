// Storage for the part's records. A part holds many records for long, made one at a time
// between the kernel's short-lived blocks; taken from slabs of their own they stay apart from
// those blocks (which then merge again when freed, instead of splitting the heap), and carry
// no allocator header each. A slab goes back as soon as its last record does.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace ostrel::model {

// Blocks from 64 KB slabs, one size to a slab (large ones from the heap); thread-safe.
void* SlabAllocate(size_t bytes);
void SlabFree(void* p, size_t bytes);
// Memory the slabs hold apart from the heap (whole arenas, used or not).
size_t SlabMappedBytes();

template <class T>
struct SlabAllocator {
  using value_type = T;
  SlabAllocator() = default;
  template <class U>
  SlabAllocator(const SlabAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(SlabAllocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { SlabFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SlabAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const SlabAllocator<U>&) const { return false; }
};

}  // namespace ostrel::model
