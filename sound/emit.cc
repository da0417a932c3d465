#include "sound/emit.h"

#include <algorithm>

#include "expr/literals.h"
#include "expr/print.h"
#include "lift/statement.h"

namespace quillmoth::sound {
namespace {

using expr::hex_digits;
using lift::label;
using structure::Stmt;
using Addresses = std::vector<uint32_t>;

bool short_form(const std::vector<Stmt>& part) {
  if (part.size() != 1) return false;
  switch (part[0].kind) {
    case Stmt::Kind::kSimple:
    case Stmt::Kind::kBreak:
    case Stmt::Kind::kContinue:
    case Stmt::Kind::kJump:
      return true;
    default:
      return false;
  }
}

// Each line is made in one text: opened with its indentation, its text
// appended, then closed with the addresses it translates, gathered from the
// lists given, and handed to the output. A routine's text can be many times
// the size of its listing (a line at the deepest nesting is indented 400
// times), so it is never held whole.
struct Emitter {
  const std::string& indent;
  bool addresses;
  expr::Format format;
  Output& sink;
  std::string out;  ///< the line being made
  Addresses scratch;
  bool exact = false;  ///< -x (see braced_return)

  void open(int depth) {
    for (int d = 0; d < depth; ++d) out += indent;
  }

  void close(std::initializer_list<const Addresses*> where) {
    if (addresses) {
      scratch.clear();
      for (const Addresses* a : where) {
        if (a) scratch.insert(scratch.end(), a->begin(), a->end());
      }
      if (!scratch.empty()) {
        std::sort(scratch.begin(), scratch.end());
        // A line of its own (only its indentation so far) has no blank before.
        bool bare = out.empty() || out.back() == ' ';
        out += bare ? "!" : " !";
        for (uint32_t a : scratch) {
          out += ' ';
          out += hex_digits(a);
        }
      }
    }
    out += '\n';
    sink.write(out);
    out.clear();
  }

  // A statement that fits on one line.
  void single(const Stmt& s) {
    switch (s.kind) {
      case Stmt::Kind::kSimple: lift::write_simple(out, s.simple, format); return;
      case Stmt::Kind::kBreak: out += "break;"; return;
      case Stmt::Kind::kContinue: out += "continue;"; return;
      case Stmt::Kind::kJump:
        out += "jump ";
        out += label(s.label);
        out += ';';
        return;
      default: return;
    }
  }

  void block(int depth, const std::vector<Stmt>& body) {
    for (const Stmt& s : body) statement(depth, s);
  }

  // The head already written on its line, then the part: on the same line
  // when it is one simple statement, else in braces. `where` goes on the
  // head's line; `closing` on the part's last line when `last`, else on a
  // line of its own after it.
  void part(int depth, const Addresses* where, const Addresses* more, const std::vector<Stmt>& body,
            const Addresses* closing, bool last, bool then_part = false) {
    if (body.empty() || (short_form(body) && !(then_part && braced_return(body)))) {
      if (body.empty()) {
        out += " ;";
        close({where, more, last ? closing : nullptr});
      } else {
        out += ' ';
        single(body[0]);
        close({where, more, &body[0].addresses, last ? closing : nullptr});
      }
      if (!last && closing && !closing->empty()) {
        open(depth);
        close({closing});
      }
      return;
    }
    out += " {";
    close({where, more});
    block(depth + 1, body);
    open(depth);
    out += '}';
    close({closing});
  }

  // switch (v) { 0: ...  1, 2: ...  3 to 5: ...  default: ... }: a case's
  // one simple statement on its line, more on the lines under it.
  void switch_statement(int depth, const Stmt& s) {
    const structure::Block& b = *s.block;
    out += "switch (";
    expr::print_to(out, *b.condition, format);
    out += ") {";
    close({&s.addresses});
    auto one_case = [&](const std::vector<Stmt>& body) {
      // A case that does nothing: Inform would take the next case's value
      // for its statement.
      if (body.empty()) {
        out += " ;";
        close({});
        return;
      }
      if (short_form(body)) {
        out += ' ';
        single(body[0]);
        close({&body[0].addresses});
        return;
      }
      close({});
      block(depth + 2, body);
    };
    for (const structure::Block::Case& c : b.cases) {
      open(depth + 1);
      for (std::size_t i = 0; i < c.values.size(); ++i) {
        if (i > 0) out += ", ";
        expr::print_to(out, c.values[i].first, format);
        if (c.values[i].second) {
          out += " to ";
          expr::print_to(out, *c.values[i].second, format);
        }
      }
      out += ':';
      one_case(c.body);
    }
    if (!b.other.empty()) {
      open(depth + 1);
      out += "default:";
      one_case(b.other);
    }
    open(depth);
    out += '}';
    close({&b.closing});
  }

  // With -x, an if's lone rtrue or rfalse that is an instruction of its own
  // (the code branches over it) goes in braces: `if (c) rtrue;` compiles to
  // a branch to rtrue, `if (c) { rtrue; }` to a branch over it.
  bool braced_return(const std::vector<Stmt>& body) const {
    if (!exact || body.size() != 1 || body[0].kind != Stmt::Kind::kSimple || body[0].addresses.empty()) return false;
    const auto kind = body[0].simple.kind;
    return kind == lift::Simple::Kind::kRtrue || kind == lift::Simple::Kind::kRfalse;
  }

  // An if, or (after "else ") the rest of an else-if chain; `after` closes
  // the statements the chain ends.
  void if_statement(int depth, const Stmt& s, const Addresses* before, const Addresses& after) {
    const structure::Block& b = *s.block;
    out += "if (";
    expr::print_to(out, *b.condition, format);
    out += ')';
    Addresses closing = b.closing;
    closing.insert(closing.end(), after.begin(), after.end());
    if (b.other.empty()) {
      closing.insert(closing.end(), b.middle.begin(), b.middle.end());
      part(depth, before, &s.addresses, b.body, &closing, true, true);
      return;
    }
    part(depth, before, &s.addresses, b.body, nullptr, false, true);
    open(depth);
    out += "else";
    if (b.other.size() == 1 && b.other[0].kind == Stmt::Kind::kIf) {
      // else if: the chain's last line closes this statement too.
      out += ' ';
      if_statement(depth, b.other[0], &b.middle, closing);
      return;
    }
    part(depth, &b.middle, nullptr, b.other, &closing, true);
  }

  // The parts of a for loop's start or update, separated by commas.
  void list(const std::vector<expr::Expr>& parts) {
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (k > 0) out += ", ";
      expr::print_to(out, parts[k], format);
    }
  }

  void loop_body(int depth, const Stmt& s) {
    out += " {";
    close({&s.addresses});
    block(depth + 1, s.block->body);
    open(depth);
    out += '}';
  }

  void statement(int depth, const Stmt& s) {
    open(depth);
    switch (s.kind) {
      case Stmt::Kind::kSimple:
      case Stmt::Kind::kBreak:
      case Stmt::Kind::kContinue:
      case Stmt::Kind::kJump:
        single(s);
        close({&s.addresses});
        return;
      case Stmt::Kind::kLabel:
        out += '.';
        out += label(s.label);
        out += ';';
        close({&s.addresses});
        return;
      case Stmt::Kind::kComment:
        if (!s.text.empty()) {
          out += "! ";
          for (char c : s.text) out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
        }
        close({&s.addresses});
        return;
      case Stmt::Kind::kIf:
        if_statement(depth, s, nullptr, {});
        return;
      case Stmt::Kind::kWhile:
        out += "while (";
        if (s.block->condition) {
          expr::print_to(out, *s.block->condition, format);
        } else {
          out += "true";
        }
        out += ')';
        loop_body(depth, s);
        close({&s.block->closing});
        return;
      case Stmt::Kind::kDoUntil:
        out += "do";
        loop_body(depth, s);
        out += " until (";
        expr::print_to(out, *s.block->condition, format);
        out += ");";
        close({&s.block->closing});
        return;
      case Stmt::Kind::kFor:
        out += "for (";
        list(s.block->init);
        if (!s.block->init.empty()) out += ' ';
        out += ": ";
        if (s.block->condition) {
          expr::print_to(out, *s.block->condition, format);
          out += ' ';
        }
        out += ':';
        if (!s.block->step.empty()) out += ' ';
        list(s.block->step);
        out += ')';
        loop_body(depth, s);
        close({&s.block->closing});
        return;
      case Stmt::Kind::kSwitch:
        switch_statement(depth, s);
        return;
      case Stmt::Kind::kObjectLoop:
        out += "objectloop (";
        if (s.block->step.empty() && s.block->condition) {
          expr::print_to(out, *s.block->condition, format);
        } else {
          expr::print_to(out, s.block->init.at(0), format);
          if (!s.block->step.empty()) {
            out += " in ";
            expr::print_to(out, s.block->step.at(0), format);
          }
        }
        out += ')';
        loop_body(depth, s);
        close({&s.block->closing});
        return;
    }
  }
};

}  // namespace

void emit(const std::vector<Stmt>& stmts, const EmitOptions& options, Output& out) {
  Emitter e{options.indent, options.addresses, options.format, out, {}, {}, options.exact};
  e.block(0, stmts);
}

}  // namespace quillmoth::sound
