/*
 * Runs the listing reader over texts in txd's layout and checks the pieces, instructions and
 * strings that come out. Four tests share kListing; two of them drive Reader directly, to see
 * where it stops and how it reuses a routine's code. The expected indexes and line numbers follow
 * from the position of each line, so a line added to a text shifts them. The later tests feed
 * damaged or shapeless text, where a line inside a routine must be kept as unreadable instead of
 * being lost.
 */
#include "listing/reader.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

#include <string>

namespace quillmoth::listing {
namespace {

// Lines of own-bare-v3 and own-lantern-612, with a data block and an orphan
// fragment where txd writes them in other stories.
const char kListing[] =
    "Resident data ends at 586, program starts at 586, file ends at cb0\n"
    "\n"
    "Starting analysis pass at address 586\n"
    "\n"
    "End of analysis pass, low address = 586, high address = bc5\n"
    "\n"
    "[Start of code at 586]\n"
    "\n"
    "Main routine 586, 0 locals ()\n"
    "\n"
    "  587:  e0 3f 02 d4 ff          call            5a8 -> gef\n"
    "  58c:  ba                      quit            \n"
    "\n"
    "Routine 610, 3 locals (0000, 0000, 0005)\n"
    "\n"
    "  617:  0d 01 11                store           local0 #11\n"
    "\n"
    "Routine acbc, 4 locals\n"
    "    Action routine for:\n"
    "        \"nouns\"\n"
    "\"script on\"\n"
    "\n"
    " acbd:  f9 17 49 73 32 01       call_vn         125cc #32 #01\n"
    " accb:  fa 15 5f 4d b4 1d 00 0c 03 13 \n"
    "                               call_vn2        136d0 #1d #00 #0c #03 #13\n"
    "\n"
    "Routine 10474, 0 locals\n"
    "    Action routine for:\n"
    "        \n"
    "\n"
    "10475:  fa 1a bf 2e 3c 1a 46 45 51 \n"
    "                               call_vn2        b8f0 #1a g36 g35 g41\n"
    "\n"
    "orphan code fragment:\n"
    "\n"
    " 25de:  b2 ...                  print           \"Quit didn't work!^\"\n"
    " 25ef:  b0                      rtrue           \n"
    "\n"
    "[Start of data at 58ab]\n"
    "\n"
    " 58a0:                                  00 02 b2 13 e5            .....\n"
    " 58b0: 70 92 19 0d 3a 6a 00 a9 16 45 24 19 2b 19 60 bd p...:j...E$.+.`.\n"
    "\n"
    "[End of data at 58bf]\n"
    "\n"
    "Routine 58c0, 1 local\n"
    "\n"
    " 58c1:  b1                      rfalse          \n"
    "\n"
    "[End of code at 58c2]\n"
    "\n"
    "[Start of text at 58c4]\n"
    "\n"
    " 58c4: S001 \"LANTERN HOLLOW\"\n"
    " 58d8: S002 \"^A tiny test game.^\"\n"
    " 58e8: S010 \"a \"quoted\" word\"\n"
    "\n"
    "[End of text at 5900]\n"
    "\n"
    "[End of file]\n";

// Throws on an index out of range and on a piece that is a data block, so a mistake fails the
// test. The result points into `l`, which must outlive its use.
const Routine& routine(const testing::Listing& l, std::size_t i) { return std::get<Routine>(l.pieces.at(i)); }

std::vector<uint32_t> addresses(const Routine& r) {
  std::vector<uint32_t> a;
  for (const Instruction& in : r.code) a.push_back(in.address);
  return a;
}

TEST(ReaderTest, RoutinesHeadersGrammarOrphansDataAndStrings) {
  testing::Listing l = testing::read_listing(kListing);
  ASSERT_EQ(l.pieces.size(), 7u);

  const Routine& main = routine(l, 0);
  EXPECT_TRUE(main.main);
  EXPECT_FALSE(main.orphan);
  EXPECT_EQ(main.address, 0x586u);
  EXPECT_EQ(main.locals, 0);
  EXPECT_TRUE(main.local_values.empty());
  EXPECT_EQ(addresses(main), (std::vector<uint32_t>{0x587, 0x58c}));
  EXPECT_EQ(main.code[0].line, 11u);
  EXPECT_EQ(main.code[0].raw, "  587:  e0 3f 02 d4 ff          call            5a8 -> gef");
  EXPECT_EQ(main.code[1].opcode, "quit");
  EXPECT_EQ(main.code[1].op, Opcode::kQuit);

  const Routine& with_values = routine(l, 1);
  EXPECT_FALSE(with_values.main);
  EXPECT_EQ(with_values.address, 0x610u);
  EXPECT_EQ(with_values.locals, 3);
  EXPECT_EQ(with_values.local_values, (std::vector<uint16_t>{0, 0, 5}));

  const Routine& action = routine(l, 2);
  EXPECT_EQ(action.address, 0xacbcu);
  EXPECT_EQ(action.locals, 4);
  EXPECT_EQ(action.grammar_heading, "Action routine for:");
  // The heading opens the grammar, each quoted line after it is added with its blanks trimmed and
  // its quotes kept, and the empty line closes it. The second one starts in the first column, so
  // indentation plays no part.
  EXPECT_EQ(action.grammar, (std::vector<std::string>{"\"nouns\"", "\"script on\""}));
  EXPECT_EQ(addresses(action), (std::vector<uint32_t>{0xacbd, 0xaccb}));
  const Instruction& wrapped = action.code[1];
  EXPECT_FALSE(wrapped.unreadable);
  EXPECT_EQ(wrapped.opcode, "call_vn2");
  EXPECT_EQ(wrapped.op, Opcode::kCallVn2);
  // The type bytes 15 and 5f give one large constant, five small ones and then the end of the
  // list: 1 opcode byte, 2 type bytes, 2 bytes for the large constant and 5 for the small ones
  // make 10, with 6 operands.
  EXPECT_EQ(wrapped.bytes.size(), 10u);
  EXPECT_EQ(wrapped.operands.size(), 6u);
  EXPECT_EQ(wrapped.line, 24u);
  EXPECT_EQ(wrapped.raw,
            " accb:  fa 15 5f 4d b4 1d 00 0c 03 13 \n"
            "                               call_vn2        136d0 #1d #00 #0c #03 #13");

  // An empty grammar line does not take the instruction after it.
  const Routine& empty_grammar = routine(l, 3);
  EXPECT_EQ(empty_grammar.grammar_heading, "Action routine for:");
  // The line of blanks counts as one grammar line of no text. The quite empty line after it then
  // ends the grammar.
  EXPECT_EQ(empty_grammar.grammar, (std::vector<std::string>{""}));
  ASSERT_EQ(addresses(empty_grammar), (std::vector<uint32_t>{0x10475}));
  EXPECT_EQ(empty_grammar.code[0].opcode, "call_vn2");

  const Routine& orphan = routine(l, 4);
  EXPECT_TRUE(orphan.orphan);
  EXPECT_EQ(orphan.address, 0x25deu);  // its first instruction's
  EXPECT_EQ(addresses(orphan), (std::vector<uint32_t>{0x25de, 0x25ef}));
  EXPECT_EQ(orphan.code[0].text, "Quit didn't work!^");

  const DataBlock& data = std::get<DataBlock>(l.pieces.at(5));
  // The start note gives 58ab, although the first row is labelled 58a0. `last` follows the rows,
  // 58a0 and then 58b0, until the end note replaces it with 58bf.
  EXPECT_EQ(data.first, 0x58abu);
  EXPECT_EQ(data.last, 0x58bfu);

  EXPECT_EQ(addresses(routine(l, 6)), (std::vector<uint32_t>{0x58c1}));
  for (const Piece& p : l.pieces) {
    if (const Routine* r = std::get_if<Routine>(&p)) {
      for (const Instruction& in : r->code) EXPECT_FALSE(in.unreadable) << in.raw;
    }
  }

  // String numbers are decimal, so S010 is 10. The text runs from the first to the last double
  // quote of the line, which keeps the quotes inside it.
  EXPECT_EQ(l.strings, (std::map<uint32_t, std::string>{
                           {1, "LANTERN HOLLOW"}, {2, "^A tiny test game.^"}, {10, "a \"quoted\" word"}}));
}

TEST(ReaderTest, TheCodePartEndsWhereTheReaderStops) {
  const std::string text = kListing;
  Reader reader(text);
  while (reader.next()) {
  }
  // The reader stops without consuming the line that ends the code part, so what is left begins
  // with that line, and the difference in size is its offset.
  EXPECT_EQ(text.size() - reader.rest().size(), code_part_end(text));
  EXPECT_TRUE(reader.rest().starts_with("[Start of text at 58c4]"));
  EXPECT_EQ(read_strings(text.substr(code_part_end(text))), testing::read_listing(text).strings);
}

// The code of a routine given back to the reader holds nothing of it when
// the reader has filled it again with the next routine's instructions.
TEST(ReaderTest, CodeGivenBackHoldsOnlyTheNextRoutinesInstructions) {
  const testing::Listing whole = testing::read_listing(kListing);
  Reader reader(kListing);
  std::size_t pieces = 0;
  std::vector<uint32_t> addresses;  // of each routine's first instruction
  while (auto piece = reader.next()) {
    ASSERT_LT(pieces, whole.pieces.size());
    if (auto* routine = std::get_if<Routine>(&*piece)) {
      EXPECT_EQ(routine->code, std::get<Routine>(whole.pieces[pieces]).code);
      addresses.push_back(routine->code.empty() ? 0 : routine->code[0].address);
      // The second routine has one instruction where the first had two: a vector overwritten but
      // not cleared would still end with the first one's quit.
      if (addresses.size() == 2) {
        ASSERT_EQ(routine->code.size(), 1u);
        EXPECT_EQ(routine->code[0].opcode, "store");
      }
      reader.reuse(std::move(routine->code));
    }
    ++pieces;
  }
  EXPECT_EQ(pieces, whole.pieces.size());
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0x587, 0x617, 0xacbd, 0x10475, 0x25de, 0x58c1}));
}

TEST(ReaderTest, TheCodePartEndsAtTheFirstStringLine) {
  // The printed text holds ": S", the mark that code_part_end searches for. Going back from the
  // colon it meets the y of "Say" instead of a line start, and passes on.
  const std::string code =
      "Routine 4f50, 0 locals\n\n"
      " 4f51:  b2 ...                  print           \"Say: S001 \"\n"
      " 4f56:  b0                      rtrue           \n\n";
  const std::string strings = " 4f88: S001 \"first\"\n 4f8c: S002 \"second\"\n";
  EXPECT_EQ(code_part_end(code + strings), code.size());
  EXPECT_EQ(code_part_end(strings), 0u);
  EXPECT_EQ(code_part_end(code), code.size());
  // The search starts at offset 2 so that looking two characters back stays inside the text. The S
  // at 3 has its colon at 1, after another S and not at a line start, so the whole length comes
  // back.
  EXPECT_EQ(code_part_end("S: S"), 4u);
}

TEST(ReaderTest, CarriageReturnsBeforeLineEndsChangeNothing) {
  std::string crlf;
  for (char c : std::string(kListing)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  testing::Listing lf = testing::read_listing(kListing);
  testing::Listing cr = testing::read_listing(crlf);
  ASSERT_EQ(cr.pieces.size(), lf.pieces.size());
  for (std::size_t i = 0; i < lf.pieces.size(); ++i) {
    if (!std::holds_alternative<Routine>(lf.pieces[i])) continue;
    const Routine& a = routine(lf, i);
    const Routine& b = routine(cr, i);
    EXPECT_EQ(b.grammar, a.grammar);
    ASSERT_EQ(b.code.size(), a.code.size());
    for (std::size_t j = 0; j < a.code.size(); ++j) {
      Instruction x = a.code[j], y = b.code[j];
      // The raw text of a wrapped instruction spans two lines and so holds the carriage return
      // between them; it is cleared on both sides to compare the rest.
      x.raw = {};
      y.raw = {};
      EXPECT_EQ(y, x) << a.code[j].raw;
    }
  }
  EXPECT_EQ(cr.strings, lf.strings);
}

TEST(ReaderTest, LinesOfNoKnownShapeAreKeptInTheirRoutine) {
  const std::string text =
      "Routine 4f50, 0 locals\n"
      "\n"
      " 4f51:  b0                      rtrue           \n"
      "some words txd never writes\n"
      " 4f52:  e0 3f 0a\n"             // cut short: bytes and no opcode
      " 4f53:  41 01 05 43  je  local0 #05\n"  // no branch word
      "\"a quoted line\"\n"
      "[Something else]\n"
      "    Action routine for:\n";
  testing::Listing l = testing::read_listing(text);
  ASSERT_EQ(l.pieces.size(), 1u);
  const Routine& r = routine(l, 0);
  ASSERT_EQ(r.code.size(), 7u);
  EXPECT_FALSE(r.code[0].unreadable);
  const std::size_t lines[] = {4, 5, 6, 7, 8, 9};
  for (std::size_t i = 1; i < r.code.size(); ++i) {
    EXPECT_TRUE(r.code[i].unreadable) << i;
    EXPECT_EQ(r.code[i].line, lines[i - 1]) << i;
  }
  EXPECT_EQ(r.code[1].raw, "some words txd never writes");
  EXPECT_EQ(r.code[1].address, 0u);
  EXPECT_EQ(r.code[2].address, 0x4f52u);
  // Bytes with no opcode could be the first half of a wrapped instruction, but the next line has
  // an address of its own and is not joined on.
  EXPECT_EQ(r.code[2].raw, " 4f52:  e0 3f 0a");
  EXPECT_EQ(r.code[3].address, 0x4f53u);
  // Raw text keeps its leading blanks, whereas a heading taken as grammar is trimmed. This one
  // comes after code, too late to be grammar.
  EXPECT_EQ(r.code[6].raw, "    Action routine for:");
  EXPECT_TRUE(l.strings.empty());
}

TEST(ReaderTest, CodeOutsideAnyRoutineIsAnOrphanAndTxdsNotesArePassedOver) {
  testing::Listing l = testing::read_listing(
      "Resident data ends at 586\n"
      " 4f51:  b0  rtrue \n"
      "Routine 4f60, 1 local\n"
      " 4f61:  b1  rfalse \n"
      "[Start of data at 5000]\n"
      " 5000: 00 01\n"
      "Routine 5010, 0 locals\n"  // the data block has no end line
      " 5011:  b0  rtrue \n");
  // An orphan, a routine, a data block and a routine: a new header ends the piece before it, even
  // a block without an end note.
  ASSERT_EQ(l.pieces.size(), 4u);
  EXPECT_TRUE(routine(l, 0).orphan);
  EXPECT_EQ(addresses(routine(l, 0)), (std::vector<uint32_t>{0x4f51}));
  EXPECT_EQ(addresses(routine(l, 1)), (std::vector<uint32_t>{0x4f61}));
  const DataBlock& data = std::get<DataBlock>(l.pieces[2]);
  EXPECT_EQ(data.first, 0x5000u);
  EXPECT_EQ(data.last, 0x5000u);  // its last row's address
  EXPECT_EQ(addresses(routine(l, 3)), (std::vector<uint32_t>{0x5011}));
}

TEST(ReaderTest, HostileTextEndsAndKeepsEveryLine) {
  std::string binary;
  // 7919 is odd, so 256 steps in a row give each byte value once: line feeds, quotes, zero bytes
  // and non-ASCII all occur. The largest product, about 158 million, fits an int.
  for (int i = 0; i < 20000; ++i) binary += static_cast<char>((i * 7919) % 256);
  const std::string huge(200000, 'a');
  const std::string cases[] = {
      "",
      "\n\n\n",
      binary,
      "Routine " + binary,
      "Routine 4f50, 3 locals\n\n " + huge + ":  b0  rtrue \n" + huge + "\n",
      "Routine 4f50, 3 locals\n 4f51:  " + std::string(30000, 'e') + "\n",
      "Routine 4f50, 99999999999999999999 locals (" + huge + "\n",
      "Main routine",
      "Routine 4f50, 3 locals\n 4f51:  e0 3f 0a a2 ff\n",  // wrapped bytes cut at the end
      "Routine 4f50, 3 locals\n 4f51:  b2 ...  print  \"never closed",
      "Routine 4f50, 0 locals\n    Action routine for:\n        \"smell",
      "[Start of data at 58ab]\n 58a0: 00 00",
      " 58c4: S001 \"cut",
  };
  for (const std::string& text : cases) {
    testing::Listing l = testing::read_listing(text);
    std::size_t lines = 0;
    for (const Piece& p : l.pieces)
      if (const Routine* r = std::get_if<Routine>(&p)) lines += r->code.size();
    // A line gives at most one instruction, and a text has at most one line more than it has line
    // feeds. Headers and blank lines give none, hence a bound and not an exact count.
    EXPECT_LE(lines, 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'))) << text.substr(0, 40);
  }
  const std::string long_address = "Routine 4f50, 3 locals\n\n " + huge + ":  b0  rtrue \n";
  testing::Listing l = testing::read_listing(long_address);
  ASSERT_EQ(l.pieces.size(), 1u);
  ASSERT_EQ(routine(l, 0).code.size(), 1u);
  EXPECT_TRUE(routine(l, 0).code[0].unreadable);
  // 99999 less 65536 is 34463, which as a signed 16-bit number is -31073; the reader turns a
  // negative count into 0.
  EXPECT_EQ(routine(testing::read_listing("Routine 4f50, 99999 locals\n"), 0).locals, 0);  // as a 16-bit count
  // Without a closing quote the text runs to the end of the line.
  EXPECT_EQ(testing::read_listing(" 58c4: S001 \"cut").strings.at(1), "cut");
}

}  // namespace
}  // namespace quillmoth::listing
