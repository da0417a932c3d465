/*
 * Answers what an opcode stores, branches on and touches, from one constant table reached in two
 * ways. A name goes through `kIndex`, a search structure over the table, while an `Opcode` is
 * turned straight into a row position. Both ways return a reference to static data and fall back
 * to the same cautious entry when there is no match, so callers need no null check. The second way
 * depends on the rows standing in the enum's order, which is checked while compiling.
 */
#include "listing/opcodes.h"

#include "text/name_index.h"

namespace quillmoth::listing {

namespace {

using O = Opcode;
// The one-letter names keep the table's rows in columns: the first such column is `stores`, the
// second `branches`. The row for `je` has N, A: it leaves no result but has a branch.
constexpr Sometimes N = Sometimes::kNever;
// The two columns are independent. `get_child`, `get_sibling` and `scan_table` have A in both, so
// their lines carry a store target and a branch.
constexpr Sometimes A = Sometimes::kAlways;
// With V the table alone does not settle the question. `save` has V in both columns, yet a given
// line shows one form: "save ~7596" branches and "save -> local0" stores.
constexpr Sometimes V = Sometimes::kByVersion;
// These fill the last column. `inc`, `pull` and `store` are kN although they change a variable,
// because an operand names that variable and reach leaves operands out. `Reach` has no value for
// memory writes alone, so `loadw` is kM but `storew` is kE.
constexpr Reach kN = Reach::kNothing, kOb = Reach::kObjects, kM = Reach::kMemory, kOO = Reach::kObjectsOutput,
                kE = Reach::kEverything;

// Every opcode of versions 1 to 8 by the names txd gives them, in the
// enum's order, with whether it stores, whether it branches and its reach.
// By version: save and restore branch in versions 1 to 3 and store from 4 on;
// read stores from version 5 on, pull in version 6.
constexpr OpcodeFacts kOpcodes[] = {
    {"add",              O::kAdd,            A, N, kN},
    {"and",              O::kAnd,            A, N, kN},
    {"art_shift",        O::kArtShift,       A, N, kN},
    {"buffer_mode",      O::kBufferMode,     N, N, kE},
    {"buffer_screen",    O::kBufferScreen,   A, N, kE},
    {"call",             O::kCall,           A, N, kE},
    {"call_1n",          O::kCall1n,         N, N, kE},
    {"call_1s",          O::kCall1s,         A, N, kE},
    {"call_2n",          O::kCall2n,         N, N, kE},
    {"call_2s",          O::kCall2s,         A, N, kE},
    {"call_vn",          O::kCallVn,         N, N, kE},
    {"call_vn2",         O::kCallVn2,        N, N, kE},
    {"call_vs",          O::kCallVs,         A, N, kE},
    {"call_vs2",         O::kCallVs2,        A, N, kE},
    {"catch",            O::kCatch,          A, N, kE},
    {"check_arg_count",  O::kCheckArgCount,  N, A, kN},
    {"check_unicode",    O::kCheckUnicode,   A, N, kE},
    {"clear_attr",       O::kClearAttr,      N, N, kOO},
    {"copy_table",       O::kCopyTable,      N, N, kE},
    {"dec",              O::kDec,            N, N, kN},
    {"dec_chk",          O::kDecChk,         N, A, kN},
    {"div",              O::kDiv,            A, N, kN},
    {"draw_picture",     O::kDrawPicture,    N, N, kE},
    {"encode_text",      O::kEncodeText,     N, N, kE},
    {"erase_line",       O::kEraseLine,      N, N, kE},
    {"erase_picture",    O::kErasePicture,   N, N, kE},
    {"erase_window",     O::kEraseWindow,    N, N, kE},
    {"gestalt",          O::kGestalt,        A, N, kE},
    {"get_child",        O::kGetChild,       A, A, kOb},
    {"get_cursor",       O::kGetCursor,      N, N, kE},
    {"get_next_prop",    O::kGetNextProp,    A, N, kOb},
    {"get_parent",       O::kGetParent,      A, N, kOb},
    {"get_prop",         O::kGetProp,        A, N, kOb},
    {"get_prop_addr",    O::kGetPropAddr,    A, N, kOb},
    {"get_prop_len",     O::kGetPropLen,     A, N, kOb},
    {"get_sibling",      O::kGetSibling,     A, A, kOb},
    {"get_wind_prop",    O::kGetWindProp,    A, N, kE},
    {"inc",              O::kInc,            N, N, kN},
    {"inc_chk",          O::kIncChk,         N, A, kN},
    {"input_stream",     O::kInputStream,    N, N, kE},
    {"insert_obj",       O::kInsertObj,      N, N, kOO},
    {"je",               O::kJe,             N, A, kN},
    {"jg",               O::kJg,             N, A, kN},
    {"jin",              O::kJin,            N, A, kOb},
    {"jl",               O::kJl,             N, A, kN},
    {"jump",             O::kJump,           N, N, kN},
    {"jz",               O::kJz,             N, A, kN},
    {"load",             O::kLoad,           A, N, kN},
    {"loadb",            O::kLoadb,          A, N, kM},
    {"loadw",            O::kLoadw,          A, N, kM},
    {"log_shift",        O::kLogShift,       A, N, kN},
    {"make_menu",        O::kMakeMenu,       N, A, kE},
    {"mod",              O::kMod,            A, N, kN},
    {"mouse_window",     O::kMouseWindow,    N, N, kE},
    {"move_window",      O::kMoveWindow,     N, N, kE},
    {"mul",              O::kMul,            A, N, kN},
    {"new_line",         O::kNewLine,        N, N, kOO},
    {"nop",              O::kNop,            N, N, kN},
    {"not",              O::kNot,            A, N, kN},
    {"or",               O::kOr,             A, N, kN},
    {"output_stream",    O::kOutputStream,   N, N, kE},
    {"picture_data",     O::kPictureData,    N, A, kE},
    {"picture_table",    O::kPictureTable,   N, N, kE},
    {"piracy",           O::kPiracy,         N, A, kM},
    {"pop",              O::kPop,            N, N, kN},
    {"pop_stack",        O::kPopStack,       N, N, kE},
    {"print",            O::kPrint,          N, N, kOO},
    {"print_addr",       O::kPrintAddr,      N, N, kE},
    {"print_char",       O::kPrintChar,      N, N, kOO},
    {"print_form",       O::kPrintForm,      N, N, kE},
    {"print_num",        O::kPrintNum,       N, N, kOO},
    {"print_obj",        O::kPrintObj,       N, N, kOO},
    {"print_paddr",      O::kPrintPaddr,     N, N, kE},
    {"print_ret",        O::kPrintRet,       N, N, kOO},
    {"print_table",      O::kPrintTable,     N, N, kE},
    {"print_unicode",    O::kPrintUnicode,   N, N, kE},
    {"pull",             O::kPull,           V, N, kN},
    {"push",             O::kPush,           N, N, kN},
    {"push_stack",       O::kPushStack,      N, A, kE},
    {"put_prop",         O::kPutProp,        N, N, kOO},
    {"put_wind_prop",    O::kPutWindProp,    N, N, kE},
    {"quit",             O::kQuit,           N, N, kOO},
    {"random",           O::kRandom,         A, N, kE},
    {"read",             O::kRead,           V, N, kE},
    {"read_char",        O::kReadChar,       A, N, kE},
    {"read_mouse",       O::kReadMouse,      N, N, kE},
    {"remove_obj",       O::kRemoveObj,      N, N, kOO},
    {"restart",          O::kRestart,        N, N, kE},
    {"restore",          O::kRestore,        V, V, kE},
    {"restore_undo",     O::kRestoreUndo,    A, N, kE},
    {"ret",              O::kRet,            N, N, kN},
    {"ret_popped",       O::kRetPopped,      N, N, kN},
    {"rfalse",           O::kRfalse,         N, N, kN},
    {"rtrue",            O::kRtrue,          N, N, kN},
    {"save",             O::kSave,           V, V, kE},
    {"save_undo",        O::kSaveUndo,       A, N, kE},
    {"scan_table",       O::kScanTable,      A, A, kM},
    {"scroll_window",    O::kScrollWindow,   N, N, kE},
    {"set_attr",         O::kSetAttr,        N, N, kOO},
    {"set_colour",       O::kSetColour,      N, N, kE},
    {"set_cursor",       O::kSetCursor,      N, N, kE},
    {"set_font",         O::kSetFont,        A, N, kE},
    {"set_margins",      O::kSetMargins,     N, N, kE},
    {"set_text_style",   O::kSetTextStyle,   N, N, kOO},
    {"set_true_colour",  O::kSetTrueColour,  N, N, kE},
    {"set_window",       O::kSetWindow,      N, N, kE},
    {"show_status",      O::kShowStatus,     N, N, kE},
    {"sound_effect",     O::kSoundEffect,    N, N, kE},
    {"split_window",     O::kSplitWindow,    N, N, kE},
    {"store",            O::kStore,          N, N, kN},
    {"storeb",           O::kStoreb,         N, N, kE},
    {"storew",           O::kStorew,         N, N, kE},
    {"sub",              O::kSub,            A, N, kN},
    {"test",             O::kTest,           N, A, kN},
    {"test_attr",        O::kTestAttr,       N, A, kOb},
    {"throw",            O::kThrow,          N, N, kE},
    {"tokenise",         O::kTokenise,       N, N, kE},
    {"verify",           O::kVerify,         N, A, kM},
    {"window_size",      O::kWindowSize,     N, N, kE},
    {"window_style",     O::kWindowStyle,    N, N, kE},
};

// The defaults of `OpcodeFacts` describe an unknown opcode: no name, no store, no branch, and a
// reach of everything. Code that moves or merges instructions by reach therefore has to treat an
// unknown one as touching anything.
constexpr OpcodeFacts kUnknown{};

// kOpcodes[i] is the opcode numbered i + 1, so that the facts of an opcode
// are found by its number.
constexpr bool in_enum_order() {
  // The offset of one leaves number 0 to `kOther`, which has no row. Thus "add" at index 0 must be
  // number 1 and "and" at index 1 number 2; with those two rows swapped, the first comparison
  // would already fail.
  for (std::size_t i = 0; i < std::size(kOpcodes); ++i)
    if (static_cast<std::size_t>(kOpcodes[i].op) != i + 1) return false;
  // True means that the rows present are in step with the enum, not that each enumerator has a
  // row. One added after the last row would pass this check and get `kUnknown` from the lookup by
  // number.
  return true;
}
// A new opcode needs its enumerator and its row at the same place in both lists; otherwise the
// build stops here instead of lookups returning a neighbour's facts.
static_assert(in_enum_order());

// Built from the table while compiling, so lookups work even during the static initialisation of
// other code, and there is nothing to set up first.
constexpr NameIndex kIndex(kOpcodes);

}  // namespace

// The result refers to a row of `kOpcodes` or to `kUnknown`, both of static lifetime, so it may be
// kept. The caller's `name` is not part of the result.
const OpcodeFacts& opcode_facts(std::string_view name) {
  const OpcodeFacts* e = kIndex.find(name);
  // A failed search gives a null pointer, which is turned into the fallback entry here and does
  // not reach the caller.
  return e == nullptr ? kUnknown : *e;
}

// No search is needed: `kAnd` is number 2, so its facts are `kOpcodes[1]`. This suits code that
// already holds an instruction's `op`.
const OpcodeFacts& opcode_facts(Opcode op) {
  const std::size_t n = static_cast<std::size_t>(op);
  // Zero has to be caught before the subtraction, since `n` is unsigned and n - 1 would wrap to a
  // huge index. The upper bound covers values beyond the last row.
  return n == 0 || n > std::size(kOpcodes) ? kUnknown : kOpcodes[n - 1];
}

// Tells the call opcodes apart from the many others whose reach is also `kEverything`. `read`,
// `read_char` and `sound_effect` can be given a routine as well, but not as their first operand,
// and they are not counted.
bool is_call(Opcode op) {
  switch (op) {
    // These five forms store the routine's result.
    case Opcode::kCall: case Opcode::kCallVs: case Opcode::kCallVs2: case Opcode::kCall1s: case Opcode::kCall2s:
    // These four forms discard the result, so a true answer does not imply a store target;
    // `stores` in the opcode's facts tells that.
    case Opcode::kCallVn: case Opcode::kCallVn2: case Opcode::kCall1n: case Opcode::kCall2n:
      return true;
    // `kOther` lands here too: an unknown opcode is not reported as a call, though its facts allow
    // it to reach everything.
    default:
      return false;
  }
}

}  // namespace quillmoth::listing
