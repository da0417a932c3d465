#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillmoth::expr {

/// What an expression node is. A leaf says what kind of value it is, so that
/// a later stage asks the kind rather than reading text, and the printer
/// writes each kind in one way. The printer knows each operator's Inform 6
/// precedence and adds parentheses only where the meaning needs them.
enum class Op : uint8_t {
  // Leaves.
  kNumber,     ///< the 16-bit number `value`; `is_signed`: read with its sign
  kString,     ///< a string: `text` as txd writes it between its quotes
  kDictionaryWord,  ///< a dictionary word: `text` as txd quotes it
  kCharacter,  ///< the character of code `value`
  kName,       ///< an identifier `text`: a global, an object, a routine, a constant ...
  kLocal,      ///< the routine's local number `value`, written localN
  kStack,      ///< a value taken from the evaluation stack: `slot` numbers the taking within its routine
  kVerbatim,   ///< `text` as the listing gave it: a word the translation does not read
  // Operators.
  kCall,      ///< kids[0] is the routine (a name or any value), then the arguments
  kMessage,   ///< kids[0].kids[1](the rest): a message sent to an object, o.p(a, b)
  kParent, kChild, kSibling, kRandom, kChildren,  ///< Inform's built-in functions of one argument
  kAssign,    ///< kids[0] = kids[1]
  kAndThen,   ///< &&
  kOrElse,    ///< ||
  kLogicalNot,  ///< ~~
  kEq,        ///< == ; with more than two kids: kids[0] == kids[1] or kids[2] ...
  kNe,        ///< ~= ; with more than two kids: kids[0] ~= kids[1] or kids[2] ...
  kLt, kLe, kGt, kGe,
  kHas, kHasnt, kIn, kNotin,
  kOfClass,   ///< ofclass: the compiler's class test
  kProvides,  ///< provides: the compiler's property test
  kAdd, kSub, kMul, kDiv, kMod, kBitAnd, kBitOr,
  kBitNot,    ///< ~
  kNegate,    ///< unary -
  kWordEntry, ///< -->
  kByteEntry, ///< ->
  kPreIncrement, kPreDecrement, kPostIncrement, kPostDecrement,
  kPropertyAddress,  ///< .&
  kPropertyLength,   ///< .#
  kProperty,         ///< .
  // kProperty stays the last: the printer keeps a table by operator.
};

/// The `slot` of a kStack leaf that stands for the top of the stack itself,
/// read or written in place (assembly's "sp" as a variable operand or store
/// target), not for a value taken from it.
constexpr int kTopOfStack = -1;

/// An expression tree.
struct Expr {
  Op op = Op::kVerbatim;
  /// kNumber: read with its sign (written negative in decimal from $8000 on).
  bool is_signed = false;
  int slot = 0;        ///< kStack
  uint32_t value = 0;  ///< kNumber, kCharacter, kLocal
  std::string text;    ///< kString, kDictionaryWord, kName, kVerbatim
  std::vector<Expr> kids;

  bool operator==(const Expr&) const = default;
  bool is_leaf() const { return op <= Op::kVerbatim; }
};

/// Leaves of each kind.
inline Expr number(uint32_t value, bool is_signed = false) {
  Expr e;
  e.op = Op::kNumber;
  e.value = value & 0xffff;
  e.is_signed = is_signed;
  return e;
}
inline Expr text_leaf(Op op, std::string text) {
  Expr e;
  e.op = op;
  e.text = std::move(text);
  return e;
}
inline Expr name(std::string text) { return text_leaf(Op::kName, std::move(text)); }
inline Expr local(uint32_t n) {
  Expr e;
  e.op = Op::kLocal;
  e.value = n;
  return e;
}
inline Expr character(uint32_t code) {
  Expr e;
  e.op = Op::kCharacter;
  e.value = code;
  return e;
}
inline Expr stack(int slot) {
  Expr e;
  e.op = Op::kStack;
  e.slot = slot;
  return e;
}

/// Whether `e` is a leaf that names or gives its value itself: any leaf but
/// the stack's.
inline bool plain_leaf(const Expr& e) { return e.is_leaf() && e.op != Op::kStack; }

/// Whether `e` is the number `v`, whatever its sign reading.
inline bool is_number(const Expr& e, uint32_t v) { return e.op == Op::kNumber && e.value == v; }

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

/// A node of `op` over the kids given as a list.
inline Expr node_of(Op op, std::vector<Expr> kids) {
  Expr e;
  e.op = op;
  e.kids = std::move(kids);
  return e;
}

}  // namespace quillmoth::expr
