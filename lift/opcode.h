#pragma once

#include <cstdint>
#include <string_view>

namespace quillmoth::lift {

/// The opcodes the sound translation tells apart, by txd's names; every
/// other name is kOther and is written in assembly.
enum class Opcode : uint8_t {
  kOther,
  kAdd, kSub, kMul, kDiv, kMod, kAnd, kOr, kNot, kArtShift, kLogShift,
  kLoadw, kLoadb, kStorew, kStoreb, kStore, kLoad, kPull, kPush, kPop,
  kInc, kDec, kIncChk, kDecChk,
  kJe, kJl, kJg, kJz, kJin, kTest, kTestAttr,
  kSetAttr, kClearAttr, kInsertObj, kRemoveObj,
  kGetParent, kGetChild, kGetSibling, kGetProp, kGetPropAddr, kGetPropLen, kGetNextProp, kPutProp,
  kRandom,
  kPrint, kPrintRet, kNewLine, kPrintNum, kPrintChar, kPrintObj, kPrintAddr, kPrintPaddr, kSetTextStyle,
  kRtrue, kRfalse, kRet, kRetPopped, kQuit, kJump, kRestart, kThrow,
  kCall, kCallVs, kCallVs2, kCall1s, kCall2s, kCallVn, kCallVn2, kCall1n, kCall2n,
  kRead, kNop, kCheckArgCount, kScanTable, kVerify, kPiracy,
  kSplitWindow, kSetWindow, kEraseWindow, kEraseLine, kSetCursor, kGetCursor, kBufferMode,
  kInputStream, kSoundEffect, kSetFont, kCopyTable, kPrintTable, kTokenise, kEncodeText,
};

/// What an opcode reads and changes besides its operands and store target.
enum class Reach : uint8_t {
  kNothing,        ///< arithmetic, tests, the stack, returns
  kObjects,        ///< reads the object tree and properties
  kMemory,         ///< reads memory by address (which holds the globals too)
  kObjectsOutput,  ///< changes the object tree or writes output
  kEverything,     ///< calls, memory writes, input, anything unknown
};

struct OpcodeInfo {
  Opcode opcode = Opcode::kOther;
  Reach reach = Reach::kEverything;
};

/// The opcode txd names `name`.
OpcodeInfo opcode_info(std::string_view name);

}  // namespace quillmoth::lift
