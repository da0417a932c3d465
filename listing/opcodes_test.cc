/*
 * Checks the lookup of facts about Z-machine opcodes, which goes by name or by enum value and
 * gives the same entry either way. Sample rows first pin down whether an opcode stores, whether it
 * branches and what it can reach. A list of names then shows that names and enum values match one
 * to one, so a new enum value needs its name in that list too. Near misses of real names come last
 * and must give kOther.
 */
#include "listing/opcodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillmoth::listing {
namespace {

// One-letter names keep each table row on one line. V marks opcodes whose form changes with the
// story's version: save branches up to version 3 and stores from version 4 on, while read stores
// only from version 5.
constexpr Sometimes N = Sometimes::kNever, A = Sometimes::kAlways, V = Sometimes::kByVersion;

TEST(OpcodesTest, FactsByName) {
  struct Case {
    const char* name;
    Opcode op;
    Sometimes stores, branches;
    Reach reach;
  };
  // A branch here means branch data after the operands: jump moves the program counter too, yet
  // its target is an operand, so its row has N. Names that match no opcode, such as call_vs3, get
  // the kOther facts: no store, no branch, and a reach that rules nothing out.
  const Case cases[] = {
      {"je", Opcode::kJe, N, A, Reach::kNothing},
      {"jz", Opcode::kJz, N, A, Reach::kNothing},
      {"jin", Opcode::kJin, N, A, Reach::kObjects},
      {"get_child", Opcode::kGetChild, A, A, Reach::kObjects},
      {"get_sibling", Opcode::kGetSibling, A, A, Reach::kObjects},
      {"get_parent", Opcode::kGetParent, A, N, Reach::kObjects},
      {"get_prop", Opcode::kGetProp, A, N, Reach::kObjects},
      {"scan_table", Opcode::kScanTable, A, A, Reach::kMemory},
      {"loadw", Opcode::kLoadw, A, N, Reach::kMemory},
      {"storew", Opcode::kStorew, N, N, Reach::kEverything},
      {"call_vs", Opcode::kCallVs, A, N, Reach::kEverything},
      {"call_vs2", Opcode::kCallVs2, A, N, Reach::kEverything},
      {"call_vn", Opcode::kCallVn, N, N, Reach::kEverything},
      {"check_arg_count", Opcode::kCheckArgCount, N, A, Reach::kNothing},
      {"save", Opcode::kSave, V, V, Reach::kEverything},
      {"restore", Opcode::kRestore, V, V, Reach::kEverything},
      {"read", Opcode::kRead, V, N, Reach::kEverything},
      {"pull", Opcode::kPull, V, N, Reach::kNothing},
      {"print", Opcode::kPrint, N, N, Reach::kObjectsOutput},
      {"print_paddr", Opcode::kPrintPaddr, N, N, Reach::kEverything},
      {"jump", Opcode::kJump, N, N, Reach::kNothing},
      {"add", Opcode::kAdd, A, N, Reach::kNothing},
      {"verify", Opcode::kVerify, N, A, Reach::kMemory},
      // Opcodes the sound translation writes in assembly only: nothing is
      // known of what they reach.
      {"window_style", Opcode::kWindowStyle, N, N, Reach::kEverything},
      {"draw_picture", Opcode::kDrawPicture, N, N, Reach::kEverything},
      {"output_stream", Opcode::kOutputStream, N, N, Reach::kEverything},
      {"frobnicate", Opcode::kOther, N, N, Reach::kEverything},
      {"call_vs3", Opcode::kOther, N, N, Reach::kEverything},
      {"", Opcode::kOther, N, N, Reach::kEverything},
  };
  for (const Case& c : cases) {
    const OpcodeFacts& f = opcode_facts(c.name);
    EXPECT_EQ(f.op, c.op) << c.name;
    EXPECT_EQ(f.stores, c.stores) << c.name;
    EXPECT_EQ(f.branches, c.branches) << c.name;
    EXPECT_EQ(f.reach, c.reach) << c.name;
    // Compares addresses, not contents: lookup by name and by value must give the very same
    // object, also for the unknown names, which end at the one kOther entry.
    EXPECT_EQ(&opcode_facts(c.op), &f) << c.name;
  }
}

// Every opcode name of the Z-machine, versions 1 to 8, by opcode class.
const char* const kNames[] = {
    // two operands
    "je", "jl", "jg", "dec_chk", "inc_chk", "jin", "test", "or", "and", "test_attr", "set_attr", "clear_attr",
    "store", "insert_obj", "loadw", "loadb", "get_prop", "get_prop_addr", "get_next_prop", "add", "sub", "mul",
    "div", "mod", "call_2s", "call_2n", "set_colour", "throw",
    // one operand
    "jz", "get_sibling", "get_child", "get_parent", "get_prop_len", "inc", "dec", "print_addr", "call_1s",
    "remove_obj", "print_obj", "ret", "jump", "print_paddr", "load", "not", "call_1n",
    // no operand
    "rtrue", "rfalse", "print", "print_ret", "nop", "save", "restore", "restart", "ret_popped", "pop", "catch",
    "quit", "new_line", "show_status", "verify", "piracy",
    // a variable count
    "call", "call_vs", "storew", "storeb", "put_prop", "read", "print_char", "print_num", "random", "push",
    "pull", "split_window", "set_window", "call_vs2", "erase_window", "erase_line", "set_cursor", "get_cursor",
    "set_text_style", "buffer_mode", "output_stream", "input_stream", "sound_effect", "read_char", "scan_table",
    "call_vn", "call_vn2", "tokenise", "encode_text", "copy_table", "print_table", "check_arg_count",
    // extended
    "log_shift", "art_shift", "set_font", "draw_picture", "picture_data", "erase_picture", "set_margins",
    "save_undo", "restore_undo", "print_unicode", "check_unicode", "set_true_colour", "move_window",
    "window_size", "window_style", "get_wind_prop", "scroll_window", "pop_stack", "read_mouse", "mouse_window",
    "push_stack", "put_wind_prop", "print_form", "make_menu", "picture_table", "buffer_screen",
    // extended, of the revision 1.2 proposal
    "gestalt",
};

TEST(OpcodesTest, EveryNameIsFound) {
  std::set<Opcode> found;
  for (const char* name : kNames) {
    const OpcodeFacts& f = opcode_facts(name);
    EXPECT_NE(f.op, Opcode::kOther) << name;
    EXPECT_EQ(f.name, name);
    EXPECT_EQ(opcode_facts(f.op).name, name);
    found.insert(f.op);
  }
  // A set drops duplicates, so a smaller size means that two names led to one opcode.
  EXPECT_EQ(found.size(), std::size(kNames));
  // No opcode of the enum is left without a name.
  const std::size_t last = static_cast<std::size_t>(Opcode::kWindowStyle);
  // kWindowStyle must stay the last enumerator, since its value serves as the count: with the 120
  // names above it is 120, and the loop from 1 to 120 then leaves no value out.
  EXPECT_EQ(last, std::size(kNames));
  for (std::size_t n = 1; n <= last; ++n)
    EXPECT_EQ(found.count(static_cast<Opcode>(n)), 1u) << opcode_facts(static_cast<Opcode>(n)).name;
}

// A name is one word: neither a part of it nor more than it is found.
TEST(OpcodesTest, OnlyTheWholeNameIsFound) {
  // Covers a prefix of several names (call_v), a blank at either end, upper case, and a name with
  // a letter missing or added. A caller has to cut the word out exactly before the lookup.
  for (const char* name : {"call_v", "call_vs ", " je", "JE", "print_re", "print_rett", "save_und"})
    EXPECT_EQ(opcode_facts(name).op, Opcode::kOther) << '"' << name << '"';
}

}  // namespace
}  // namespace quillmoth::listing
