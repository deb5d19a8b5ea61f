// A field most records leave empty (a name, attribute items, a text, a host record): held
// out of line, an empty one costs one pointer instead of the container's own size. Faces and
// edges, most of a part's records, carry none of them.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace ostrel::model {

// Keeps the container behind a pointer that is null until there is something to hold, while
// offering the container's own calls. Null and a made but empty container both read as empty;
// const reads leave a null field null, while calls through mut() fill it.
template <class T>
class Rare {
 public:
  using value_type = typename T::value_type;
  using size_type = typename T::size_type;
  using iterator = typename T::iterator;
  using const_iterator = typename T::const_iterator;

  Rare() = default;
  Rare(const T& v) { Set(v); }
  Rare(T&& v) { Set(std::move(v)); }
  Rare(const char* s) { Set(T(s)); }
  // A source emptied in place, say by erase, copies as null, so the copy carries no idle
  // container.
  Rare(const Rare& o) : p_(o.p_ && !o.p_->empty() ? std::make_unique<T>(*o.p_) : nullptr) {}
  Rare(Rare&&) noexcept = default;
  Rare& operator=(const Rare& o) {
    if (this != &o) Set(o.get());
    return *this;
  }
  Rare& operator=(Rare&&) noexcept = default;
  Rare& operator=(const T& v) {
    Set(v);
    return *this;
  }
  Rare& operator=(T&& v) {
    Set(std::move(v));
    return *this;
  }
  Rare& operator=(const char* s) {
    Set(T(s));
    return *this;
  }

  // The reference points into this field's container or at the shared empty one, so a clear or an
  // assignment can leave it stale.
  const T& get() const { return p_ ? *p_ : Empty(); }
  operator const T&() const { return get(); }
  // The container itself, made when first written.
  T& mut() {
    if (!p_) p_ = std::make_unique<T>();
    return *p_;
  }

  bool empty() const { return !p_ || p_->empty(); }
  size_type size() const { return p_ ? p_->size() : 0; }
  const_iterator begin() const { return get().begin(); }
  const_iterator end() const { return get().end(); }
  // On a non-const field even a loop that only reads makes the container; begin and end then point
  // into the same one, as a range needs.
  iterator begin() { return mut().begin(); }
  iterator end() { return mut().end(); }
  // Indexing and back go straight through the pointer, so the element must exist; they never make
  // a container.
  const value_type& operator[](size_type i) const { return (*p_)[i]; }
  value_type& operator[](size_type i) { return (*p_)[i]; }
  const value_type& back() const { return p_->back(); }
  value_type& back() { return p_->back(); }
  const value_type* data() const { return get().data(); }
  value_type* data() { return mut().data(); }
  const char* c_str() const { return get().c_str(); }
  // Gives the memory back, whereas erasing the last element keeps the container.
  void clear() { p_.reset(); }
  template <class... A>
  void assign(A&&... a) { mut().assign(std::forward<A>(a)...); }
  template <class... A>
  void resize(A&&... a) { mut().resize(std::forward<A>(a)...); }
  void push_back(const value_type& v) { mut().push_back(v); }
  void push_back(value_type&& v) { mut().push_back(std::move(v)); }
  void reserve(size_type n) { mut().reserve(n); }
  template <class... A>
  value_type& emplace_back(A&&... a) { return mut().emplace_back(std::forward<A>(a)...); }
  template <class... A>
  auto erase(A&&... a) { return mut().erase(std::forward<A>(a)...); }
  template <class... A>
  auto insert(A&&... a) { return mut().insert(std::forward<A>(a)...); }

  // Comparing through get() makes a null field equal to a made but empty container.
  friend bool operator==(const Rare& a, const T& b) { return a.get() == b; }
  friend bool operator==(const T& a, const Rare& b) { return a == b.get(); }
  friend bool operator==(const Rare& a, const Rare& b) { return a.get() == b.get(); }
  friend bool operator!=(const Rare& a, const T& b) { return a.get() != b; }
  friend bool operator!=(const T& a, const Rare& b) { return a != b.get(); }
  friend bool operator!=(const Rare& a, const Rare& b) { return a.get() != b.get(); }
  friend bool operator==(const Rare& a, const char* b) { return a.get() == b; }
  friend bool operator!=(const Rare& a, const char* b) { return a.get() != b; }
  friend std::ostream& operator<<(std::ostream& out, const Rare& a) { return out << a.get(); }

 private:
  template <class U>
  void Set(U&& v) {
    // An empty value frees the container; a filled one is assigned into an existing container, so
    // references from mut() stay valid.
    if (v.empty()) p_.reset();
    else if (p_) *p_ = std::forward<U>(v);
    else p_ = std::make_unique<T>(std::forward<U>(v));
  }
  // One for each T, shared by its null fields, and const so that no caller writes into it.
  static const T& Empty() {
    static const T empty;
    return empty;
  }
  std::unique_ptr<T> p_;
};

}  // namespace ostrel::model
