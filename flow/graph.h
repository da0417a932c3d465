#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace quillmoth::flow {

/// A condition made of the tests of several instructions: the branch of a
/// node is taken when it holds.
struct Condition {
  enum class Kind { kTest, kAnd, kOr, kNot };
  Kind kind = Kind::kTest;
  /// kTest: the index of the instruction whose branch it is; the leaf holds
  /// when that branch is taken.
  int test = -1;
  std::vector<Condition> kids;

  bool operator==(const Condition&) const = default;
};

/// The consecutive indices `from`, `from + 1`, ..., `to - 1`.
struct IndexRun {
  int from = 0;
  int to = 0;

  struct Iterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = const int*;
    using reference = int;
    int i = 0;
    int operator*() const { return i; }
    Iterator& operator++() {
      ++i;
      return *this;
    }
    Iterator operator++(int) { return {i++}; }
    bool operator==(const Iterator&) const = default;
  };
  Iterator begin() const { return {from}; }
  Iterator end() const { return {to}; }
  int front() const { return from; }
  int back() const { return to - 1; }
  std::size_t size() const { return static_cast<std::size_t>(to - from); }
  bool empty() const { return to <= from; }
  int operator[](std::size_t k) const { return from + static_cast<int>(k); }
};

/// A piece of a routine's flow graph: a basic block, or several blocks that
/// make up one condition, in listing order.
struct Node {
  enum class Exit {
    kFall,    ///< goes on to `next` (or off the end of the routine when -1)
    kJump,    ///< its last instruction jumps to `next`
    kBranch,  ///< goes to `target` when `condition` holds, else to `next`
    kEnd,     ///< its last instruction leaves the routine
  };
  /// Indices of its instructions, in the order they run: consecutive ones,
  /// in listing order (a block's, or those of the blocks that make up one
  /// condition, which follow one another).
  IndexRun code;
  Exit exit = Exit::kFall;
  int next = -1;
  int target = -1;
  /// A jump or branch to an address where no instruction of the routine
  /// starts: `next` (kJump) or `target` (kBranch) is then -1.
  bool outside = false;
  uint32_t outside_address = 0;
  Condition condition;  ///< kBranch
  /// The node does not branch but puts the value of its condition on the
  /// stack (1 when it holds, 0 when not; `negated`: the other way round) and
  /// goes on to `next`: Inform's code for a condition used as a value.
  bool pushes_condition = false;
  bool negated = false;
  /// Instructions folded into the node's value that no longer run on their
  /// own (the pushes of 1 and 0 and the jump between them).
  std::vector<int> absorbed;
  std::vector<int> preds;

  /// The successors: next, then target.
  struct Successors {
    int node[2] = {-1, -1};
    int count = 0;
    const int* begin() const { return node; }
    const int* end() const { return node + count; }
  };
  Successors successors() const;
};

/// Recomputes every node's predecessors from the successors.
void link(std::vector<Node>& nodes);

}  // namespace quillmoth::flow
