#include "sound/emit.h"

#include <cstdio>

#include "expr/print.h"
#include "sound/assembly.h"

namespace quillmoth::sound {
namespace {

using structure::Stmt;

std::string hex(uint32_t a) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(a));
  return buffer;
}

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

std::vector<uint32_t> joined(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Emitter {
  const std::string& indent;
  bool addresses;
  std::string out;

  void line(int depth, const std::string& text, const std::vector<uint32_t>& where) {
    for (int d = 0; d < depth; ++d) out += indent;
    out += text;
    if (addresses && !where.empty()) {
      out += text.empty() ? "!" : " !";
      for (uint32_t a : where) out += " " + hex(a);
    }
    out += '\n';
  }

  // The text of a statement that fits on one line.
  std::string single(const Stmt& s) const {
    switch (s.kind) {
      case Stmt::Kind::kSimple: return fill(s.simple);
      case Stmt::Kind::kBreak: return "break;";
      case Stmt::Kind::kContinue: return "continue;";
      case Stmt::Kind::kJump: return "jump " + label(s.label) + ";";
      default: return "";
    }
  }

  void block(int depth, const std::vector<Stmt>& body) {
    for (const Stmt& s : body) statement(depth, s);
  }

  // `head` and the part: on one line when the part is one simple statement,
  // else in braces; the closing brace gets `closing`.
  void part(int depth, const std::string& head, std::vector<uint32_t> where, const std::vector<Stmt>& body,
            const std::vector<uint32_t>& closing, bool last) {
    if (body.empty()) {
      line(depth, head + " ;", last ? joined(where, closing) : where);
      if (!last && !closing.empty()) line(depth, "", closing);
      return;
    }
    if (short_form(body)) {
      std::vector<uint32_t> all = joined(where, body[0].addresses);
      line(depth, head + " " + single(body[0]), last ? joined(all, closing) : all);
      if (!last && !closing.empty()) line(depth, "", closing);
      return;
    }
    line(depth, head + " {", where);
    block(depth + 1, body);
    line(depth, "}", closing);
  }

  void if_statement(int depth, const Stmt& s, const std::string& prefix, std::vector<uint32_t> before) {
    std::string head = prefix + "if (" + expr::print(*s.condition) + ")";
    std::vector<uint32_t> where = joined(std::move(before), s.addresses);
    if (s.other.empty()) {
      std::vector<uint32_t> closing = joined(s.middle, s.closing);
      part(depth, head, where, s.body, closing, true);
      return;
    }
    part(depth, head, where, s.body, {}, false);
    if (s.other.size() == 1 && s.other[0].kind == Stmt::Kind::kIf) {
      // else if: the chain's last line closes this statement too.
      Stmt chained = s.other[0];
      chained.closing.insert(chained.closing.end(), s.closing.begin(), s.closing.end());
      if_statement(depth, chained, "else ", s.middle);
      return;
    }
    part(depth, "else", s.middle, s.other, s.closing, true);
  }

  void statement(int depth, const Stmt& s) {
    switch (s.kind) {
      case Stmt::Kind::kSimple:
      case Stmt::Kind::kBreak:
      case Stmt::Kind::kContinue:
      case Stmt::Kind::kJump:
        line(depth, single(s), s.addresses);
        return;
      case Stmt::Kind::kLabel:
        line(depth, "." + label(s.label) + ";", s.addresses);
        return;
      case Stmt::Kind::kComment: {
        std::string text;
        for (char c : s.text) text += static_cast<unsigned char>(c) < 32 ? ' ' : c;
        line(depth, text.empty() ? "" : "! " + text, s.addresses);
        return;
      }
      case Stmt::Kind::kIf:
        if_statement(depth, s, "", {});
        return;
      case Stmt::Kind::kWhile: {
        std::string c = s.condition ? expr::print(*s.condition) : "true";
        line(depth, "while (" + c + ") {", s.addresses);
        block(depth + 1, s.body);
        line(depth, "}", s.closing);
        return;
      }
      case Stmt::Kind::kDoUntil:
        line(depth, "do {", s.addresses);
        block(depth + 1, s.body);
        line(depth, "} until (" + expr::print(*s.condition) + ");", s.closing);
        return;
      case Stmt::Kind::kFor: {
        std::string head = "for (";
        head += s.init ? expr::print(*s.init) + " " : "";
        head += ": ";
        head += s.condition ? expr::print(*s.condition) + " " : "";
        head += ":";
        head += s.step ? " " + expr::print(*s.step) : "";
        line(depth, head + ") {", s.addresses);
        block(depth + 1, s.body);
        line(depth, "}", s.closing);
        return;
      }
      case Stmt::Kind::kObjectLoop:
        line(depth, "objectloop (" + expr::print(*s.init) + " in " + expr::print(*s.step) + ") {", s.addresses);
        block(depth + 1, s.body);
        line(depth, "}", s.closing);
        return;
    }
  }
};

}  // namespace

std::string fill(const Simple& s) {
  std::string out;
  std::size_t k = 0;
  for (char c : s.format) {
    if (c == '%' && k < s.args.size()) {
      out += expr::print(s.args[k++]);
    } else {
      out += c;
    }
  }
  return out;
}

std::string emit(const std::vector<Stmt>& stmts, const std::string& indent, bool addresses) {
  Emitter e{indent, addresses, {}};
  e.block(0, stmts);
  return e.out;
}

}  // namespace quillmoth::sound
