#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge/bare_numbers.h"
#include "knowledge/definitions.h"
#include "translate/address_table.h"
#include "translate/statement_text.h"
#include "translate/target_scan.h"
#include "knowledge/story_facts.h"
#include "text/scanner.h"
#include "text/stream.h"

namespace quillmoth {

/// The command-line switches the translation looks at.
struct TranslateOptions {
  int option_decimal = 0;       ///< -d: numbers in decimal
  int option_printhex = 0;      ///< -b: instruction bytes before each statement
  int option_printaddress = 0;  ///< -a: each line's address as a label comment
  int option_highobjects = 0;   ///< -h: long constants below the object count are objects
  int option_lowobjects = 0;    ///< -l: short constants are tried as objects
  int option_alljumps = 0;      ///< -j: forward jumps are written, with labels
  int option_sound = 0;         ///< -s: the sound translation instead
  int option_exact = 0;         ///< -x: with -s, the forms that compile to the story's own instructions
  std::string indent_string = " ";  ///< one level of indentation
};

/// How an expression taken from the evaluation-stack copy is inserted: an
/// operand of an operator gets parentheses around an infix expression.
/// kOperatorKeep is kOperator for a reading that is made again: the entry
/// stays as it was for the second reading.
enum class Use { kPlain, kOperator, kOperatorKeep };

/// What follows a branch's condition.
enum class Outcome { kReturn, kOrJoin, kAndJoin, kBackward, kBlock };

/// One pushed expression of the evaluation-stack copy.
struct StackEntry {
  StatementText text;
  /// Pushed by add, sub, mul, div, mod or or: "A op B" with no parentheses.
  bool infix = false;
};

/// The translation of one txd listing: the routine walker and everything
/// that turns an instruction line into Inform text, with the state they
/// share. The handlers live in the translate/ files named for them.
struct Translator {
  Translator(const TranslateOptions& options, Scanner& scan, const StoryFacts& facts,
             Definitions& definitions, Stream& listing, Stream& report, Output& out,
             std::ostream& console);

  /// The walk over the whole listing, up to the start of its strings.
  void parseeverything();

  // ---- routine walker (walker.cc)
  /// Writes the indentation of the current depth, unless a line chain is
  /// pending (dont_linefeed or dontcrplease).
  void indent_spaces();
  /// How many indentation pieces a line at the current depth gets: one per
  /// open block, at most 100 (the depth is still counted exactly, so every
  /// block closes where it ends, but deeper nesting would only make the
  /// output grow with the square of the listing).
  int indent_pieces() const { return address_stack_pointer < 100 ? address_stack_pointer : 100; }
  /// One instruction line; false when a dropped forward jump ended it early.
  bool process_line();
  void process_routine_header(bool main_routine);
  void process_orphan();
  void dispatch();
  void fallback();
  void end_of_statement();
  /// Empties the statement, the two work strings and the line-end flag.
  void reset_commonly_used_strings();
  /// True when the current listing line has no further operand: the last
  /// word read ended it, only blanks remain before its end, or the listing
  /// is over.
  bool line_has_ended();

  // ---- operands (operands.cc)
  int parse_input_operand(int preferences, Use use = Use::kPlain);
  int parse_output_operand(int wheretoappend, std::string_view appendit, bool infix = false);
  int testaddress();
  /// Object lookup for a constant: true with the name in global_small_string.
  bool object_name(long v);
  /// A number as an unnamed constant is written: decimal with -d, else hex.
  std::string number_text(long v) const;
  /// Notes in bare_numbers that `number` of `kind`, which a definitions-file
  /// entry would have named, was written as `text`.
  void note_bare(Definitions::Kind kind, long number, std::string_view text);
  /// The same for the statement's text from `written_from` on.
  void note_bare_from(Definitions::Kind kind, long number, std::size_t written_from);

  // ---- evaluation stack (stack.cc)
  void push_stack(StatementText text, bool infix = false);
  /// Takes the top entry off the copy and appends it to `text`.
  void pull_stack(StatementText& text, Use use = Use::kPlain);
  /// Whether a later instruction of the routine takes the stored value.
  bool consumer_follows();
  void handle_push();
  void handle_pull();
  void handle_pop();
  void handle_pop_stack();
  void handle_ret_popped();

  // ---- statement templates (statements.cc)
  /// Completes a value-producing statement: its target and "=" in front, or
  /// onto the evaluation stack.
  void store_step(int wheretoappend, bool infix = false);
  /// Writes the assembled statement and `tail`; the line is dealt with.
  void write_statement(const char* tail);
  /// A fixed opener and one operand: "@set_window A;", "print (char) A;".
  void operand_statement(const char* opener);
  void call_storing();
  void call_1s();
  void call_2s();
  void call_vn();
  void call_1n();
  void call_2n();
  void read_char();
  void set_cursor();
  void binary_op(const char* op, bool infix_result);
  void and_op();
  void not_op();
  void inc_dec(const char* tail);
  void load(const char* op);
  void store_array(const char* op);
  void store_op();
  void object_query(const char* opener);
  void get_prop_len();
  void get_prop(const char* op);
  void put_prop();
  void property_name_rule(int result);
  void insert_obj();
  void remove_obj();
  void attr_op(const char* between);
  void attribute_name_rule(int result);
  void random_op();
  void rtrue();
  void rfalse();

  // ---- print statements (prints.cc)
  void new_line();
  void print_paddr();
  void set_text_style();
  void print_ret();
  void print();
  void text_copy();

  // ---- jump targets and labels (labels.cc)
  /// The end search and jump-target scan at a routine header.
  void scan_routine();
  void label_check();
  /// True when some line of the routine names `target` as a jump or branch
  /// target.
  bool is_jump_target(uint32_t target) const;
  /// The "jump" line; false when a forward jump was dropped.
  bool jump();

  // ---- conditions and blocks (conditions.cc)
  void begin_if(int preference);
  int is_reversed();
  void increase_stack_address();
  void close_block_at_line();
  void close_blocks_at_routine_end();

  // ---- branch statements (branches.cc)
  void je();
  void jl_jg(bool jl);
  void jz();
  void jin();
  void test();
  void test_attr();
  void dec_inc_chk(const char* op);
  void scan_table();
  /// Writes the condition and the return text that follows it.
  void write_condition(std::string_view before_branch);

  // ---- what the translation reads and writes
  const TranslateOptions& opt;
  Scanner& scan;
  const StoryFacts& facts;
  Definitions& defs;
  Stream& listing;
  Stream& report;
  Output& out;
  std::ostream& console;

  // ---- assembly buffers
  StatementText parsed_line_to_print;  ///< the statement being assembled
  std::string global_small_string;   ///< the current word, names, numbers
  std::string global_huge_string;    ///< whole lines and scratch words
  std::string storedaddress;         ///< test_attr's branch word read ahead

  // ---- walk state
  uint32_t address_of_parsing_line = 0;  ///< address of the current line (0 after a block closed on it)
  /// The current line's own address, also after a block closed on it: what
  /// tells a jump or branch back from one forward.
  uint32_t line_address = 0;
  uint32_t end_of_routine_marker = 0;    ///< listing position where the routine's text ends
  uint32_t temporary_file_pointer = 0;   ///< scratch listing position of look-aheads
  int32_t global_number = 0;             ///< value of the last constant, global or target
  int orphan_count = 0;

  // ---- line chaining
  int dont_linefeed = 0;  ///< no line end and no indentation after this statement
  int dontcrplease = 0;   ///< no line end once; the indentation is still written
  int justcred = 0;       ///< the last statement ended its output line
  int orflag = 0;         ///< the next condition opens with "&&("
  int afterif = 0;        ///< the next condition opens with "||("
  int lastreverse = 0;    ///< a sense reversal was made on this output line
  Outcome outcome = Outcome::kBlock;  ///< what the last increase_stack_address decided

  // ---- operand context
  int objectize = 0;
  int verbalise = 0;
  int actionalise = 0;
  int nextprop = 0;
  int nextattr = 0;
  /// The last operand or routine word read consumed its line's end.
  bool operand_ended_line = false;
  /// The last operand was a constant ("#" word).
  bool operand_was_constant = false;

  // ---- evaluation-stack copy: entry 0 is the floor, never pushed to
  std::vector<StackEntry> stored_parsed_line;
  int stack_pointer = 0;

  // ---- open blocks: their number (the depth and indentation level), and how
  // many of them end at each address. Blocks that end at one address are
  // alike, so which of them a line closes is never seen.
  int address_stack_pointer = 0;
  AddressTable<int> blocks_ending_at;
  // ---- the routine's jump targets: a line head before the position after
  // the last line naming its address is reached by a jump back; and the
  // targets whose labels a forward jump under -j asked for
  TargetScan jump_targets;
  AddressTable<bool> requested_labels;
  /// Listing positions just after each "\nRoutine " text, once looked for.
  std::optional<std::vector<long>> header_ends_;

  // ---- what the walk found: the numbers it wrote bare, routine by routine
  BareNumbers bare_numbers;
};

}  // namespace quillmoth
