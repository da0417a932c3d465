/*
 * Turns one operand of a listed instruction into an expression leaf. The operand's kind picks the
 * sort of leaf, and for constants the role then picks the table of names to search. Where a table
 * has no name for the value, the result falls back to a number, a made-up name or the listing's
 * own text, so each operand gives some leaf. Assigned variables take a separate entry, which tries
 * the store names first and then goes the common way.
 */
#include "lift/operands.h"

#include "expr/literals.h"

namespace quillmoth::lift {
namespace {

using listing::OperandKind;

// txd's name of global variable `g`: g00 is variable 0x10.
std::string global_word(uint32_t g) {
  // Variable 0x2a gives 0x1a and so "g1a"; the mask keeps the number to two hex digits.
  uint32_t n = (g - 0x10) & 0xff;
  const char w[3] = {'g', "0123456789abcdef"[n >> 4], "0123456789abcdef"[n & 0xf]};
  // The array has no closing zero, so its length must be passed.
  return std::string(w, sizeof w);
}

// The name `names` keeps for `v`, or nothing; looked up in place, as every
// operand asks.
const std::string* named(const std::map<uint32_t, std::string>& names, uint32_t v) {
  if (names.empty()) return nullptr;
  auto it = names.find(v);
  // An empty name counts as no name, which lets the callers fall back as if the entry were absent.
  return it == names.end() || it->second.empty() ? nullptr : &it->second;
}

expr::Expr constant(uint32_t v, bool large, Role role, const names::Names& names,
                    const Options& options) {
  const std::string* name = nullptr;
  switch (role) {
    case Role::kObject: name = named(names.objects, v); break;
    case Role::kProperty: name = named(names.properties, v); break;
    case Role::kAttribute: name = named(names.attributes, v); break;
    case Role::kAction:
      // A grammar action's name wins over a plain action's and is written with "##", so it returns
      // before the common ending can write it bare.
      if (const std::string* action = named(names.grammar_actions, v)) return expr::name("##" + *action);
      name = named(names.actions, v);
      break;
    case Role::kRoutine: name = named(names.packed_routines, v); break;
    case Role::kValue:
    case Role::kSigned:
      // Arrays are tried for large constants alone and come before objects. An object's name is
      // tried only if the switch for the constant's size is on.
      if (large) name = named(names.arrays, v);
      if (name == nullptr && (large ? options.high_objects : options.low_objects)) name = named(names.objects, v);
      break;
    default: break;
  }
  if (name) return expr::name(*name);
  return expr::number(v, role == Role::kSigned);
}

}  // namespace

expr::Expr operand(const listing::Operand& o, Role role, const names::Names& names,
                   const Options& options) {
  using expr::Op;
  switch (o.kind) {
    case OperandKind::kLocal:
      return expr::local(o.value);
    case OperandKind::kGlobal: {
      const std::string* name = named(names.globals, o.value);
      return expr::name(name ? *name : global_word(o.value));
    }
    case OperandKind::kStack:
      return expr::stack(expr::kTopOfStack);
    case OperandKind::kSmall:
    case OperandKind::kLarge:
      return constant(o.value, o.kind == OperandKind::kLarge, role, names, options);
    case OperandKind::kAddress:
      if (role == Role::kRoutine) {
        // The call target is looked up by its address; without a name it becomes "rn_" and the
        // listing's digits, such as rn_4f80.
        auto it = names.routines.find(o.value);
        if (it != names.routines.end()) return expr::name(it->second);
        return expr::name("rn_" + std::string(o.text));
      }
      // Anywhere else txd shows a routine's address for the packed address
      // the operand holds: the routine's name gives Inform's packed address.
      if (auto it = names.routines.find(o.value); it != names.routines.end()) return expr::name(it->second);
      return expr::number(o.value);
    case OperandKind::kString: {
      auto it = names.strings.find(o.value);
      if (it != names.strings.end()) return expr::text_leaf(Op::kString, it->second);
      return expr::text_leaf(Op::kVerbatim, std::string(o.text));
    }
    case OperandKind::kQuoted: {
      if (role == Role::kObject) {
        // The quoted text is not used while the number is known: the story's own name for the
        // object, or else the number, stands for it.
        if (o.value_known) {
          if (const std::string* name = named(names.objects, o.value)) return expr::name(*name);
          return expr::number(o.value);
        }
        return expr::text_leaf(Op::kString, std::string(o.text));
      }
      // This test comes before the number, so a word that can be written as a dictionary word
      // stays one even when its value is known.
      if (expr::dictionary_literal(o.text)) return expr::text_leaf(Op::kDictionaryWord, std::string(o.text));
      if (o.value_known) return expr::number(o.value);
      return expr::text_leaf(Op::kString, std::string(o.text));
    }
    case OperandKind::kCharacter: {
      uint32_t c = o.value;
      // Without a value, the character is the one after the opening quote: 'x' gives x. The cast
      // keeps codes above 127 from turning negative; a text too short gives 0.
      if (!o.value_known) c = o.text.size() >= 2 ? static_cast<unsigned char>(o.text[1]) : 0;
      if (expr::character_literal(c)) return expr::character(c);
      return expr::number(c);
    }
    case OperandKind::kOther:
      if (o.value_known) return expr::number(o.value);
      return expr::text_leaf(Op::kVerbatim, std::string(o.text));
  }
  return expr::text_leaf(Op::kVerbatim, std::string(o.text));
}

expr::Expr assigned_variable(const listing::Operand& o, const names::Names& names,
                             const Options& options) {
  if (o.kind == OperandKind::kGlobal) {
    // Only a global can have a name of its own for being assigned; without one, operand() gives
    // the name it is read by.
    if (const std::string* name = named(names.store_targets, o.value)) return expr::name(*name);
  }
  return operand(o, Role::kValue, names, options);
}

}  // namespace quillmoth::lift
