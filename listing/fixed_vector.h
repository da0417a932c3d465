#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

namespace quillmoth::listing {

/// A vector of at most `kCapacity` elements kept in place: for the parts of
/// an instruction that the Z-machine bounds (its bytes, its operands), so
/// that reading the many instructions of a listing allocates nothing for
/// them.
template <typename T, std::size_t kCapacity>
class FixedVector {
 public:
  FixedVector() = default;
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
  T* begin() { return items_.data(); }
  T* end() { return items_.data() + size_; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }

  /// Adds `t` at the end; false, adding nothing, when the vector is full.
  bool push_back(T t) {
    if (full()) return false;
    items_[size_++] = std::move(t);
    return true;
  }

  bool operator==(const FixedVector& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

 private:
  std::array<T, kCapacity> items_{};
  std::size_t size_ = 0;
};

}  // namespace quillmoth::listing
