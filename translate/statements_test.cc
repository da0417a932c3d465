/*
 * Translates single instructions and short runs of them and compares the exact statements. The
 * first two tests supply no names; the last two pass object names or a string section, so that
 * numbers can be looked up. Which list applies depends on the operand, as the same number may be
 * an object, an attribute, a property or a plain value.
 */
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::translate_body;

// A case has no name; a failing one is reported by its code.
struct Case { const char* code; const char* expected; };

// Constants lose their # and keep their hexadecimal digits, so #02 gives 02, but a property number
// is written in decimal, so #12 gives 18. The last case only pushes its two results; as nothing
// takes them off, the output is empty, without even a line feed.
TEST(StatementTest, Templates) {
  const Case cases[] = {
      {" 4f51:  call_vs  4e2a -> local0\n", "local0=rn_4e2a();\n"},
      {" 4f51:  call  4e2a local1 #02 -> local0\n", "local0=rn_4e2a(local1,02);\n"},
      {" 4f51:  call_vs2  4e2a #01 #02 #03 #04 #05 -> g10\n", "g10=rn_4e2a(01,02,03,04,05);\n"},
      {" 4f51:  call_vn  4e2a\n", "rn_4e2a();\n"},
      {" 4f51:  call_vn2  4e2a local1 #02\n", "rn_4e2a(local1,02);\n"},
      {" 4f51:  call_1s  4e2a -> local0\n", "local0=rn_4e2a();\n"},
      {" 4f51:  call_2s  4e2a local1 -> local0\n", "local0=rn_4e2a(local1);\n"},
      {" 4f51:  call_1n  4e2a\n", "rn_4e2a();\n"},
      {" 4f51:  call_2n  4e2a local1\n", "rn_4e2a(local1);\n"},
      {" 4f51:  split_window  #01\n", "@split_window 01;\n"},
      {" 4f51:  set_window  #00\n", "@set_window 00;\n"},
      {" 4f51:  buffer_mode  #01\n", "@buffer_mode 01;\n"},
      {" 4f51:  set_cursor  #01 local1\n", "@set_cursor 01 local1 ;\n"},
      {" 4f51:  read_char  #01 -> local0\n", "local0=@read_char 01;\n"},
      {" 4f51:  read_char  #01 local2 4e2a -> local0\n", "local0=@read_char 01 local2 4e2a;\n"},
      {" 4f51:  add  local0 #01 -> local1\n", "local1=local0+01;\n"},
      {" 4f51:  sub  local0 #01 -> local1\n", "local1=local0-01;\n"},
      {" 4f51:  mul  local0 #01 -> local1\n", "local1=local0*01;\n"},
      {" 4f51:  div  local0 #01 -> local1\n", "local1=local0/01;\n"},
      {" 4f51:  mod  local0 #01 -> local1\n", "local1=local0%01;\n"},
      {" 4f51:  or  local0 #01 -> local1\n", "local1=local0|01;\n"},
      {" 4f51:  and  local0 #01 -> local1\n", "local1=(local0&01);\n"},
      {" 4f51:  not  local0 -> local1\n", "local1=~local0;\n"},
      {" 4f51:  inc  local0\n 4f53:  dec  g10\n", "local0++;\ng10--;\n"},
      {" 4f51:  loadw  local0 #01 -> local1\n", "local1=(local0-->01);\n"},
      {" 4f51:  loadb  local0 local2 -> local1\n", "local1=(local0->local2);\n"},
      {" 4f51:  storew  local0 #01 local2\n", "(local0-->01)=local2;\n"},
      {" 4f51:  storeb  local0 #01 #ff\n", "(local0->01)=ff;\n"},
      {" 4f51:  store  local0 local1\n", "local0=local1;\n"},
      {" 4f51:  push  local2\n 4f53:  store  sp #05\n", "local2=05;\n"},
      {" 4f51:  get_parent  local0 -> local1\n", "local1=parent (local0);\n"},
      {" 4f51:  get_child  local0 -> local1\n", "local1=child(local0);\n"},
      {" 4f51:  get_sibling  local0 -> local1\n", "local1=sibling(local0);\n"},
      {" 4f51:  get_prop_len  local0 -> local1\n", "local1=@get_prop_len(local0);\n"},
      {" 4f51:  get_prop  local0 local2 -> local1\n", "local1=local0.local2;\n"},
      {" 4f51:  get_prop  local0 #12 -> local1\n", "local1=local0.18;\n"},
      {" 4f51:  get_prop_addr  local0 #12 -> local1\n", "local1=local0.&18;\n"},
      {" 4f51:  get_prop_addr  local0 local2 -> local1\n", "local1=local0.&local2;\n"},
      {" 4f51:  put_prop  local0 #12 local2\n", "local0.18=local2;\n"},
      {" 4f51:  set_attr  local0 #03\n", "give local0 03;\n"},
      {" 4f51:  clear_attr  local0 #03\n", "give local0 ~03;\n"},
      {" 4f51:  insert_obj  local0 local1\n", "move local0 to local1;\n"},
      {" 4f51:  remove_obj  local0\n", "remove local0;\n"},
      {" 4f51:  remove_obj  sp\n", "remove ![Stack underflow at 4f51]\n;\n"},
      {" 4f51:  random  #06 -> local1\n", "local1=random (06);\n"},
      {" 4f51:  ret  local1\n 4f53:  rtrue \n 4f54:  rfalse \n", "return local1;\nrtrue;\nrfalse;\n"},
      {" 4f51:  add  local0 local1 -> sp\n 4f55:  loadw  local0 #01 -> sp\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(translate_body(c.code), c.expected) << c.code;
}

// The rtrue on the next line is the check: a list that read past its own line would take it in as
// an argument and the statement would be lost. Blanks inside a quoted operand come out as
// underscores, "foo bar" as "foo_bar".
TEST(StatementTest, ArgumentListsEndAtTheirLine) {
  const Case cases[] = {
      // A storing call without its store marker stores nothing.
      {" 4f51:  call_vs  4e2a local1\n 4f55:  rtrue \n", "rn_4e2a(local1);\nrtrue;\n"},
      // A quoted last argument leaves its line end unread: the list ends too.
      {" 4f51:  call_vn  4e2a s001 \"fondle\" \"foo bar\"\n 4f59:  rtrue \n",
       "rn_4e2a(\"first\",\"fondle\",\"foo_bar\");\nrtrue;\n"},
      {" 4f51:  set_cursor  #01 \"x\"  \n 4f55:  rtrue \n", "@set_cursor 01 \"x\" ;\nrtrue;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(translate_body(c.code), c.expected) << c.code;
}

// Object numbers count from 1 in the names passed in, and "Wooden Box" is written as wooden_box.
// The same #02 stays 02 as an attribute and as a stored value, so the object reading must not
// carry over to the next operand or to a later instruction.
TEST(StatementTest, ObjectOperandsAreNamed) {
  EXPECT_EQ(translate_body(" 4f51:  insert_obj  #01 #02\n 4f54:  remove_obj  #02\n"
                           " 4f56:  set_attr  #01 #02\n 4f59:  store  local0 #02\n",
                           {}, {"pebble", "Wooden Box"}),
            "move pebble to wooden_box;\nremove wooden_box;\ngive pebble 02;\nlocal0=02;\n");
}

// Attribute numbers count from "animate", so 1 is lit. Property numbers count from "male", so 1 is
// before. Moving or adding an entry shifts the names expected below.
const char* const kStrings67 =
    " 5000: S001 \"first\"\n 5004: S002 \"6/7\"\n 5008: S003 \"animate\"\n 500c: S004 \"lit\"\n"
    " 5010: S005 \"male\"\n 5014: S006 \"before\"\n 5018: S007 \"after\"\n";

// The kind of operand picks the list: 0 is male as a property and animate as an attribute. Number
// 9 lies past the end of both lists and falls back to digits, 9 for the property and 09 for the
// attribute, since the two rules format numbers differently.
TEST(StatementTest, Inform67StoriesTakeNamesFromTheListing) {
  EXPECT_EQ(translate_body(" 4f51:  get_prop  local0 #01 -> local1\n"
                           " 4f55:  put_prop  local0 #00 #05\n"
                           " 4f59:  set_attr  local0 #01\n"
                           " 4f5c:  clear_attr  local0 #00\n"
                           " 4f5f:  get_prop  local0 #09 -> local1\n"
                           " 4f63:  set_attr  local0 #09\n",
                           {}, {}, kStrings67),
            "local1=local0.before;\nlocal0.male=05;\ngive local0 lit;\ngive local0 ~animate;\n"
            "local1=local0.9;\ngive local0 09;\n");
}

}  // namespace
}  // namespace quillmoth
