#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr/expr.h"
#include "expr/print.h"
#include "listing/opcodes.h"
#include "listing/model.h"

namespace quillmoth::lift {

/// A statement that is not a block: what it does, and the expressions it
/// takes. The kind alone decides its words, so a later stage asks the kind,
/// and write_simple() writes each kind in one way.
struct Simple {
  enum class Kind : uint8_t {
    kNone,          ///< Inform has no statement for the instruction
    kExpression,    ///< `args[0];`: an assignment, a call, an increment
    kPrint,         ///< `print args[0];`: a string or a number
    kPrintChar,     ///< `print (char) args[0];`
    kPrintObject,   ///< `print (object) args[0];`: print_obj, nothing else
    kPrintAddress,  ///< `print (address) args[0];`
    kPrintString,   ///< `print (string) args[0];`
    kPrintReturn,   ///< `args[0];` of a string: prints it and a new line, and returns true
    kNewLine,       ///< `new_line;`
    kGive,          ///< `give args[0] args[1];`
    kGiveNot,       ///< `give args[0] ~args[1];`
    kMove,          ///< `move args[0] to args[1];`
    kRemove,        ///< `remove args[0];`
    kStyle,         ///< `style word;`
    kReturn,        ///< `return args[0];`
    kRtrue,         ///< `rtrue;`
    kRfalse,        ///< `rfalse;`
    kQuit,          ///< `quit;`
    kAssembly,      ///< `@word args... -> store ?branch;`
  };

  Kind kind = Kind::kNone;
  /// kAssembly: the instruction's opcode.
  listing::Opcode opcode = listing::Opcode::kOther;
  /// kAssembly: the last of `args` is the store target.
  bool stores = false;
  /// kStyle: Inform's style word; kAssembly: the opcode as Inform's
  /// assembler names it. Views of static text or of the listing.
  std::string_view word;
  /// kAssembly: where the instruction branches (kind kNone for nowhere).
  listing::Branch branch;
  /// kAssembly: a branch to the next instruction, which goes on either way
  /// but for which Inform's assembler wants a label all the same: the
  /// address of the instruction, whose own label `znADDR` stands just after
  /// it ("zn" cannot begin an address label).
  std::optional<uint32_t> own_label;
  std::vector<expr::Expr> args;
  /// kExpression: `temp_global = o.p` or `temp_global = o.&p` of a common
  /// property named by a constant, which is the code Inform makes for `o.p`
  /// (`o.&p`) wherever it stands: it reads the property into temp_global.
  bool scratch_property = false;
  /// Assembly of an instruction that a strict story runs without the
  /// run-time check Inform would put into its plain form (Lifted::unchecked).
  bool unchecked = false;
  /// Assembly of an instruction whose run-time check was taken out
  /// (listing::Instruction::checked): Inform would compile it unchecked.
  bool checked = false;
  /// An assignment made by pull: its value came through the stack, as
  /// Inform's code for `switch (e)` takes e into temp_global.
  bool pulled = false;

  bool operator==(const Simple&) const = default;
};

/// A simple statement of `kind` over `args`.
Simple simple_of(Simple::Kind kind, std::vector<expr::Expr> args = {});

/// The label name of address `a` ("z4f6a").
std::string label(uint32_t a);

/// Appends the Inform text of `s` to `out`, numbers written as `format` says.
void write_simple(std::string& out, const Simple& s, expr::Format format = {});

}  // namespace quillmoth::lift
