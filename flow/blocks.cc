/*
 * Cuts a routine's lifted instructions into basic blocks in three passes. The first marks the
 * instructions that start a block, the second turns each run between marks into a node and notes
 * which node holds each instruction, and the third sets a node's exit and edges from its last
 * instruction. Edges wait for the third pass because a jump may go forward to a node made later;
 * link() then runs over the finished edges.
 */
#include "flow/blocks.h"

#include <algorithm>
#include <utility>

namespace quillmoth::flow {
namespace {

using lift::Lifted;

// Asked both when marking block starts and when setting exits, so that the two passes agree on
// which tests end a block.
bool branches_to_address(const Lifted& l) {
  return l.kind == Lifted::Kind::kTest && l.branch.kind == listing::Branch::Kind::kAddress;
}

}  // namespace

std::vector<Node> blocks(const std::vector<Lifted>& code) {
  std::vector<Node> nodes;
  if (code.empty()) return nodes;

  // Instruction index by address (the first instruction at it). txd lists a
  // routine in address order and the code is searched as it is then; the
  // look-up does not rely on it, though: out of order, a sorted table of the
  // addresses is searched.
  auto by_address = [](const Lifted& x, const Lifted& y) { return x.address < y.address; };
  const bool in_order = std::is_sorted(code.begin(), code.end(), by_address);
  std::vector<std::pair<uint32_t, int>> at;
  if (!in_order) {
    at.reserve(code.size());
    for (std::size_t i = 0; i < code.size(); ++i) at.emplace_back(code[i].address, static_cast<int>(i));
    std::sort(at.begin(), at.end());
  }
  auto index_of = [&](uint32_t a) {
    if (in_order) {
      auto it = std::lower_bound(code.begin(), code.end(), a, [](const Lifted& l, uint32_t x) { return l.address < x; });
      return it != code.end() && it->address == a ? static_cast<int>(it - code.begin()) : -1;
    }
    // Pairs sort by address and then by index, and -1 is below every index, so the search lands on
    // the first listed of the instructions that share an address.
    auto it = std::lower_bound(at.begin(), at.end(), std::make_pair(a, -1));
    return it != at.end() && it->first == a ? it->second : -1;
  };

  std::vector<char> leader(code.size(), 0);
  leader[0] = 1;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const Lifted& l = code[i];
    int target = -1;
    bool ends = false;
    if (l.kind == Lifted::Kind::kJump) {
      target = index_of(l.target);
      ends = true;
    } else if (branches_to_address(l)) {
      target = index_of(l.branch.target);
      ends = true;
    } else if (l.kind == Lifted::Kind::kEnd) {
      ends = true;
    }
    // A test at index 0 that branches to index 3 marks 3 here and 1 below. An address where no
    // instruction starts gives -1 and marks nothing.
    if (target >= 0) leader[target] = 1;
    if (ends && i + 1 < code.size()) leader[i + 1] = 1;
  }

  std::vector<int> block_of(code.size(), -1);
  nodes.reserve(static_cast<std::size_t>(std::count(leader.begin(), leader.end(), 1)));
  for (std::size_t i = 0; i < code.size();) {
    std::size_t end = i + 1;
    while (end < code.size() && !leader[end]) ++end;
    Node& n = nodes.emplace_back();
    n.code = {static_cast<int>(i), static_cast<int>(end)};
    for (std::size_t k = i; k < end; ++k) block_of[k] = static_cast<int>(nodes.size()) - 1;
    i = end;
  }
  for (std::size_t b = 0; b < nodes.size(); ++b) {
    Node& n = nodes[b];
    const Lifted& last = code[n.code.back()];
    int after = b + 1 < nodes.size() ? static_cast<int>(b) + 1 : -1;
    auto to = [&](uint32_t address, int& slot) {
      int i = index_of(address);
      if (i < 0) {
        n.outside = true;
        n.outside_address = address;
        slot = -1;
      } else {
        // The first pass marked i as a block start, so the edge enters this node at its first
        // instruction.
        slot = block_of[i];
      }
    };
    if (last.kind == Lifted::Kind::kJump) {
      n.exit = Node::Exit::kJump;
      to(last.target, n.next);
    } else if (branches_to_address(last)) {
      n.exit = Node::Exit::kBranch;
      n.next = after;
      to(last.branch.target, n.target);
      // The test is named by its index in the code, not by node, so it stays valid when nodes are
      // renumbered.
      n.condition = Condition{Condition::Kind::kTest, n.code.back(), {}};
    } else if (last.kind == Lifted::Kind::kEnd) {
      n.exit = Node::Exit::kEnd;
    } else {
      n.exit = Node::Exit::kFall;
      n.next = after;
    }
  }
  link(nodes);
  return nodes;
}

}  // namespace quillmoth::flow
