#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace quillmoth::listing {

/// A vector of at most `kCapacity` elements kept in place: for the parts of
/// an instruction that the Z-machine bounds (its bytes, its operands), so
/// that reading the many instructions of a listing allocates nothing for
/// them. The room for the elements is left unset until they are added (an
/// instruction has a few operands of the eight it may have), which is why
/// the elements must be plain values that can be copied byte for byte.
template <typename T, std::size_t kCapacity>
class FixedVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  FixedVector() {}
  /// Helper for tests: the elements given (those beyond the capacity left out).
  FixedVector(std::initializer_list<T> items) {
    for (const T& t : items) push_back(t);
  }

  static constexpr std::size_t capacity() { return kCapacity; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == kCapacity; }

  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T* begin() { return items_; }
  T* end() { return items_ + size_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + size_; }

  /// Adds `t` at the end; false, adding nothing, when the vector is full.
  bool push_back(T t) {
    if (full()) return false;
    std::construct_at(&items_[size_++], std::move(t));
    return true;
  }

  bool operator==(const FixedVector& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

 private:
  union {
    T items_[kCapacity];
  };
  std::size_t size_ = 0;
};

}  // namespace quillmoth::listing
