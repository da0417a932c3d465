/*
 * Checks the lookup by name with at least one opcode for each level of reach, and with names that
 * have no row.
 */
#include "lift/opcode.h"

#include <gtest/gtest.h>

namespace quillmoth::lift {
namespace {

TEST(OpcodeTest, NamesAndReach) {
  EXPECT_EQ(opcode_info("add").opcode, Opcode::kAdd);
  EXPECT_EQ(opcode_info("add").reach, Reach::kNothing);
  EXPECT_EQ(opcode_info("verify").opcode, Opcode::kVerify);
  EXPECT_EQ(opcode_info("call_vs2").opcode, Opcode::kCallVs2);
  EXPECT_EQ(opcode_info("get_prop").reach, Reach::kObjects);
  EXPECT_EQ(opcode_info("loadw").reach, Reach::kMemory);
  EXPECT_EQ(opcode_info("print").reach, Reach::kObjectsOutput);
  EXPECT_EQ(opcode_info("storew").reach, Reach::kEverything);
  // No row bears this name, so both fields keep the defaults of OpcodeInfo.
  EXPECT_EQ(opcode_info("draw_picture").opcode, Opcode::kOther);
  EXPECT_EQ(opcode_info("draw_picture").reach, Reach::kEverything);
  EXPECT_EQ(opcode_info("").opcode, Opcode::kOther);
}

}  // namespace
}  // namespace quillmoth::lift
