#include "text/stream.h"

#include <gtest/gtest.h>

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
  s.seek(10);
  EXPECT_EQ(s.tell(), 10);
  EXPECT_EQ(s.get(), Stream::kEnd);
  s.seek(1);
  s.back();
  EXPECT_EQ(s.get(), 'a');
}

TEST(OutputTest, WritesThroughItsBufferToTheFile) {
  std::string name = testing::temp_dir() + "/out.txt";
  {
    Output out;
    out.attach(std::fopen(name.c_str(), "wb"));
    std::string big(100000, 'x');
    out.write(big);
    out.printf("[%d]", 7);
    ASSERT_TRUE(out.close());
  }
  std::string back;
  ASSERT_TRUE(read_whole_file(name, back));
  EXPECT_EQ(back, std::string(100000, 'x') + "[7]");
}

}  // namespace
}  // namespace quillmoth
