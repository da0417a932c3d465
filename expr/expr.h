#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillmoth::expr {

/// What an expression node is. The printer knows each operator's Inform 6
/// precedence and adds parentheses only where the meaning needs them.
enum class Op {
  kLeaf,      ///< `text` as it stands: a name, a number or string literal, "sp"
  kCall,      ///< kids[0] is the routine (a name or any value), then the arguments
  kFunction,  ///< a built-in function named `text` (parent, child, sibling, children, random, ...)
  kAssign,    ///< kids[0] = kids[1]
  kAndThen,   ///< &&
  kOrElse,    ///< ||
  kLogicalNot,  ///< ~~
  kEq,        ///< == ; with more than two kids: kids[0] == kids[1] or kids[2] ...
  kNe,        ///< ~= ; with more than two kids: kids[0] ~= kids[1] or kids[2] ...
  kLt, kLe, kGt, kGe,
  kHas, kHasnt, kIn, kNotin,
  kAdd, kSub, kMul, kDiv, kMod, kBitAnd, kBitOr,
  kBitNot,    ///< ~
  kNegate,    ///< unary -
  kWordEntry, ///< -->
  kByteEntry, ///< ->
  kPreIncrement, kPreDecrement, kPostIncrement, kPostDecrement,
  kPropertyAddress,  ///< .&
  kPropertyLength,   ///< .#
  kProperty,         ///< .
  kStack,     ///< a value taken from the evaluation stack: `slot` numbers the taking within its routine
  // kStack stays the last: the printer keeps a table by operator.
};

/// An expression tree.
struct Expr {
  Op op = Op::kLeaf;
  std::string text;
  std::vector<Expr> kids;
  int slot = 0;  ///< for kStack

  bool operator==(const Expr&) const = default;
};

/// The expressions moved into a vector (a braced list would copy them).
template <typename... Kids>
std::vector<Expr> kids_of(Kids&&... kids) {
  std::vector<Expr> v;
  v.reserve(sizeof...(kids));
  (v.push_back(std::forward<Kids>(kids)), ...);
  return v;
}

/// A node of `op` over `kids`.
template <typename... Kids>
Expr node(Op op, Kids&&... kids) {
  Expr e;
  e.op = op;
  e.kids = kids_of(std::forward<Kids>(kids)...);
  return e;
}

}  // namespace quillmoth::expr
