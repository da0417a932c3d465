#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "expr/expr.h"
#include "lift/lifted.h"

namespace quillmoth::structure {

struct Stmt;

/// What a block statement holds besides its first line: its condition, the
/// statements inside it and the addresses of its other lines.
struct Block {
  std::optional<expr::Expr> condition;
  std::vector<expr::Expr> init;
  std::vector<expr::Expr> step;
  std::vector<Stmt> body;
  std::vector<Stmt> other;
  /// A switch's cases in order (its default is `other`): each with its
  /// values, a constant or a range from the first to the second, and its
  /// statements.
  struct Case {
    std::vector<std::pair<expr::Expr, std::optional<expr::Expr>>> values;
    std::vector<Stmt> body;
  };
  std::vector<Case> cases;
  /// The instructions written on the line of its `else`, and on its last
  /// line.
  std::vector<uint32_t> middle;
  std::vector<uint32_t> closing;
};

/// A statement of the translation: a simple one, or a block statement with
/// the statements inside it.
struct Stmt {
  enum class Kind {
    kSimple,      ///< `simple`
    kIf,          ///< if (condition) body else other
    kWhile,       ///< while (condition) body
    kDoUntil,     ///< do body until (condition)
    kFor,         ///< for (init, ... : condition : step, ...) body; each part may be missing
    kObjectLoop,  ///< objectloop (init[0] in step[0]) body: the variable and the parent; without
                  ///< step, objectloop (condition) body, or objectloop (init[0]) body without condition
    kSwitch,      ///< switch (condition) { cases, default: other }
    kBreak,
    kContinue,
    kJump,   ///< jump to `label`
    kLabel,  ///< the label of `label`
    kComment,  ///< `text`
  };
  /// A statement of `kind`; a block statement comes with its (empty) block.
  static Stmt of(Kind kind) {
    Stmt s;
    s.kind = kind;
    switch (kind) {
      case Kind::kIf:
      case Kind::kWhile:
      case Kind::kDoUntil:
      case Kind::kFor:
      case Kind::kObjectLoop:
      case Kind::kSwitch:
        s.block = std::make_unique<Block>();
        break;
      default:
        break;
    }
    return s;
  }

  Kind kind = Kind::kSimple;
  uint32_t label = 0;
  lift::Simple simple;
  std::string text;
  /// The instructions written on the statement's first line.
  std::vector<uint32_t> addresses;
  /// The parts of a block statement (if, the loops); nothing for the others,
  /// which are most statements.
  std::unique_ptr<Block> block;
};

/// Whether a statement of `kind` (a break or a continue) stands in `stmts`
/// or the blocks inside them, not inside a loop of its own: one that would
/// leave or go on with the loop, or the switch, the statements stand in.
inline bool outside_inner_loops(const Stmt& s, Stmt::Kind kind);

inline bool outside_inner_loops(const std::vector<Stmt>& stmts, Stmt::Kind kind) {
  for (const Stmt& s : stmts)
    if (outside_inner_loops(s, kind)) return true;
  return false;
}

inline bool outside_inner_loops(const Stmt& s, Stmt::Kind kind) {
  if (s.kind == kind) return true;
  if (!s.block) return false;
  switch (s.kind) {
    case Stmt::Kind::kWhile: case Stmt::Kind::kDoUntil: case Stmt::Kind::kFor: case Stmt::Kind::kObjectLoop:
      return false;
    default:
      break;
  }
  if (outside_inner_loops(s.block->body, kind) || outside_inner_loops(s.block->other, kind)) return true;
  for (const Block::Case& c : s.block->cases)
    if (outside_inner_loops(c.body, kind)) return true;
  return false;
}

}  // namespace quillmoth::structure
