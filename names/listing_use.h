#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace quillmoth::names {

/// What the code of a listing refers to by number, found in one pass over
/// it before anything is written: the sound translation's declarations are
/// made from it.
struct ListingUse {
  /// Variable numbers (0x10 and up) of the globals the instructions read or
  /// store into, also through an indirect operand ("[g1a]").
  std::set<uint32_t> globals;
  /// Constant attribute operands of test_attr, set_attr and clear_attr.
  std::set<uint32_t> attributes;
  /// Constant property operands of get_prop, get_prop_addr, put_prop and
  /// get_next_prop.
  std::set<uint32_t> properties;
  /// The addresses of the routine headers (orphan fragments have none), in
  /// listing order.
  std::vector<uint32_t> routines;
  /// The address of txd's "Main routine", when the listing has one.
  std::optional<uint32_t> main_routine;
  /// The addresses that calls name as their routine (a constant first
  /// operand of a call instruction).
  std::set<uint32_t> called;
};

/// Reads the code part of `listing` (a whole txd listing) for what it refers to.
ListingUse listing_use(std::string_view listing);

}  // namespace quillmoth::names
