#pragma once

#include <vector>

#include "flow/graph.h"
#include "lift/lifted.h"

namespace quillmoth::flow {

/// How the values of a routine's evaluation stack are written. A value is
/// made by an instruction (its number) or by a node that pushes its
/// condition (the number of instructions plus the node's number).
struct StackPlan {
  /// By pop number: the maker of the value taken, or -1 when the value is
  /// taken from the stack itself ("sp" in assembly).
  std::vector<int> source;
  /// By maker: its value is written inside the expression that uses it.
  std::vector<char> folded;
  /// By instruction: written in Inform assembly, with "sp" for the values it
  /// takes from or leaves on the stack.
  std::vector<char> assembly;
  /// By pop number: the Z-code takes a value from an empty stack.
  std::vector<char> underflow;
  /// By instruction: for a folded push of a variable, the inc or dec of that
  /// variable beside it that goes into the value too (Inform's code for
  /// `x++` and `++x` as values: push x then inc x, inc x then push x); -1
  /// for none.
  std::vector<int> step;
  /// By instruction: an inc or dec written inside the value of a push.
  std::vector<char> joined;
};

/// Follows the stack through the flow of `nodes` (in listing order, node 0
/// the entry) and decides, for every value, whether it is folded into the one
/// expression that uses it or kept on the stack. A value is folded when one
/// instruction takes it, on every path the same value, no later than the
/// node after the one that made it, and computing it there instead changes
/// nothing the instructions in between read or write. Every other value
/// stays on the stack: its maker and its user are written in assembly, and
/// an assembly instruction takes only plain operands, so a folded value that
/// is not a single name or number stays on the stack too. A push of a
/// variable with an increment of it beside it folds as `x++` or `++x`.
StackPlan follow_stack(const std::vector<lift::Lifted>& code, const std::vector<Node>& nodes);

}  // namespace quillmoth::flow
