#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "listing/model.h"
#include "lift/operands.h"
#include "lift/statement.h"

namespace quillmoth::lift {

/// What running an instruction reads and changes, for deciding whether a
/// value may be computed later than the Z-code computes it.
struct Effects {
  uint32_t reads = 0;              ///< locals read: bit N for localN
  uint32_t writes = 0;             ///< locals assigned
  std::bitset<256> global_reads;   ///< globals read, by variable number
  std::bitset<256> global_writes;  ///< globals assigned
  bool reads_world = false;        ///< memory, the object tree, properties
  bool writes_world = false;       ///< any of those, or input and output
  bool leaves = false;             ///< may leave the routine (a return, a conditional return)

  Effects& operator|=(const Effects& o) {
    reads |= o.reads;
    writes |= o.writes;
    global_reads |= o.global_reads;
    global_writes |= o.global_writes;
    reads_world |= o.reads_world;
    writes_world |= o.writes_world;
    leaves |= o.leaves;
    return *this;
  }

  /// Changes something that outlives the routine.
  bool lasting() const { return writes_world || global_writes.any(); }
};

/// Whether running `a` and `b` in the other order can change what either does.
inline bool conflict(const Effects& a, const Effects& b) {
  if ((a.writes & (b.reads | b.writes)) || (b.writes & a.reads)) return true;
  if ((a.global_writes & (b.global_reads | b.global_writes)).any() || (b.global_writes & a.global_reads).any()) {
    return true;
  }
  if ((a.writes_world && (b.reads_world || b.writes_world)) || (b.writes_world && a.reads_world)) return true;
  return (a.leaves && b.lasting()) || (b.leaves && a.lasting());
}

/// One instruction, lifted to what it means: the value it computes, the
/// statement it makes or the test it branches on, with the values it takes
/// from the evaluation stack as kStack leaves numbered within the routine.
struct Lifted {
  enum class Kind {
    kValue,       ///< computes `value` and stores it in `variable`, or pushes it
    kStatement,   ///< does `statement` and goes on to the next instruction
    kTest,        ///< branches (`branch`) when `condition` holds
    kJump,        ///< goes to `target`
    kEnd,         ///< does `statement` and leaves the routine (returns, quit)
    kUnreadable,  ///< a line the reader could not decode (its raw text in `source`)
  };
  // The small fields first, together: the passes over a routine's
  // instructions read these of each.
  Kind kind = Kind::kStatement;
  listing::Opcode opcode = listing::Opcode::kOther;
  /// The instruction puts a value on the stack (its store target is "sp").
  bool pushes = false;
  /// The instruction reads or writes the top of the stack without taking it
  /// (a variable operand "sp" of inc, store, load, pull ...).
  bool in_place = false;
  /// get_prop_len of a value taken from the stack: an expression (`o.#p`)
  /// only when that value is the property address of get_prop_addr.
  bool length_of_address = false;
  /// A push of a constant of the listing: a literal wherever it is folded.
  bool pushes_literal = false;
  /// A comparison by size (jl, jg) whose operands other than the values it
  /// takes from the stack are constants. Inform works a comparison of
  /// literals out as it compiles, without sign, where the Z-machine compares
  /// with sign: when the values it takes are literals too, only assembly
  /// keeps it. (Equality does not depend on the sign.)
  bool compares_constants = false;
  /// kValue: a constant txd shows as a string, which may be a number too:
  /// the uses of the variable it is stored into do not tell.
  bool string_or_number = false;
  /// kValue: a read of a common property named by a constant into
  /// temp_global (see Simple::scratch_property).
  bool scratch_property = false;
  /// In a strict story: the instruction has no run-time check where
  /// Inform would put one into its plain form, which is then not written.
  bool unchecked = false;
  uint32_t address = 0;
  /// The address of the instruction after this one in the story.
  uint32_t next = 0;
  listing::Branch branch;  ///< kTest
  uint32_t target = 0;     ///< kJump
  /// The values taken from the stack, numbered first_pop, first_pop + 1, ...
  /// in the order the instruction takes them.
  int first_pop = 0;
  int pops = 0;
  /// The instruction it was lifted from, and the roles its operands take in
  /// assembly (see assembly_of).
  const listing::Instruction* source = nullptr;
  std::array<Role, 3> roles{};
  uint8_t role_count = 0;
  /// What the instruction itself reads and changes, leaving out the values
  /// it takes from the stack.
  Effects effects;
  /// kValue: the value, or nothing when Inform has no expression for it.
  std::optional<expr::Expr> value;
  /// kValue: the variable assigned; nothing when the value is pushed.
  std::optional<expr::Expr> variable;
  /// kStatement, kEnd: the statement; of kind kNone when Inform has no
  /// statement for it.
  Simple statement;
  /// kTest: the test the instruction makes, in its true sense (`a == b` for
  /// je); the branch is taken when its outcome is `branch.when_true`. Nothing
  /// when Inform has no expression for it.
  std::optional<expr::Expr> condition;

  /// Whether the instruction has an Inform form other than assembly.
  bool has_form() const {
    switch (kind) {
      case Kind::kValue: return value.has_value();
      case Kind::kTest: return condition.has_value();
      case Kind::kStatement:
      case Kind::kEnd: return statement.kind != Simple::Kind::kNone;
      default: return true;
    }
  }
};

}  // namespace quillmoth::lift
