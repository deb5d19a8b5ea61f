// The part's records by id. Ids come in order from a session's counter, so the records of a
// part sit in runs of neighbouring ids: they are kept in blocks found by index (three steps,
// no search) at a quarter of a tree node's memory each. Ids far apart (read from a file,
// handed to a neighbour part) cost a block each.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ostrel::model {

struct Entity;
using Id = int;
using EntPtr = std::shared_ptr<const Entity>;

class EntityTable {
 public:
  EntityTable() = default;
  EntityTable(const EntityTable& o) { *this = o; }  // the records are shared, the blocks copied
  EntityTable& operator=(const EntityTable& o);
  EntityTable(EntityTable&&) noexcept = default;
  EntityTable& operator=(EntityTable&&) noexcept = default;
  // Null when the id names nothing.
  const EntPtr* Find(Id id) const;
  // Stores the record under its id (a null record erases it). Ids are positive.
  void Set(Id id, EntPtr e);
  void Erase(Id id) { Set(id, nullptr); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();
  std::map<Id, EntPtr> ToMap() const;

  // In id order, as pairs of id and record.
  class const_iterator {
   public:
    std::pair<Id, const EntPtr&> operator*() const { return {id_, *t_->Find(id_)}; }
    const_iterator& operator++() {
      id_ = id_ == kLastId ? 0 : t_->NextFrom(id_ + 1);
      return *this;
    }
    bool operator!=(const const_iterator& o) const { return id_ != o.id_; }
    bool operator==(const const_iterator& o) const { return id_ == o.id_; }

   private:
    friend class EntityTable;
    const_iterator(const EntityTable* t, Id id) : t_(t), id_(id) {}
    const EntityTable* t_;
    Id id_;  // 0 at the end
  };
  const_iterator begin() const { return {this, NextFrom(1)}; }
  const_iterator end() const { return {this, 0}; }

 private:
  static constexpr Id kLastId = 0x7fffffff;
  static constexpr int kLeafBits = 8, kMidBits = 11;  // the top takes the rest of 31 bits
  static constexpr int kLeafSize = 1 << kLeafBits, kMidSize = 1 << kMidBits;
  struct Leaf {
    std::array<EntPtr, kLeafSize> slot;
    int count = 0;
  };
  struct Mid {
    std::array<std::unique_ptr<Leaf>, kMidSize> leaf;
    int count = 0;  // leaves held
  };
  // The smallest id from `from` on that holds a record; 0 when none.
  Id NextFrom(Id from) const;

  std::vector<std::unique_ptr<Mid>> top_;
  size_t size_ = 0;
};

}  // namespace ostrel::model
