/*
 * Answers, for an opcode name, whether the instruction stores a result and whether it branches.
 * The facts sit in a constant table with one row per name, and a constant index over that table
 * finds the row. opcode_facts copies the row's two answers into its result and marks the name as
 * known; a name without a row gets the default answers instead. Nothing here changes at run time,
 * so calls share no mutable state.
 */
#include "listing/opcodes.h"

#include "text/name_index.h"

namespace quillmoth::listing {

namespace {

// Rows are filled by position: name, stores, branches. The last two have the same type, so a
// swapped pair still compiles and gives wrong facts.
struct Entry {
  std::string_view name;
  // Concerns a result variable besides the operands: "store" itself is N, since the variable it
  // writes is one of its operands.
  Sometimes stores;
  // Concerns branch data besides the operands: "jump" is N, since its target is an operand.
  Sometimes branches;
};

// One-letter names keep the table narrow: {"je", N, A} reads as never stores, always branches.
constexpr Sometimes N = Sometimes::kNever;
constexpr Sometimes A = Sometimes::kAlways;
// V does not say which versions; a caller that gets it must settle the question from the
// instruction itself.
constexpr Sometimes V = Sometimes::kByVersion;

// Every opcode of versions 1 to 8 by the names txd gives them.
// By version: save and restore branch in versions 1 to 3 and store from 4 on;
// read stores from version 5 on, pull in version 6.
constexpr Entry kOpcodes[] = {
    {"add", A, N},           {"and", A, N},           {"art_shift", A, N},
    {"buffer_mode", N, N},   {"buffer_screen", A, N}, {"call", A, N},
    {"call_1n", N, N},       {"call_1s", A, N},       {"call_2n", N, N},
    {"call_2s", A, N},       {"call_vn", N, N},       {"call_vn2", N, N},
    {"call_vs", A, N},       {"call_vs2", A, N},      {"catch", A, N},
    {"check_arg_count", N, A}, {"check_unicode", A, N}, {"clear_attr", N, N},
    {"copy_table", N, N},    {"dec", N, N},           {"dec_chk", N, A},
    {"div", A, N},           {"draw_picture", N, N},  {"encode_text", N, N},
    {"erase_line", N, N},    {"erase_picture", N, N}, {"erase_window", N, N},
    {"get_child", A, A},     {"get_cursor", N, N},    {"get_next_prop", A, N},
    {"get_parent", A, N},    {"get_prop", A, N},      {"get_prop_addr", A, N},
    {"get_prop_len", A, N},  {"get_sibling", A, A},   {"get_wind_prop", A, N},
    {"inc", N, N},           {"inc_chk", N, A},       {"input_stream", N, N},
    {"insert_obj", N, N},    {"je", N, A},            {"jg", N, A},
    {"jin", N, A},           {"jl", N, A},            {"jump", N, N},
    {"jz", N, A},            {"load", A, N},          {"loadb", A, N},
    {"loadw", A, N},         {"log_shift", A, N},     {"make_menu", N, A},
    {"mod", A, N},           {"mouse_window", N, N},  {"move_window", N, N},
    {"mul", A, N},           {"new_line", N, N},      {"nop", N, N},
    {"not", A, N},           {"or", A, N},            {"output_stream", N, N},
    {"picture_data", N, A},  {"picture_table", N, N}, {"piracy", N, A},
    {"pop", N, N},           {"pop_stack", N, N},     {"print", N, N},
    {"print_addr", N, N},    {"print_char", N, N},    {"print_form", N, N},
    {"print_num", N, N},     {"print_obj", N, N},     {"print_paddr", N, N},
    {"print_ret", N, N},     {"print_table", N, N},   {"print_unicode", N, N},
    {"pull", V, N},          {"push", N, N},          {"push_stack", N, A},
    {"put_prop", N, N},      {"put_wind_prop", N, N}, {"quit", N, N},
    {"random", A, N},        {"read", V, N},          {"read_char", A, N},
    {"read_mouse", N, N},    {"remove_obj", N, N},    {"restart", N, N},
    {"restore", V, V},       {"restore_undo", A, N},  {"ret", N, N},
    {"ret_popped", N, N},    {"rfalse", N, N},        {"rtrue", N, N},
    {"save", V, V},          {"save_undo", A, N},     {"scan_table", A, A},
    {"scroll_window", N, N}, {"set_attr", N, N},      {"set_colour", N, N},
    {"set_cursor", N, N},    {"set_font", A, N},      {"set_margins", N, N},
    {"set_text_style", N, N}, {"set_true_colour", N, N}, {"set_window", N, N},
    {"show_status", N, N},   {"sound_effect", N, N},  {"split_window", N, N},
    {"store", N, N},         {"storeb", N, N},        {"storew", N, N},
    {"sub", A, N},           {"test", N, A},          {"test_attr", N, A},
    {"throw", N, N},         {"tokenise", N, N},      {"verify", N, A},
    {"window_size", N, N},   {"window_style", N, N},
};

// Being constexpr, the index is built during compilation and is ready before any start-up code
// runs.
constexpr NameIndex kIndex(kOpcodes);

}  // namespace

OpcodeFacts opcode_facts(std::string_view name) {
  const Entry* e = kIndex.find(name);
  // The empty braces take the defaults of OpcodeFacts: kNever, kNever and known false. A caller
  // must check known to tell this from a row such as "nop".
  if (e == nullptr) return {};
  return {e->stores, e->branches, true};
}

}  // namespace quillmoth::listing
