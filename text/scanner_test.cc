/*
 * Checks how a listing is split into words, searched, read for opcode bytes and copied as quoted
 * text. Most cases run the code on a small in-memory stream and compare the result along with what
 * is left behind: the stream position, the scanner's flags or the captured output. The fixture is
 * built anew for each test, but calls within one test share the read position and flags, so their
 * order matters. The hex and prefix helpers are tested without the fixture.
 */
#include "text/scanner.h"

#include <gtest/gtest.h>

namespace quillmoth {
namespace {

struct ScannerTest : ::testing::Test {
  // Must stay declared before scan, which is constructed from it. With no file attached it keeps
  // everything written, so tests can read it back.
  Output out;
  Scanner scan{out};
  std::string word;

  std::vector<std::string> words(Stream& s, int n) {
    std::vector<std::string> got;
    for (int i = 0; i < n; ++i) {
      scan.put_next_word_in_string(s, word);
      got.push_back(word);
    }
    return got;
  }
};

TEST_F(ScannerTest, WordsAreSeparatedByBlanksAndLineEndsOnly) {
  Stream s("  je   sp 0a\tb\n");
  EXPECT_EQ(words(s, 3), (std::vector<std::string>{"je", "sp", "0a\tb"}));
}

TEST_F(ScannerTest, CarriageReturnIsDroppedAndLineEndReported) {
  Stream s("word\r\nnext");
  EXPECT_EQ(scan.put_next_word_in_string(s, word), 1);
  EXPECT_EQ(word, "word");
  EXPECT_EQ(scan.linefeed_encountered, 1);
  EXPECT_TRUE(scan.word_ended_line);
}

TEST_F(ScannerTest, ReadFromLineEndSkipsItAndStillReportsIt) {
  Stream s("\n  abc def");
  EXPECT_EQ(scan.put_next_word_in_string(s, word), 1);
  EXPECT_EQ(word, "abc");
  EXPECT_FALSE(scan.word_ended_line);
  // The return value covers this call alone, while linefeed_encountered stays at 1 from the call
  // before. Code that wants the flag per word has to clear it first.
  EXPECT_EQ(scan.put_next_word_in_string(s, word), 0);
  EXPECT_EQ(word, "def");
  EXPECT_EQ(scan.linefeed_encountered, 1) << "the reader never clears the flag";
}

TEST_F(ScannerTest, ApostropheTakesTheNextTwoCharactersWhateverTheyAre) {
  // The apostrophe also ends the word: x follows the first three bytes with no blank between, yet
  // is read as a word of its own.
  Stream s("' 'x ab'c\nd e");
  EXPECT_EQ(scan.put_next_word_in_string(s, word), 1);
  EXPECT_EQ(word, "' '");
  EXPECT_EQ(scan.put_next_word_in_string(s, word), 0);
  EXPECT_EQ(word, "x");
  EXPECT_EQ(scan.put_next_word_in_string(s, word), 1);
  EXPECT_EQ(word, "ab'c\n");
  EXPECT_EQ(scan.linefeed_encountered, 0) << "a line end after an apostrophe is not reported";
  EXPECT_EQ(words(s, 2), (std::vector<std::string>{"d", "e"}));
}

TEST_F(ScannerTest, QuestionMarksAreDroppedButStartTheWord) {
  Stream s("?~4f2a ? x ??");
  EXPECT_EQ(words(s, 4), (std::vector<std::string>{"~4f2a", "", "x", ""}));
}

TEST_F(ScannerTest, NulByteEndsTheStoredWord) {
  // The length is given because a plain literal would stop at the NUL. The bytes "cd" are still
  // consumed, so the next word is "ef".
  Stream s(std::string("ab\0cd ef", 8));
  EXPECT_EQ(words(s, 2), (std::vector<std::string>{"ab", "ef"}));
}

TEST_F(ScannerTest, GuardStopsReadsOfTheListingPastItsLimitOnly) {
  Stream listing("0123456789 abcdefghij klm");
  Stream other("0123456789 abcdefghij klm");
  // The guard goes by stream, not by content: other holds the same text and reads freely. The read
  // from 10 is allowed and leaves the listing beyond 10, so the following one throws.
  scan.guard(&listing, 10);
  listing.seek(10);
  EXPECT_NO_THROW(scan.put_next_word_in_string(listing, word)) << "at the limit itself";
  EXPECT_THROW(scan.put_next_word_in_string(listing, word), GuardStop);
  other.seek(20);
  EXPECT_NO_THROW(scan.put_next_word_in_string(other, word));
  scan.guard(&listing, 5);
  listing.seek(20);
  EXPECT_NO_THROW(scan.put_next_word_in_string(listing, word)) << "a limit of 5 or less is off";
}

TEST_F(ScannerTest, SearchDoesNotCompareTheBreakingCharacterAgain) {
  // From 0, "aa" matches and the third a breaks the match and is used up. The search resumes at
  // the b, so the "aab" at 1 is missed.
  Stream s("aaab");
  s.seek(3);
  EXPECT_EQ(scan.find_string_in_file(0, s, "aab", 1), -1);
  EXPECT_EQ(s.tell(), 3) << "the stream is back where it was";
  Stream t("xab");
  EXPECT_EQ(scan.find_string_in_file(0, t, "ab", 1), 3);
}

TEST_F(ScannerTest, SearchCountsOccurrencesWithoutOverlap) {
  // The first find ends at 4, so the overlapping one at 2 is not counted. The second runs from 7
  // to 11.
  Stream s("ababab-abab");
  EXPECT_EQ(scan.find_string_in_file(0, s, "abab", 2), 11);
  EXPECT_EQ(scan.find_string_in_file(0, s, "abab", 0), 4);
  EXPECT_EQ(scan.find_string_in_file(0, s, "abab", 1), 4);
  EXPECT_EQ(scan.find_string_in_file(0, s, "abab", 3), -1);
  EXPECT_EQ(scan.find_string_in_file(-1, s, "abab", 1), -1) << "a negative start finds nothing";
}

TEST_F(ScannerTest, SearchBoundIsTestedOnMatchingCharactersOnly) {
  // The first "[end]" covers 4 to 8 and ends at 9. The second starts at 13, where its bracket
  // already ends at 14, past the bound.
  Stream s("xxxx[end]yyyy[end]");
  scan.end_of_search = 9;
  EXPECT_EQ(scan.find_string_in_file(0, s, "[end]", 1), 9) << "ends exactly at the bound";
  EXPECT_EQ(scan.find_string_in_file(0, s, "[end]", 2), -1);
  scan.end_of_search = 0xffffffffu;
  EXPECT_EQ(scan.find_string_in_file(0, s, "[end]", 2), 18);
}

TEST(HexTest, DigitRules) {
  EXPECT_EQ(hex2dec("abcde", 0), 0xabcdeu);
  EXPECT_EQ(hex2dec("~abc", 0), 0xabcu);
  EXPECT_EQ(hex2dec("~1a2b", 0), 0x1a2bu);
  EXPECT_EQ(hex2dec("#1a2b", 1), 0x1a2bu);
  EXPECT_EQ(hex2dec("12", 0), 0u);
  EXPECT_EQ(hex2dec("123456", 0), 0u);
  EXPECT_EQ(makehexbyte('f', 'f'), 255u);
  EXPECT_EQ(makehexbyte('0', '9'), 9u);
  EXPECT_EQ(is_byte_hex('A'), 0);
  EXPECT_EQ(is_byte_hex('a'), 1);
  EXPECT_EQ(makehexa('A'), 17u) << "other characters give their code minus 48";
  // A blank is 32, and 32 - 48 wraps around in the unsigned result.
  EXPECT_EQ(makehexa(' '), static_cast<uint32_t>(-16));
}

TEST_F(ScannerTest, OpcodeBytesSkipTheContinuationMark) {
  scan.printhex = true;
  Stream s("e0 3f 13 ... 88 call_vs 1234 -> sp\n");
  EXPECT_EQ(scan.getopcodebytes(s, word), 4);
  EXPECT_EQ(scan.opcodebytes, (std::vector<int>{0xe0, 0x3f, 0x13, 0x88}));
  EXPECT_EQ(scan.currently_parsed_opcode, "call_vs");
  EXPECT_EQ(out.text(), "e0 3f 13 88 ");
}

TEST_F(ScannerTest, UpperCaseBytesAreAnOpcodeWord) {
  // Capital letters are not hex digits here, so the run of bytes ends at the first word, which
  // becomes the opcode.
  Stream s("E0 3f call\n");
  EXPECT_EQ(scan.getopcodebytes(s, word), 0);
  EXPECT_EQ(scan.currently_parsed_opcode, "E0");
}

TEST_F(ScannerTest, OpcodeBytesStopAtTheEndOfTheListing) {
  Stream s("e0 ?? ");
  EXPECT_EQ(scan.getopcodebytes(s, word), 2);
  EXPECT_EQ(scan.currently_parsed_opcode, "");
}

TEST_F(ScannerTest, QuotedTextCopies) {
  Stream s("hello \n world\" rest\"tail");
  std::string text = "old";
  // The closing quote is consumed but not stored, so the next call carries on just behind it.
  scan.copytext(s, text);
  EXPECT_EQ(text, "hello \n world");
  scan.appendtext(s, text);
  EXPECT_EQ(text, "hello \n world rest");
  scan.appendtext(s, text);
  EXPECT_EQ(text, "hello \n world resttail") << "the end of the stream ends the copy";
}

TEST_F(ScannerTest, QuotedTextCopiesAtMostTheBytesAsked) {
  Stream s("abcdef\"gh\"");
  std::string text;
  scan.copytext(s, text, 4);
  EXPECT_EQ(text, "abcd");
  EXPECT_EQ(s.tell(), 4) << "nothing after the fourth byte is read";
  scan.copytext(s, text, 4);
  EXPECT_EQ(text, "ef") << "a text within the bound ends at its quote";
  // Two letters and the quote after position 4.
  EXPECT_EQ(s.tell(), 7);
  Stream nul(std::string("ab\0cdef\"", 8));
  // All five bytes are consumed, but the text is cut at the NUL.
  scan.copytext(nul, text, 5);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(nul.tell(), 5);
}

TEST_F(ScannerTest, PrintedTextAndRestOfLine) {
  Stream s("say \"hi\"\tx\r\nnext\" \x01 t\xe9");
  scan.printtext(s);
  scan.printtextcr(s);
  scan.printtext(s);
  scan.printtextcr(s);
  // One literal per call: printtext stops at a quote, while printtextcr prints quotes, drops the
  // tab, carriage return and \x01, and stops at the line end.
  EXPECT_EQ(out.text(), "say " "hi\"x" "next" "  t\xe9");
}

TEST(StrbegTest, PutsTextInFront) {
  std::string s = "local0+local1";
  strbeg(s, "x=");
  EXPECT_EQ(s, "x=local0+local1");
}

}  // namespace
}  // namespace quillmoth
