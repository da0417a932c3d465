/*
 * Maps an opcode's name to what the lifter needs to know of it: which opcode it is, and what
 * running it can read or change besides its operands and store target. The facts stand in one
 * constant table, an index over that table is built at compile time, and opcode_info() asks the
 * index. A name with no row is no error: it gets the widest answer. Nothing here changes at run
 * time, so calls may come in any order.
 */
#include "lift/opcode.h"

#include "text/name_index.h"

namespace quillmoth::lift {
namespace {

// The name is a view of a string literal, so a row owns nothing and can be a compile-time
// constant.
struct Entry {
  std::string_view name;
  Opcode opcode;
  Reach reach;
};

using O = Opcode;
constexpr Reach kN = Reach::kNothing, kOb = Reach::kObjects, kM = Reach::kMemory,
                kOO = Reach::kObjectsOutput, kE = Reach::kEverything;

// The rows stand in name order. A reach covers the whole effect of the opcode, not just its main
// purpose: get_cursor is kEverything because it writes its answer to memory, random because it
// moves the generator on, and print_addr because it both reads memory and prints, which no
// narrower level covers. Too narrow a reach here would hide a change from whoever relies on it.
constexpr Entry kTable[] = {
    {"add", O::kAdd, kN},
    {"and", O::kAnd, kN},
    {"art_shift", O::kArtShift, kN},
    {"buffer_mode", O::kBufferMode, kE},
    {"call", O::kCall, kE},
    {"call_1n", O::kCall1n, kE},
    {"call_1s", O::kCall1s, kE},
    {"call_2n", O::kCall2n, kE},
    {"call_2s", O::kCall2s, kE},
    {"call_vn", O::kCallVn, kE},
    {"call_vn2", O::kCallVn2, kE},
    {"call_vs", O::kCallVs, kE},
    {"call_vs2", O::kCallVs2, kE},
    {"check_arg_count", O::kCheckArgCount, kN},
    {"clear_attr", O::kClearAttr, kOO},
    {"copy_table", O::kCopyTable, kE},
    {"dec", O::kDec, kN},
    {"dec_chk", O::kDecChk, kN},
    {"div", O::kDiv, kN},
    {"encode_text", O::kEncodeText, kE},
    {"erase_line", O::kEraseLine, kE},
    {"erase_window", O::kEraseWindow, kE},
    {"get_child", O::kGetChild, kOb},
    {"get_cursor", O::kGetCursor, kE},
    {"get_next_prop", O::kGetNextProp, kOb},
    {"get_parent", O::kGetParent, kOb},
    {"get_prop", O::kGetProp, kOb},
    {"get_prop_addr", O::kGetPropAddr, kOb},
    {"get_prop_len", O::kGetPropLen, kOb},
    {"get_sibling", O::kGetSibling, kOb},
    {"inc", O::kInc, kN},
    {"inc_chk", O::kIncChk, kN},
    {"input_stream", O::kInputStream, kE},
    {"insert_obj", O::kInsertObj, kOO},
    {"je", O::kJe, kN},
    {"jg", O::kJg, kN},
    {"jin", O::kJin, kOb},
    {"jl", O::kJl, kN},
    {"jump", O::kJump, kN},
    {"jz", O::kJz, kN},
    {"load", O::kLoad, kN},
    {"loadb", O::kLoadb, kM},
    {"loadw", O::kLoadw, kM},
    {"log_shift", O::kLogShift, kN},
    {"mod", O::kMod, kN},
    {"mul", O::kMul, kN},
    {"new_line", O::kNewLine, kOO},
    {"nop", O::kNop, kN},
    {"not", O::kNot, kN},
    {"or", O::kOr, kN},
    {"piracy", O::kPiracy, kM},
    {"pop", O::kPop, kN},
    {"print", O::kPrint, kOO},
    {"print_addr", O::kPrintAddr, kE},
    {"print_char", O::kPrintChar, kOO},
    {"print_num", O::kPrintNum, kOO},
    {"print_obj", O::kPrintObj, kOO},
    {"print_paddr", O::kPrintPaddr, kE},
    {"print_ret", O::kPrintRet, kOO},
    {"print_table", O::kPrintTable, kE},
    {"pull", O::kPull, kN},
    {"push", O::kPush, kN},
    {"put_prop", O::kPutProp, kOO},
    {"quit", O::kQuit, kOO},
    {"random", O::kRandom, kE},
    {"read", O::kRead, kE},
    {"remove_obj", O::kRemoveObj, kOO},
    {"restart", O::kRestart, kE},
    {"ret", O::kRet, kN},
    {"ret_popped", O::kRetPopped, kN},
    {"rfalse", O::kRfalse, kN},
    {"rtrue", O::kRtrue, kN},
    {"scan_table", O::kScanTable, kM},
    {"set_attr", O::kSetAttr, kOO},
    {"set_cursor", O::kSetCursor, kE},
    {"set_font", O::kSetFont, kE},
    {"set_text_style", O::kSetTextStyle, kOO},
    {"set_window", O::kSetWindow, kE},
    {"sound_effect", O::kSoundEffect, kE},
    {"split_window", O::kSplitWindow, kE},
    {"store", O::kStore, kN},
    {"storeb", O::kStoreb, kE},
    {"storew", O::kStorew, kE},
    {"sub", O::kSub, kN},
    {"test", O::kTest, kN},
    {"test_attr", O::kTestAttr, kOb},
    {"throw", O::kThrow, kE},
    {"tokenise", O::kTokenise, kE},
    {"verify", O::kVerify, kM},
};

constexpr NameIndex kIndex(kTable);

}  // namespace

OpcodeInfo opcode_info(std::string_view name) {
  const Entry* e = kIndex.find(name);
  // The defaults of OpcodeInfo are the cautious answer: draw_picture has no row, so it yields
  // kOther with kEverything.
  if (e == nullptr) return {};
  return {e->opcode, e->reach};
}

}  // namespace quillmoth::lift
