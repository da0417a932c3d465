#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "sound/lifted.h"

namespace quillmoth::structure {

/// A statement of the translation: a simple one, or a block statement with
/// the statements inside it.
struct Stmt {
  enum class Kind {
    kSimple,      ///< `simple`
    kIf,          ///< if (condition) body else other
    kWhile,       ///< while (condition) body
    kDoUntil,     ///< do body until (condition)
    kFor,         ///< for (init, ... : condition : step, ...) body; each part may be missing
    kObjectLoop,  ///< objectloop (init[0] in step[0]) body: the variable and the parent
    kBreak,
    kContinue,
    kJump,   ///< jump to `label`
    kLabel,  ///< the label of `label`
    kComment,  ///< `text`
  };
  Kind kind = Kind::kSimple;
  sound::Simple simple;
  std::optional<expr::Expr> condition;
  std::vector<expr::Expr> init;
  std::vector<expr::Expr> step;
  std::vector<Stmt> body;
  std::vector<Stmt> other;
  uint32_t label = 0;
  std::string text;
  /// The instructions written on the statement's first line, on the line
  /// of its `else`, and on its last line.
  std::vector<uint32_t> addresses;
  std::vector<uint32_t> middle;
  std::vector<uint32_t> closing;

  bool operator==(const Stmt&) const = default;
};

}  // namespace quillmoth::structure
