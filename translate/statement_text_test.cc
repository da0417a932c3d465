/*
 * Runs the same random edits on a StatementText and on a std::string and compares content, size
 * and each character after every step. The text is kept in two parts, so edits at both ends are
 * mixed to make cuts and replacements fall on either side of the split.
 */
#include "translate/statement_text.h"

#include <gtest/gtest.h>

#include <random>

namespace quillmoth {
namespace {

// Every operation, at random, on a statement text and on a plain string
// holding what it should hold.
TEST(StatementTextTest, BehavesAsAStringGrowingAtBothEnds) {
  // The seed is fixed, so a failing round and step come up again on the next run.
  std::mt19937 random(7);
  auto piece = [&] {
    std::string s;
    // A piece has zero to three letters; the empty one also turns replace into a deletion.
    for (int n = static_cast<int>(random() % 4); n > 0; --n) s += static_cast<char>('a' + random() % 26);
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    StatementText text;
    std::string model;
    for (int step = 0; step < 60; ++step) {
      const std::string p = piece();
      switch (random() % 7) {
        case 0: text += p; model += p; break;
        case 1: text.prepend(p); model.insert(0, p); break;
        case 2: {
          StatementText other;
          std::string other_model;
          // One to three pieces go to either end, so the joined text may have both parts filled
          // and be shorter or longer than this one.
          for (int k = static_cast<int>(random() % 3); k >= 0; --k) {
            const std::string q = piece();
            if (random() % 2 == 0) { other += q; other_model += q; }
            else { other.prepend(q); other_model.insert(0, q); }
          }
          text.append(std::move(other));
          model += other_model;
          break;
        }
        case 3:
          if (!model.empty()) {
            // The range includes 0 and the full size.
            std::size_t n = random() % (model.size() + 1);
            text.resize(n);
            model.resize(n);
          }
          break;
        case 4:
          if (!model.empty()) {
            std::size_t at = random() % model.size();
            text.replace(at, p);
            model.replace(at, 1, p);
          }
          break;
        case 5:
          if (!model.empty()) {
            text.back() = 'Z';
            model.back() = 'Z';
          }
          break;
        case 6: text = p; model = p; break;
      }
      ASSERT_EQ(text.str(), model) << "round " << round << ", step " << step;
      ASSERT_EQ(text.size(), model.size());
      for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(text[i], model[i]);
    }
    Output out;
    text.write_to(out);
    EXPECT_EQ(out.text(), model);
  }
}

}  // namespace
}  // namespace quillmoth
