#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "listing/opcodes.h"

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
  /// Where the main routine is the stub Inform 6 makes itself (no locals;
  /// a call of a routine with no arguments into temp_global, then quit):
  /// the routine it calls, the program's own Main.
  std::optional<uint32_t> main_stub_calls;
  /// The addresses that calls name as their routine (a constant first
  /// operand of a call instruction).
  std::set<uint32_t> called;
  /// By routine address: the fewest and the most arguments its direct calls
  /// pass.
  struct Arguments {
    int fewest = 0;
    int most = 0;
  };
  std::map<uint32_t, Arguments> call_arguments;
  /// The values of the constants the code uses other than as a call's
  /// routine (a routine's packed address among them may be called through
  /// a value).
  std::set<uint32_t> constants;
  /// Those of them used where an address can stand: not only in
  /// comparisons (je, jl, jg), bit masks (and, or, test, shifts) and
  /// products (mul, div, mod).
  std::set<uint32_t> address_constants;
  /// The constant addresses the code reads or writes words at (loadw and
  /// storew), and those it reads or writes bytes at (loadb and storeb).
  std::set<uint32_t> word_tables;
  std::set<uint32_t> byte_tables;
  /// By routine address: the starting values txd lists for its locals
  /// (versions 1 to 4), for the routines that give one of them a value
  /// other than 0.
  std::map<uint32_t, std::vector<uint16_t>> local_values;
  /// The routines txd lists as action, pre-action or parsing routines: the
  /// grammar calls them.
  std::set<uint32_t> grammar_routines;
  /// txd's blocks of data among the code, by their first address, with the
  /// address of their last byte.
  std::map<uint32_t, uint32_t> data_blocks;
  /// By routine address: the locals whose values its calls call (a routine
  /// it is passed).
  std::map<uint32_t, std::set<uint32_t>> called_locals;
  /// The globals (by variable number) the code uses as objects (the object
  /// of get_parent, jin, test_attr, insert_obj, print_obj, get_prop ...,
  /// or given an object found by get_parent, get_child or get_sibling),
  /// those it uses as numbers (in arithmetic, inc and dec,
  /// print_num, as a table's address, as the routine of a call, or given
  /// the result of arithmetic), and the constants it assigns them (store)
  /// and compares them with (je with the global first).
  std::set<uint32_t> object_globals;
  std::set<uint32_t> number_globals;
  std::map<uint32_t, std::set<uint32_t>> global_constants;
  /// The same of the locals, each keyed by local_key(routine, local).
  std::set<uint64_t> object_locals;
  std::set<uint64_t> number_locals;
  std::map<uint64_t, std::set<uint32_t>> local_constants;
  /// The locals (by local_key) the code takes as attributes (test_attr,
  /// set_attr, clear_attr) and as properties (get_prop, get_prop_addr,
  /// put_prop, get_next_prop): a constant passed there is one.
  std::set<uint64_t> attribute_locals;
  std::set<uint64_t> property_locals;
  /// By routine address: how many locals it has.
  std::map<uint32_t, int> local_counts;
  /// The routines that compare their second local with the three class
  /// messages a routine or a string answers (call, print, print_to_array:
  /// 69 to 71) in one test, as the compiler's `provides` does.
  std::set<uint32_t> message_tests;
  /// By string (txd's number): the routines whose code names it.
  std::map<uint32_t, std::set<uint32_t>> string_users;
  /// The routines that return other than true or false somewhere (ret with
  /// a variable, a value other than 0 or 1, or the stack's top).
  std::set<uint32_t> value_returning;
  /// What a strict story's checks of array indices say of the arrays they
  /// guard, by the array's address: how Inform declared it (0 `->`, 1
  /// `-->`, 2 `string`, 3 `table`, 4 `buffer`) and its last index.
  struct ArrayCheck {
    uint32_t form = 0;
    uint32_t last = 0;
    bool operator==(const ArrayCheck&) const = default;
  };
  std::map<uint32_t, ArrayCheck> array_checks;
  /// By routine address: the values its `ret` instructions return, where
  /// it has any; kNotAConstant stands for any value not a constant.
  static constexpr uint32_t kNotAConstant = 0x10000;
  std::map<uint32_t, std::set<uint32_t>> returned;
  /// By routine address: the routines it calls directly.
  std::map<uint32_t, std::set<uint32_t>> callees;
  /// By routine address: the opcodes of its instructions that take its
  /// first locals in order as all their operands (`insert_obj local0
  /// local1`, `get_prop local0 local1 -> local2`), of those the compiler's
  /// checking routines do their one thing with once their checks pass.
  std::map<uint32_t, std::vector<listing::Opcode>> local_work;
};

/// The key of local `local` (local0 is 0) of the routine at `routine`.
constexpr uint64_t local_key(uint32_t routine, uint32_t local) { return uint64_t{routine} << 8 | (local & 0xff); }

/// Reads the code part of `listing` (a whole txd listing) for what it refers to.
ListingUse listing_use(std::string_view listing);

/// The routine that prints "** Programming error: " in the code part of
/// `listing`, where one routine alone does: the compiler's reporter of
/// run-time errors (RT__Err), where the story was compiled in strict mode
/// (a call passes it an error of the checks: 2 to 13, 19, 20, 28 to 32).
/// Found by a search of the text, before the listing is read.
std::optional<uint32_t> strict_error_reporter(std::string_view listing);

}  // namespace quillmoth::names
