/*
 * Tests byte streams, buffered output, size-limited reading of input and text searches. The file
 * cases mostly work in a temporary directory and go through the real file system, a fifo included.
 * The search cases draw random data and texts from generators with fixed seeds, so a failing round
 * comes back on the next run. In them search_text gives the reference result that the other
 * searches must equal.
 */
#include "text/stream.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

TEST(StreamTest, BehavesLikeAByteStream) {
  Stream s("a\xe9");
  EXPECT_EQ(s.get(), 'a');
  EXPECT_EQ(s.get(), 0xe9) << "bytes come as 0..255";
  EXPECT_EQ(s.get(), Stream::kEnd);
  EXPECT_EQ(s.tell(), 2);
  s.seek(-1);
  EXPECT_EQ(s.tell(), 2) << "a negative position leaves the stream where it is";
  // Unlike a negative position, one past the end is kept: tell() gives 10 over two bytes of data,
  // and the next read reports kEnd.
  s.seek(10);
  EXPECT_EQ(s.tell(), 10);
  EXPECT_EQ(s.get(), Stream::kEnd);
  s.seek(1);
  s.back();
  EXPECT_EQ(s.get(), 'a');
}

TEST(OutputTest, WritesThroughItsBufferToTheFile) {
  testing::TempDir dir;
  const std::string name = dir.path() + "/out.txt";
  {
    Output out;
    out.attach(std::fopen(name.c_str(), "wb"));
    std::string big(100000, 'x');
    out.write(big);
    out.printf("[%d]", 7);
    // The file is read back only after close(), since written text may wait in the buffer until
    // then.
    ASSERT_TRUE(out.close());
  }
  std::string back;
  ASSERT_TRUE(read_whole_file(name, back));
  EXPECT_EQ(back, std::string(100000, 'x') + "[7]");
}

TEST(ReadInputTest, FilesUpToTheLimitAreReadAndLargerOnesRefused) {
  testing::TempDir temp;
  const std::string& dir = temp.path();
  const std::string name = dir + "/input";
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("0123456789", f);
  std::fclose(f);
  // The old content shows that a read replaces the string instead of adding to it.
  std::string text = "old";
  EXPECT_EQ(read_input(name, text, 10), ReadResult::kRead);
  EXPECT_EQ(text, "0123456789");
  // Ten bytes pass a limit of 10 but not of 9, so the limit is inclusive; a refusal also empties
  // the text left by the read before.
  EXPECT_EQ(read_input(name, text, 9), ReadResult::kTooLarge);
  EXPECT_EQ(text, "");
  EXPECT_EQ(read_input(dir + "/none", text, 10), ReadResult::kCannotRead);
}

TEST(ReadInputTest, AnEndlessStreamIsRefusedAtTheLimit) {
  if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  std::string text;
  EXPECT_EQ(read_input("/dev/zero", text, 100000), ReadResult::kTooLarge);
  EXPECT_EQ(text, "");
}

TEST(ReadInputTest, APipeIsReadToItsEnd) {
  testing::TempDir temp;
  const std::string& dir = temp.path();
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // More than one read's worth, written by another thread as a pipe is.
  std::string sent;
  for (int i = 0; i < 30000; ++i) sent += std::to_string(i) + "\n";
  // Opening a fifo for writing waits for a reader, so the writer needs its own thread. It holds
  // fifo and sent by reference, and both must live until the join.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << sent; });
  std::string text;
  // A fatal assertion here would return before join(), and destroying a joinable thread ends the
  // program.
  EXPECT_EQ(read_input(fifo, text, sent.size()), ReadResult::kRead);
  writer.join();
  EXPECT_EQ(text, sent);
}

}  // namespace
}  // namespace quillmoth

namespace quillmoth {
namespace {

TEST(StreamTest, StringLineSearchesGiveThePlainSearchResult) {
  // Colon-dense random texts, where the rule that a breaking character is not
  // compared again decides which string line is found.
  std::mt19937 random(7);
  // A plain char array has no closing zero, so sizeof counts exactly the ten choices.
  const char alphabet[] = {':', ':', ' ', 'S', 'S', '0', '1', '"', '\n', 'x'};
  for (int round = 0; round < 300; ++round) {
    std::string data;
    for (int i = 0; i < 400; ++i) data += alphabet[random() % sizeof alphabet];
    Stream s(data);
    for (int probe = 0; probe < 20; ++probe) {
      std::string text = ": S";
      for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n; ++i) text += "01S"[random() % 3];
      long from = static_cast<long>(random() % 50);
      EXPECT_EQ(s.search(from, text, 1, 0), search_text(data, from, text, 1, 0))
          << "text " << text << " from " << from << " in " << data;
    }
  }
}

TEST(StreamTest, OccurrenceSearchesGiveThePlainSearchResult) {
  // Small alphabets make partial matches, overlapping occurrences and
  // breaking characters that begin the text again frequent; bounds cut
  // through them and counts go past the last find.
  std::mt19937 random(11);
  const std::string alphabets[] = {"ab", "aab ", "a:S1 ", "xyx", " \"a"};
  for (int round = 0; round < 400; ++round) {
    const std::string& alphabet = alphabets[round % std::size(alphabets)];
    std::string data;
    for (int i = 0, n = 1 + static_cast<int>(random() % 200); i < n; ++i)
      data += alphabet[random() % alphabet.size()];
    Stream s(data);
    for (int probe = 0; probe < 25; ++probe) {
      std::string text;
      for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i)
        text += alphabet[random() % alphabet.size()];
      // The cast comes before the subtraction, so starts run from -1 to data.size(), one place
      // outside the data at either end.
      const long from = static_cast<long>(random() % (data.size() + 2)) - 1;
      const int times = static_cast<int>(random() % 6) - 1;
      // A bound can reach 209 while the data has at most 200 characters, so some lie past its end.
      const uint32_t bound = random() % 3 == 0 ? 0 : static_cast<uint32_t>(random() % 210);
      const long plain = search_text(data, from, text, times, bound);
      EXPECT_EQ(search_by_occurrences(data, from, text, times, bound), plain)
          << "text '" << text << "' from " << from << " times " << times << " bound " << bound
          << " in '" << data << "'";
      EXPECT_EQ(s.search(from, text, times, bound), plain)
          << "text '" << text << "' from " << from << " times " << times << " bound " << bound
          << " in '" << data << "'";
    }
  }
}

}  // namespace
}  // namespace quillmoth
