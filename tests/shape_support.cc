/*
 * Writes a tree of statements as a single line of text, so that a test can compare its whole
 * structure with one string. The nested calls append to one shared buffer, so the order of the
 * calls is the order of the text. A block statement goes through its head, its body in braces and
 * whatever follows the body, and the body's statements take the same path again.
 */
#include "tests/shape_support.h"

#include "expr/literals.h"
#include "expr/print.h"
#include "lift/statement.h"

namespace quillmoth::testing {
namespace {

using structure::Stmt;

struct Shaper {
  bool with_addresses;  ///< the instructions of each line follow it
  std::string out;      ///< the line so far

  // Brings its own leading space and writes nothing for an empty list, so callers need no check
  // and no empty brackets appear.
  void addresses(const std::vector<uint32_t>& a) {
    if (!with_addresses || a.empty()) return;
    out += " <";
    for (std::size_t k = 0; k < a.size(); ++k) {
      if (k > 0) out += ' ';
      out += expr::hex_digits(a[k]);
    }
    out += '>';
  }

  void expressions(const std::vector<expr::Expr>& es) {
    for (std::size_t k = 0; k < es.size(); ++k) {
      if (k > 0) out += ", ";
      expr::print_to(out, es[k]);
    }
  }

  void condition(const structure::Block& b) {
    if (b.condition) expr::print_to(out, *b.condition);
  }

  // Each statement brings the space before it, so an empty body comes out as " { }".
  void braced(const std::vector<Stmt>& stmts) {
    out += " {";
    for (const Stmt& s : stmts) {
      out += ' ';
      one(s);
    }
    out += " }";
  }

  void list(const std::vector<Stmt>& stmts) {
    for (std::size_t k = 0; k < stmts.size(); ++k) {
      if (k > 0) out += ' ';
      one(stmts[k]);
    }
  }

  // A statement that is not a block statement.
  void plain(const Stmt& s) {
    switch (s.kind) {
      case Stmt::Kind::kBreak: out += "break;"; return;
      case Stmt::Kind::kContinue: out += "continue;"; return;
      case Stmt::Kind::kJump: out += "jump " + lift::label(s.label) + ";"; return;
      case Stmt::Kind::kLabel: out += "." + lift::label(s.label) + ";"; return;
      case Stmt::Kind::kComment: out += s.text.empty() ? "!" : "! " + s.text; return;
      default: lift::write_simple(out, s.simple); return;
    }
  }

  // The first line of a block statement, up to its brace.
  void head(const Stmt& s) {
    // Needs a statement with a block; one() sends those without one to plain() first.
    const structure::Block& b = *s.block;
    switch (s.kind) {
      case Stmt::Kind::kDoUntil: out += "do"; return;
      case Stmt::Kind::kFor:
        out += "for (";
        expressions(b.init);
        out += " :";
        // The spaces depend on the parts, so a loop with all three empty reads "for ( : :)".
        if (b.condition) out += ' ';
        condition(b);
        out += " :";
        if (!b.step.empty()) out += ' ';
        expressions(b.step);
        out += ")";
        return;
      case Stmt::Kind::kObjectLoop:
        out += "objectloop (";
        // An object loop keeps what stands before "in" in init and what stands after it in step.
        expressions(b.init);
        out += " in ";
        expressions(b.step);
        out += ")";
        return;
      default:
        out += s.kind == Stmt::Kind::kIf ? "if (" : "while (";
        condition(b);
        out += ")";
        return;
    }
  }

  void one(const Stmt& s) {
    if (!s.block) {
      plain(s);
      addresses(s.addresses);
      return;
    }
    const structure::Block& b = *s.block;
    head(s);
    addresses(s.addresses);
    braced(b.body);
    // Addresses in middle are enough to print the else, so an empty else branch that has
    // instructions shows as "else" with empty braces.
    if (!b.other.empty() || !b.middle.empty()) {
      out += " else";
      addresses(b.middle);
      braced(b.other);
    }
    // The condition of this loop is written after its body, which is why head() gives only "do".
    if (s.kind == Stmt::Kind::kDoUntil) {
      out += " until (";
      condition(b);
      out += ")";
    }
    addresses(b.closing);
  }
};

}  // namespace

std::string shape(const std::vector<Stmt>& stmts, bool addresses) {
  Shaper s{addresses, {}};
  s.list(stmts);
  // A member is not moved implicitly on return, so the move saves a copy.
  return std::move(s.out);
}

}  // namespace quillmoth::testing
