/*
 * Writes simple statements as Inform source. Most kinds go through one table of fixed words, with
 * the arguments printed in order between them; assembly and style statements have their own paths
 * because they also need the word, and assembly the branch. Text is appended to the caller's
 * string, with no indent or line end.
 */
#include "lift/statement.h"

#include "expr/literals.h"

namespace quillmoth::lift {

namespace {

using Kind = Simple::Kind;

// The words of a statement that takes its arguments in one run: the text
// before them, between them and after them.
struct Words {
  const char* before;
  const char* between;
  const char* after;
};

// Kinds without arguments hold their semicolon in `before`, since nothing follows. The kinds that
// write_simple() deals with itself fall to the default and have no words.
Words words_of(Kind kind) {
  switch (kind) {
    case Kind::kExpression: return {"", "", ";"};
    case Kind::kPrint: return {"print ", "", ";"};
    case Kind::kPrintChar: return {"print (char) ", "", ";"};
    case Kind::kPrintObject: return {"print (object) ", "", ";"};
    case Kind::kPrintAddress: return {"print (address) ", "", ";"};
    case Kind::kPrintString: return {"print (string) ", "", ";"};
    case Kind::kPrintReturn: return {"", "", ";"};
    case Kind::kNewLine: return {"new_line;", "", ""};
    case Kind::kGive: return {"give ", " ", ";"};
    case Kind::kGiveNot: return {"give ", " ~", ";"};
    case Kind::kMove: return {"move ", " to ", ";"};
    case Kind::kRemove: return {"remove ", "", ";"};
    case Kind::kReturn: return {"return ", "", ";"};
    case Kind::kRtrue: return {"rtrue;", "", ""};
    case Kind::kRfalse: return {"rfalse;", "", ""};
    case Kind::kQuit: return {"quit;", "", ""};
    default: return {"", "", ""};
  }
}

// The opcodes of the Z-machine's revisions 1.1 and 1.2 (gestalt), which the Inform 6 compiler
// takes only in the generic form that gives the opcode's number
// (`@"EXT:13" a b;`, "S" when it stores).
std::string_view generic_form(listing::Opcode op) {
  // The quotes are part of the returned text, so the output reads @"EXT:13". An empty result means
  // the opcode's usual name will do.
  switch (op) {
    case listing::Opcode::kSetTrueColour: return "\"EXT:13\"";
    case listing::Opcode::kBufferScreen: return "\"EXT:29S\"";
    case listing::Opcode::kGestalt: return "\"EXT:30S\"";
    default: return "";
  }
}

void write_assembly(std::string& out, const Simple& s, expr::Format format) {
  out += '@';
  const std::string_view generic = generic_form(s.opcode);
  out += generic.empty() ? std::string_view(s.word) : generic;
  for (std::size_t k = 0; k < s.args.size(); ++k) {
    // The store target is the last argument, so only that one gets the arrow: `@add a b -> c;`.
    out += s.stores && k + 1 == s.args.size() ? " -> " : " ";
    expr::print_to(out, s.args[k], format);
  }
  if (s.branch.kind != listing::Branch::Kind::kNone) {
    out += s.branch.when_true ? " ?" : " ?~";
    // The own label is tested before the branch kind and replaces its target. For address 4f6a the
    // text is `?zn4f6a; .zn4f6a` and the last semicolon below closes the label, so both ways go on
    // at the same place.
    if (s.own_label) {
      const std::string own = "zn" + expr::hex_digits(*s.own_label);
      out += own + "; ." + own;
    } else if (s.branch.kind == listing::Branch::Kind::kReturnTrue) {
      out += "rtrue";
    } else if (s.branch.kind == listing::Branch::Kind::kReturnFalse) {
      out += "rfalse";
    } else {
      out += label(s.branch.target);
    }
  }
  out += ';';
}

}  // namespace

// Sets the kind and arguments alone; for assembly or a style the caller must still fill in the
// word and the other fields.
Simple simple_of(Simple::Kind kind, std::vector<expr::Expr> args) {
  Simple s;
  s.kind = kind;
  s.args = std::move(args);
  return s;
}

std::string label(uint32_t a) { return expr::hex_digits(a).insert(0, 1, 'z'); }

void write_simple(std::string& out, const Simple& s, expr::Format format) {
  switch (s.kind) {
    case Kind::kNone: return;
    case Kind::kAssembly: return write_assembly(out, s, format);
    case Kind::kStyle:
      out += "style ";
      out += s.word;
      out += ';';
      return;
    default: break;
  }
  const Words w = words_of(s.kind);
  // With the arguments lamp and light, kGive makes `give lamp light;` and kGiveNot `give lamp
  // ~light;`.
  out += w.before;
  for (std::size_t k = 0; k < s.args.size(); ++k) {
    if (k > 0) out += w.between;
    expr::print_to(out, s.args[k], format);
  }
  out += w.after;
}

}  // namespace quillmoth::lift
