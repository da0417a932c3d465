#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/stream.h"

namespace quillmoth {

/// The text of a statement being assembled. It grows at its end and at its
/// front, each at the cost of what is added, and two texts join at the cost
/// of the shorter: an expression taken off the evaluation-stack copy, made
/// larger and put back is never copied whole, however long the chain.
class StatementText {
 public:
  StatementText() = default;
  StatementText(std::string_view text) : back_(text) {}
  StatementText& operator=(std::string_view text) {
    front_.clear();
    back_.assign(text);
    return *this;
  }
  StatementText& operator+=(std::string_view text) {
    back_ += text;
    return *this;
  }
  StatementText& operator+=(char c) {
    back_ += c;
    return *this;
  }
  /// Puts `text` in front.
  void prepend(std::string_view text) { append_reversed(front_, text); }
  /// Appends `other`, taking it over when it is the longer of the two.
  void append(StatementText&& other);

  std::size_t size() const { return front_.size() + back_.size(); }
  bool empty() const { return front_.empty() && back_.empty(); }
  void clear() {
    front_.clear();
    back_.clear();
  }
  char operator[](std::size_t i) const {
    return i < front_.size() ? front_[front_.size() - 1 - i] : back_[i - front_.size()];
  }
  /// The last character; the text is not empty.
  char& back() { return back_.empty() ? front_.front() : back_.back(); }
  /// Keeps the first `n` characters (n at most the size).
  void resize(std::size_t n);
  /// Replaces the character at `pos` with `text`.
  void replace(std::size_t pos, std::string_view text);

  std::string str() const;
  void write_to(Output& out) const;

 private:
  static void append_reversed(std::string& to, std::string_view from) {
    to.reserve(to.size() + from.size());
    for (std::size_t i = from.size(); i-- > 0;) to.push_back(from[i]);
  }

  std::string front_;  ///< the front part, last character first
  std::string back_;
};

/// Puts `front` in front of the text.
inline void strbeg(StatementText& text, std::string_view front) { text.prepend(front); }

}  // namespace quillmoth
