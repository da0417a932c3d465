#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillmoth {

/// A small hash table from listing addresses to values, for the facts kept
/// per routine (its jump targets, the blocks ending at each address). It is
/// looked up for every instruction line, so it is an open-addressing table
/// that is cheap to empty between routines.
template <typename T>
class AddressTable {
 public:
  AddressTable() { reset(kSmall); }

  /// The value stored for `address`, or nullptr.
  T* find(int32_t address) {
    for (std::size_t i = slot_of(address);; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.address == address) return &slot.value;
    }
  }
  const T* find(int32_t address) const { return const_cast<AddressTable*>(this)->find(address); }

  /// The value stored for `address`, made (as T{}) when there is none.
  T& operator[](int32_t address) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    for (std::size_t i = slot_of(address);; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = Slot{address, true, T{}};
        ++count_;
        return slot.value;
      }
      if (slot.address == address) return slot.value;
    }
  }

  /// Removes every entry; a table grown for a large routine shrinks again.
  void clear() {
    if (count_ == 0) return;
    reset(kSmall);
  }

 private:
  struct Slot {
    int32_t address = 0;
    bool used = false;
    T value{};
  };
  static constexpr std::size_t kSmall = 32;

  std::size_t slot_of(int32_t address) const {
    return (static_cast<uint32_t>(address) * 0x9E3779B1u >> 7) & mask_;
  }
  void reset(std::size_t size) {
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    count_ = 0;
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    reset(old.size() * 2);
    for (const Slot& slot : old)
      if (slot.used) (*this)[slot.address] = slot.value;
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace quillmoth
