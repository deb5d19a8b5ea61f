/*
 * Keeps shared record pointers in a three-level table: the high bits of an id pick a Mid, the next
 * ones a Leaf, the low ones a slot. Set makes blocks on demand and drops them when their counts
 * reach zero, so the counts and size_ must move together with the slots. Find and NextFrom only
 * read, and iteration steps through NextFrom, whose 0 marks the end.
 */
#include "model/EntityTable.h"

#include <stdexcept>

namespace ostrel::model {

const EntPtr* EntityTable::Find(Id id) const {
  if (id <= 0) return nullptr;
  // Id 600000 gives top 1, leaf 295 and slot 192, since 600000 = 1 * 524288 + 295 * 256 + 192.
  const size_t t = (size_t)id >> (kLeafBits + kMidBits);
  if (t >= top_.size() || !top_[t]) return nullptr;
  const Leaf* leaf = top_[t]->leaf[(id >> kLeafBits) & (kMidSize - 1)].get();
  if (!leaf) return nullptr;
  const EntPtr& e = leaf->slot[id & (kLeafSize - 1)];
  return e ? &e : nullptr;
}

void EntityTable::Set(Id id, EntPtr e) {
  if (id <= 0) throw std::logic_error("record without an id");
  const size_t t = (size_t)id >> (kLeafBits + kMidBits);
  // Erasing under an absent Mid stops here, before the resize, so it never grows the top level.
  if (!e && (t >= top_.size() || !top_[t])) return;
  if (t >= top_.size()) top_.resize(t + 1);
  std::unique_ptr<Mid>& mid = top_[t];
  if (!mid) mid = std::make_unique<Mid>();
  std::unique_ptr<Leaf>& leaf = mid->leaf[(id >> kLeafBits) & (kMidSize - 1)];
  if (!leaf) {
    if (!e) return;
    leaf = std::make_unique<Leaf>();
    ++mid->count;
  }
  EntPtr& slot = leaf->slot[id & (kLeafSize - 1)];
  // 1 for a new record, 0 for a replacement, -1 for an erase; taken before the move, which leaves
  // e empty.
  const int change = (e ? 1 : 0) - (slot ? 1 : 0);
  slot = std::move(e);
  leaf->count += change;
  size_ += change;
  // Blocks left empty go, so erased runs cost nothing.
  if (leaf->count == 0) {
    leaf.reset();
    if (--mid->count == 0) mid.reset();
  }
}

EntityTable& EntityTable::operator=(const EntityTable& o) {
  if (this == &o) return *this;
  // Built aside, so an allocation that throws leaves this table as it was.
  std::vector<std::unique_ptr<Mid>> top(o.top_.size());
  for (size_t t = 0; t < top.size(); ++t) {
    if (!o.top_[t]) continue;
    top[t] = std::make_unique<Mid>();
    top[t]->count = o.top_[t]->count;
    for (int m = 0; m < kMidSize; ++m)
      if (const Leaf* leaf = o.top_[t]->leaf[m].get()) top[t]->leaf[m] = std::make_unique<Leaf>(*leaf);
  }
  top_ = std::move(top);
  size_ = o.size_;
  return *this;
}

void EntityTable::clear() {
  top_.clear();
  size_ = 0;
}

std::map<Id, EntPtr> EntityTable::ToMap() const {
  std::map<Id, EntPtr> out;
  for (const auto& [id, e] : *this) out.emplace_hint(out.end(), id, e);
  return out;
}

Id EntityTable::NextFrom(Id from) const {
  if (from <= 0) from = 1;
  for (size_t t = (size_t)from >> (kLeafBits + kMidBits); t < top_.size(); ++t) {
    const Mid* mid = top_[t].get();
    const Id midBase = (Id)(t << (kLeafBits + kMidBits));
    if (!mid) {
      from = 0;
      continue;
    }
    // From 300 the scan starts at leaf 1, slot 44; later leaves have bases beyond 300 and start at
    // slot 0.
    const int m0 = from > midBase ? (from >> kLeafBits) & (kMidSize - 1) : 0;
    for (int m = m0; m < kMidSize; ++m) {
      const Leaf* leaf = mid->leaf[m].get();
      if (!leaf) continue;
      const Id leafBase = midBase + (m << kLeafBits);
      for (int s = from > leafBase ? from - leafBase : 0; s < kLeafSize; ++s)
        if (leaf->slot[s]) return leafBase + s;
    }
    from = 0;
  }
  return 0;
}

}  // namespace ostrel::model
