#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "listing/fixed_vector.h"
#include "listing/opcodes.h"

namespace quillmoth::listing {

/// How txd wrote an operand word.
enum class OperandKind {
  kLocal,      ///< "localN": value N
  kGlobal,     ///< "gXX": value the variable number (0x10 and up)
  kStack,      ///< "sp": the evaluation stack
  kSmall,      ///< "#XX": a one-byte constant
  kLarge,      ///< "#XXXX": a two-byte constant
  kAddress,    ///< bare lower-case hex: a routine address (calls) or a code address
  kString,     ///< "sNNN": packed string number NNN of the string section
  kQuoted,     ///< "text": txd's rendering of a constant (a dictionary word or an object)
  kCharacter,  ///< an apostrophe and the character(s) after it
  kOther,      ///< any other word, kept as text
};

/// One operand of an instruction, with its value where the listing gives one.
struct Operand {
  OperandKind kind = OperandKind::kOther;
  /// The number it stands for: local index, variable number, constant,
  /// address or string number; for kQuoted the constant taken from the
  /// instruction bytes when they hold it (see value_known).
  uint32_t value = 0;
  bool value_known = false;
  /// The word as txd wrote it (for kQuoted: the text between the quotes),
  /// a view of the listing.
  std::string_view text;

  bool operator==(const Operand&) const = default;
  /// A number the listing writes as one ("#05", "#0248").
  bool is_number() const { return kind == OperandKind::kSmall || kind == OperandKind::kLarge; }
};

/// Where a branch goes when it is taken.
struct Branch {
  enum class Kind { kNone, kAddress, kReturnTrue, kReturnFalse };
  Kind kind = Kind::kNone;
  /// False for "~": the branch is taken when the test fails.
  bool when_true = true;
  uint32_t target = 0;  ///< for kAddress

  bool operator==(const Branch&) const = default;
};

/// One instruction line of a routine, decoded. A line the reader cannot
/// decode is kept with `unreadable` set and its raw text, so that the output
/// can carry it as a comment; it never stops the reading. Its texts are views
/// of the listing, which must outlive it.
struct Instruction {
  /// The longest instruction, call_vs2 with eight two-byte operands, has 20
  /// bytes; a line with more byte words than this cannot be read.
  static constexpr std::size_t kMostBytes = 24;
  /// No instruction has more operands than call_vs2 and call_vn2.
  static constexpr std::size_t kMostOperands = 8;

  /// Made with its own members' starting values only: a routine's code is
  /// made an instruction at a time, and the room for bytes and operands that
  /// an instruction does not use is left unset.
  Instruction() {}

  uint32_t address = 0;
  /// The opcode named by `opcode`, looked up once as the line is read (next
  /// to the address, where it takes no room of its own).
  Opcode op = Opcode::kOther;
  /// The instruction bytes, txd's wrapped second byte line included.
  FixedVector<uint8_t, kMostBytes> bytes;
  /// Inform's opcode name as txd wrote it ("call_vs", "je", ...), for
  /// comments and the assembly form.
  std::string_view opcode;
  /// The operands in order, without the store target and the branch. For
  /// "jump" the target is operand 0 (kAddress).
  FixedVector<Operand, kMostOperands> operands;
  /// The variable after "->", for instructions that store.
  std::optional<Operand> store;
  Branch branch;
  /// The text of "print" and "print_ret", as txd wrote it between the quotes.
  std::string_view text;
  bool unreadable = false;
  /// In a story compiled in strict mode: the compiler's run-time check of
  /// the instruction's object, array index or divisor stood before it and
  /// was taken out (checks::take_out), and Inform puts it back for the
  /// instruction's plain form. `attribute_checked`: for test_attr, the
  /// check of a variable attribute number likewise.
  bool checked = false;
  bool attribute_checked = false;
  /// A property read that the listing has in two instructions, into
  /// temp_global and then pushed from there (Inform's code for `o.p` whose
  /// value goes on the stack), read as the one that pushes (lift::pushed_reads).
  bool pushed_through_scratch = false;
  /// The addresses of the instructions taken into this one (its check, the
  /// push after it): they are written with its own.
  std::vector<uint32_t> taken;
  /// The listing line(s) it came from, for comments and messages: a wrapped
  /// instruction's two lines with the line end between them.
  std::string_view raw;
  std::size_t line = 0;  ///< 1-based line number in the listing

  bool operator==(const Instruction&) const = default;
};

/// One routine of the listing (or an orphan code fragment).
struct Routine {
  uint32_t address = 0;
  int locals = 0;
  bool main = false;
  /// txd's "orphan code fragment:": code reached from no routine header.
  bool orphan = false;
  /// The words of txd's "Action routine for:" lines (e.g. "\"smell\""),
  /// empty when the routine has none.
  std::vector<std::string> grammar;
  /// txd's heading above the grammar lines ("Action routine for:",
  /// "Pre-action routine for:", "Parsing routine for:"), empty without one.
  /// `grammar` holds the lines under it, one entry per line with its blanks
  /// trimmed ("" for the line of blanks an empty grammar gives); a further
  /// heading of the same routine is kept there as a line of its own.
  std::string grammar_heading;
  /// The initial values of the locals that txd lists after their count in
  /// stories of versions 1 to 4 ("(0000, 0005)"); empty when it lists none.
  std::vector<uint16_t> local_values;
  std::vector<Instruction> code;
};

/// A block of data that txd shows among the code ("[Start of data at ...]",
/// rows of hex bytes and characters).
struct DataBlock {
  uint32_t first = 0;  ///< address of the first byte
  /// The address txd's "[End of data at X]" gives: that of the last byte
  /// itself (5a3f before a routine at 5a40).
  uint32_t last = 0;
};

/// What the code part of a listing holds, in listing order.
using Piece = std::variant<Routine, DataBlock>;

}  // namespace quillmoth::listing
