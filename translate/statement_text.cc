/*
 * Joins, cuts and edits a text held as a reversed front string and a plain back string, so a
 * position in the front part is counted from the end of front_.
 */
#include "translate/statement_text.h"

namespace quillmoth {

void StatementText::append(StatementText&& other) {
  if (size() >= other.size()) {
    append_reversed(back_, other.front_);
    back_ += other.back_;
    return;
  }
  // This text goes in front of the other, reversed as the front part is.
  append_reversed(other.front_, back_);
  // front_ is already reversed and goes last: "a" and "b" put before a stored "dc" give "dcba",
  // which reads abcd.
  other.front_ += front_;
  *this = std::move(other);
}

void StatementText::resize(std::size_t n) {
  if (n >= front_.size()) {
    back_.resize(n - front_.size());
    return;
  }
  back_.clear();
  // The characters past n sit at the start of front_.
  front_.erase(0, front_.size() - n);
}

void StatementText::replace(std::size_t pos, std::string_view text) {
  if (pos >= front_.size()) {
    back_.replace(pos - front_.size(), 1, text);
    return;
  }
  std::string reversed;
  append_reversed(reversed, text);
  front_.replace(front_.size() - 1 - pos, 1, reversed);
}

std::string StatementText::str() const {
  std::string s;
  append_reversed(s, front_);
  return s += back_;
}

void StatementText::write_to(Output& out) const {
  if (!front_.empty()) {
    std::string front;
    append_reversed(front, front_);
    out.write(front);
  }
  out.write(back_);
}

}  // namespace quillmoth
