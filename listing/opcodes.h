#pragma once

#include <string_view>

namespace quillmoth::listing {

/// Whether an instruction stores a result or branches is a fact of the
/// Z-machine, named by its opcode. A few opcodes do so in some versions only:
/// their listing line (the "->" word) or their bytes tell.
enum class Sometimes { kNever, kAlways, kByVersion };

/// What an opcode of txd's (Inform's) name does besides its operands.
struct OpcodeFacts {
  Sometimes stores = Sometimes::kNever;
  Sometimes branches = Sometimes::kNever;
  /// The name is one of the Z-machine's opcodes (as txd writes them).
  bool known = false;
};

/// The facts of the opcode txd names `name`; an unknown name is neither
/// known nor said to store or branch.
OpcodeFacts opcode_facts(std::string_view name);

}  // namespace quillmoth::listing
