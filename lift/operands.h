#pragma once

#include "expr/expr.h"
#include "names/names.h"
#include "listing/model.h"
#include "lift/options.h"

namespace quillmoth::lift {

/// What an instruction uses an operand for; it decides how a constant is
/// written.
enum class Role {
  kValue,      ///< a plain value; -h and -l may name a constant as an object
  kSigned,     ///< an operand of signed arithmetic or comparison: negative in decimal
  kObject,     ///< an object
  kProperty,   ///< a property number
  kAttribute,  ///< an attribute number
  kAction,     ///< an action number
  kRoutine,    ///< the routine a call calls
  kString,     ///< a packed string address
  kNumber,     ///< a plain number that is never a name (array index, window, style)
};

/// The expression leaf for operand `o` used as `role`: a local, a global by
/// its name or `gXX`, a constant by the name the role gives it or as a number
/// (read with its sign in a kSigned role), a string reference as the string,
/// a quoted word as a dictionary word (or, in an object role, the object's
/// name), a character as a character. The stack operand "sp" is not handled
/// here (the caller numbers the values taken); it comes back as the top of
/// the stack (expr::kTopOfStack).
expr::Expr operand(const listing::Operand& o, Role role, const names::Names& names,
                   const Options& options);

/// The expression leaf for a variable that is assigned to: a global by the
/// name it has where it is assigned (or where it is read), else as operand().
expr::Expr assigned_variable(const listing::Operand& o, const names::Names& names,
                             const Options& options);

}  // namespace quillmoth::lift
