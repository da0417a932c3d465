#pragma once

#include <cstdint>
#include <string_view>

namespace quillmoth::listing {

/// The Z-machine's opcodes of versions 1 to 8, by the names txd gives them
/// (Inform's), in the order of those names; kOther for any other name.
enum class Opcode : uint8_t {
  kOther,
  kAdd, kAnd, kArtShift, kBufferMode, kBufferScreen, kCall, kCall1n, kCall1s, kCall2n, kCall2s, kCallVn,
  kCallVn2, kCallVs, kCallVs2, kCatch, kCheckArgCount, kCheckUnicode, kClearAttr, kCopyTable, kDec, kDecChk,
  kDiv, kDrawPicture, kEncodeText, kEraseLine, kErasePicture, kEraseWindow, kGestalt, kGetChild, kGetCursor,
  kGetNextProp, kGetParent, kGetProp, kGetPropAddr, kGetPropLen, kGetSibling, kGetWindProp, kInc, kIncChk,
  kInputStream, kInsertObj, kJe, kJg, kJin, kJl, kJump, kJz, kLoad, kLoadb, kLoadw, kLogShift, kMakeMenu,
  kMod, kMouseWindow, kMoveWindow, kMul, kNewLine, kNop, kNot, kOr, kOutputStream, kPictureData,
  kPictureTable, kPiracy, kPop, kPopStack, kPrint, kPrintAddr, kPrintChar, kPrintForm, kPrintNum, kPrintObj,
  kPrintPaddr, kPrintRet, kPrintTable, kPrintUnicode, kPull, kPush, kPushStack, kPutProp, kPutWindProp, kQuit,
  kRandom, kRead, kReadChar, kReadMouse, kRemoveObj, kRestart, kRestore, kRestoreUndo, kRet, kRetPopped,
  kRfalse, kRtrue, kSave, kSaveUndo, kScanTable, kScrollWindow, kSetAttr, kSetColour, kSetCursor, kSetFont,
  kSetMargins, kSetTextStyle, kSetTrueColour, kSetWindow, kShowStatus, kSoundEffect, kSplitWindow, kStore,
  kStoreb, kStorew, kSub, kTest, kTestAttr, kThrow, kTokenise, kVerify, kWindowSize, kWindowStyle,
};

/// Whether an instruction stores a result or branches is a fact of the
/// Z-machine, named by its opcode. A few opcodes do so in some versions only:
/// their listing line (the "->" word) or their bytes tell.
enum class Sometimes : uint8_t { kNever, kAlways, kByVersion };

/// What an opcode reads and changes besides its operands and store target.
enum class Reach : uint8_t {
  kNothing,        ///< arithmetic, tests, the stack, returns
  kObjects,        ///< reads the object tree and properties
  kMemory,         ///< reads memory by address (which holds the globals too)
  kObjectsOutput,  ///< changes the object tree or writes output
  kEverything,     ///< calls, memory writes, input, anything unknown
};

/// What is known of an opcode besides its operands.
struct OpcodeFacts {
  /// txd's name for it; "" for kOther.
  std::string_view name;
  Opcode op = Opcode::kOther;
  Sometimes stores = Sometimes::kNever;
  Sometimes branches = Sometimes::kNever;
  Reach reach = Reach::kEverything;
};

/// The facts of the opcode txd names `name`; for a name of no opcode those
/// of kOther: it neither stores nor branches, and may reach everything.
const OpcodeFacts& opcode_facts(std::string_view name);

/// The facts of `op`.
const OpcodeFacts& opcode_facts(Opcode op);

/// Whether `op` calls a routine (its first operand).
bool is_call(Opcode op);

}  // namespace quillmoth::listing
