/*
 * Decodes Z-machine text and routines straight from the story's bytes and writes them as a listing
 * in txd's form. decode_routine() reads the header, then one instruction after another: opcode and
 * operand types, operands, store byte, branch and any text inside the code, which decode_text()
 * unpacks. One running position passes through all these steps, so they must be read in that
 * order. Bytes that run out or make no known instruction end the work with nothing, not with a
 * partial listing.
 */
#include "listing/decode.h"

#include <cstdio>
#include <vector>

#include "listing/opcodes.h"

namespace quillmoth::listing {

namespace {

// The Z-machine's opcodes by form and number, by the names txd gives them;
// "" for a number of no opcode. Some names change with the version: those
// are settled in opcode_name().
constexpr const char* kTwoOp[32] = {
    "",       "je",         "jl",          "jg",       "dec_chk", "inc_chk",  "jin",        "test",
    "or",     "and",        "test_attr",   "set_attr", "clear_attr", "store", "insert_obj", "loadw",
    "loadb",  "get_prop",   "get_prop_addr", "get_next_prop", "add", "sub",  "mul",        "div",
    "mod",    "call_2s",    "call_2n",     "set_colour", "throw", "",        "",           ""};
// Number 15 is "not" up to version 4, which opcode_name() puts in place of this entry.
constexpr const char* kOneOp[16] = {"jz",       "get_sibling", "get_child", "get_parent", "get_prop_len", "inc",
                                    "dec",      "print_addr",  "call_1s",   "remove_obj", "print_obj",    "ret",
                                    "jump",     "print_paddr", "load",      "call_1n"};
// Number 14 stays empty: its byte 0xbe begins the extended opcodes from version 5 on, and before
// that it is refused.
constexpr const char* kZeroOp[16] = {"rtrue",      "rfalse", "print", "print_ret", "nop",         "save",
                                     "restore",    "restart", "ret_popped", "catch", "quit",      "new_line",
                                     "show_status", "verify", "",     "piracy"};
constexpr const char* kVarOp[32] = {
    "call_vs",     "storew",     "storeb",      "put_prop",    "read",         "print_char",  "print_num",
    "random",      "push",       "pull",        "split_window", "set_window",  "call_vs2",    "erase_window",
    "erase_line",  "set_cursor", "get_cursor",  "set_text_style", "buffer_mode", "output_stream", "input_stream",
    "sound_effect", "read_char", "scan_table",  "not",         "call_vn",      "call_vn2",    "tokenise",
    "encode_text", "copy_table", "print_table", "check_arg_count"};
// The number is a whole byte here, so opcode_name() must refuse those from 31 on.
constexpr const char* kExtOp[31] = {
    "save",         "restore",     "log_shift",    "art_shift",    "set_font",     "draw_picture",
    "picture_data", "erase_picture", "set_margins", "save_undo",   "restore_undo", "print_unicode",
    "check_unicode", "set_true_colour", "",         "",            "move_window",  "window_size",
    "window_style", "get_wind_prop", "scroll_window", "pop_stack", "read_mouse",   "mouse_window",
    "push_stack",   "put_wind_prop", "print_form",  "make_menu",   "picture_table", "buffer_screen",
    "gestalt"};

enum class Form { kZero, kOne, kTwo, kVar, kExt };

// An empty result covers both a gap in a table and a number past its end; decode_routine() gives
// up on it.
std::string opcode_name(Form form, unsigned n, int version) {
  switch (form) {
    case Form::kTwo: return n < 32 ? kTwoOp[n] : "";
    case Form::kOne:
      if (n == 15 && version <= 4) return "not";
      return n < 16 ? kOneOp[n] : "";
    case Form::kZero:
      if (n == 9 && version <= 4) return "pop";
      return n < 16 ? kZeroOp[n] : "";
    case Form::kVar:
      if (n == 0 && version <= 3) return "call";
      return n < 32 ? kVarOp[n] : "";
    case Form::kExt: return n < 31 ? kExtOp[n] : "";
  }
  return "";
}

// Whether the instruction named `name` stores and branches, in `version`.
void store_and_branch(const std::string& name, int version, Form form, bool& stores, bool& branches) {
  const OpcodeFacts& f = opcode_facts(name);
  // Facts that hold in each version are settled here; those marked kByVersion start as false and
  // are decided below.
  stores = f.stores == Sometimes::kAlways;
  branches = f.branches == Sometimes::kAlways;
  if (f.stores == Sometimes::kByVersion || f.branches == Sometimes::kByVersion) {
    if (name == "save" || name == "restore") {
      // A save or restore either stores its result or branches on it, never both. The extended
      // form stores whatever the version.
      stores = version >= 4 || form == Form::kExt;
      branches = !stores;
    } else if (name == "read") {
      stores = version >= 5;
    } else if (name == "pull") {
      stores = version == 6;
    }
  }
}

// The variable `v` as txd names it.
std::string variable(unsigned v) {
  char s[16];
  // 0 is the stack, 1 to 15 are local0 to local14, and 16 onwards are globals: 0x2a gives g1a.
  if (v == 0) return "sp";
  if (v < 16) std::snprintf(s, sizeof s, "local%u", v - 1);
  else std::snprintf(s, sizeof s, "g%02x", v - 16);
  return s;
}

std::string hex(uint32_t v, int digits = 0) {
  char s[16];
  // `digits` is a least width filled with zeros: 0x4f with 4 gives 004f, and with 0 just 4f.
  std::snprintf(s, sizeof s, "%0*x", digits, v);
  return s;
}

// The opcodes whose first operand names a variable rather than giving a value.
bool names_variable(const std::string& name) {
  return name == "inc" || name == "dec" || name == "inc_chk" || name == "dec_chk" || name == "store" ||
         name == "load" || name == "pull";
}

bool is_call(const std::string& name) { return name.starts_with("call"); }

// Leaves the routine or goes elsewhere for good: nothing after it runs
// unless a branch leads there.
bool ends_flow(const std::string& name) {
  // print_ret belongs here because it returns after printing.
  return name == "rtrue" || name == "rfalse" || name == "ret" || name == "ret_popped" || name == "print_ret" ||
         name == "jump" || name == "quit" || name == "restart" || name == "throw";
}

struct Bytes {
  std::string_view s;
  std::optional<uint8_t> at(uint32_t a) const {
    // Reading past the end gives nothing instead of a byte, which is how the decoders notice a
    // cut-off story.
    if (a >= s.size()) return std::nullopt;
    return static_cast<uint8_t>(s[a]);
  }
  std::optional<uint16_t> word(uint32_t a) const {
    auto hi = at(a), lo = at(a + 1);
    if (!hi || !lo) return std::nullopt;
    // Words are stored with the high byte first.
    return static_cast<uint16_t>(*hi << 8 | *lo);
  }
};

// The factor that turns a packed address into a byte address.
uint32_t packing(int version) { return version <= 3 ? 2 : version <= 7 ? 4 : 8; }

}  // namespace

// `next` is set to the address after the last word once the words are read, even if the text then
// fails to decode. `words` limits the length, 0 meaning that the end mark alone decides. With
// `as_txd` new lines and double quotes are written as ^ and ~.
std::optional<std::string> decode_text(const DecodeSources& from, uint32_t address, uint32_t& next, uint32_t words,
                                       bool as_txd) {
  const Bytes b{from.story};
  static constexpr const char* kRows[3] = {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                           " \n0123456789.,!?_#'\"/\\-:()"};
  // Copies, since the story's own alphabet may replace letters in them. Z-character 6 is the first
  // of each row.
  std::string rows[3] = {kRows[0], kRows[1], kRows[2]};
  // From version 5 the header word at 0x34 may point to an alphabet table of 3 rows of 26; 0 means
  // the standard one. The first two places of the third row are not replaced, as they are the
  // escape and the new line.
  const uint32_t alphabet = from.version >= 5 ? b.word(0x34).value_or(0) : 0;
  if (alphabet != 0)
    for (int r = 0; r < 3; ++r)
      for (int i = 0; i < 26; ++i)
        if (auto c = b.at(alphabet + static_cast<uint32_t>(r * 26 + i)); c && (r != 2 || i >= 2))
          rows[r][static_cast<std::size_t>(i)] = static_cast<char>(*c);
  const uint32_t abbreviations = from.version >= 2 ? b.word(0x18).value_or(0) : 0;

  // The Z-characters of the string at `at`, up to its last word.
  // The Z-characters of the string at `at`, up to its last word (or its
  // `most`th, where the string has a length of its own).
  auto zchars = [&](uint32_t at, uint32_t& after, uint32_t most) -> std::optional<std::vector<int>> {
    std::vector<int> z;
    // The 4096-word limit stops a string whose end mark never comes.
    for (uint32_t count = 0; count < (most != 0 ? most : 4096); ++count) {
      auto w = b.word(at);
      if (!w) return std::nullopt;
      // A word holds three 5-bit characters, and its top bit marks the last word: 0x94a5 gives 5,
      // 5, 5 and ends the string.
      z.push_back((*w >> 10) & 31);
      z.push_back((*w >> 5) & 31);
      z.push_back(*w & 31);
      at += 2;
      if ((*w & 0x8000) || count + 1 == most) {
        after = at;
        return z;
      }
    }
    return std::nullopt;
  };
  // The lambda receives itself as `self`, as it has no name to call itself by. An abbreviation
  // inside an abbreviation is refused, so the recursion goes one level deep.
  auto text_of = [&](const std::vector<int>& z, bool abbreviation, auto& self) -> std::optional<std::string> {
    std::string t;
    int row = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      const int c = z[i];
      if (c == 0) {
        t += ' ';
      } else if (c >= 1 && c <= 3) {
        if (abbreviation || abbreviations == 0 || i + 1 >= z.size()) return std::nullopt;
        // Z-characters 1 to 3 pick a bank of 32 entries and the next one the entry: 2 then 5 is
        // entry 37, at byte 74 of the table.
        const uint32_t entry = abbreviations + 2u * static_cast<uint32_t>(32 * (c - 1) + z[++i]);
        auto at = b.word(entry);
        uint32_t ignored = 0;
        if (!at) return std::nullopt;
        // The table holds word addresses, hence the doubling.
        auto inner = zchars(*at * 2u, ignored, 0);
        if (!inner) return std::nullopt;
        auto expanded = self(*inner, true, self);
        if (!expanded) return std::nullopt;
        t += *expanded;
      } else if (c == 4 || c == 5) {
        row = c - 3;
        // Skips the reset at the end of the loop, so the shift lasts for just the next character.
        // Padding with 5s at the end adds no text for the same reason.
        continue;
      } else if (row == 2 && c == 6) {
        // Too few characters left for the code: the text simply ends here.
        if (i + 2 >= z.size()) break;
        // The two characters are the high and low five bits: 2 and 0 make 64, the at sign.
        const int code = (z[i + 1] << 5) | z[i + 2];
        i += 2;
        t += code == 13 ? '\n' : static_cast<char>(code);
      } else {
        // c is 6 to 31 here, so the index stays within the 26 letters; 13 in the first row gives
        // h.
        t += rows[row][static_cast<std::size_t>(c - 6)];
      }
      row = 0;
    }
    return t;
  };
  auto z = zchars(address, next, words);
  if (!z) return std::nullopt;
  auto t = text_of(*z, false, text_of);
  if (!t || !as_txd) return t;
  std::string out;
  for (char c : *t) {
    if (c == '\n') out += '^';
    else if (c == '"') out += '~';
    else out += c;
  }
  return out;
}

// Decodes the routine at `address`, whose instructions must end by `end`. `next` is set only on
// success, to the byte after the last instruction. `end` must lie within the story, since each
// opcode byte is read on the strength of that bound alone.
std::optional<std::string> decode_routine(const DecodeSources& from, uint32_t address, uint32_t end, uint32_t& next) {
  const Bytes b{from.story};
  const int version = from.version;
  const auto locals = b.at(address);
  // A routine has at most 15 locals, so a larger count means that no routine starts here.
  if (!locals || *locals > 15) return std::nullopt;
  std::string out = "Routine " + hex(address) + ", " + std::to_string(*locals) + (*locals == 1 ? " local" : " locals");
  uint32_t pc = address + 1;
  // Up to version 4 a starting value for each local follows the count; later versions go straight
  // to the code.
  if (version <= 4) {
    out += " (";
    for (unsigned i = 0; i < *locals; ++i) {
      auto v = b.word(pc);
      if (!v) return std::nullopt;
      out += (i ? ", " : "") + hex(*v, 4);
      pc += 2;
    }
    out += ")";
  }
  out += "\n\n";
  // Versions 6 and 7 add an offset to packed addresses, kept in the header in units of 8 bytes; it
  // is 0 elsewhere.
  const uint32_t routine_offset = version == 6 || version == 7 ? 8u * b.word(0x28).value_or(0) : 0;
  const uint32_t string_offset = version == 6 || version == 7 ? 8u * b.word(0x2a).value_or(0) : 0;
  uint32_t farthest = 0;  // the farthest branch or jump target
  for (int count = 0; count < 65536; ++count) {
    if (pc >= end) return std::nullopt;
    const uint32_t start = pc;
    const uint8_t op = *b.at(pc++);
    Form form;
    unsigned number = 0;
    std::vector<int> types;  // 0 large, 1 small, 2 variable
    auto type_byte = [&](uint8_t t) {
      // Two bits for each operand from the top down, 3 ending the list: 0x1b is large, small,
      // variable, end. The result tells whether all four places were used.
      for (int shift = 6; shift >= 0; shift -= 2) {
        const int ty = (t >> shift) & 3;
        if (ty == 3) return false;
        types.push_back(ty);
      }
      return true;
    };
    // Below version 5 this byte falls through to the short form, where number 14 has no name and
    // is refused.
    if (op == 0xbe && version >= 5) {
      form = Form::kExt;
      // The declarations are evaluated from left to right, so the opcode number is read before the
      // types.
      auto n = b.at(pc++), t = b.at(pc++);
      if (!n || !t) return std::nullopt;
      number = *n;
      type_byte(*t);
    } else if (op < 0x80) {
      form = Form::kTwo;
      number = op & 0x1f;
      // Bits 6 and 5 give the types of the two operands: 0x54 is add, number 20, of a variable and
      // a small constant.
      types = {(op & 0x40) ? 2 : 1, (op & 0x20) ? 2 : 1};
    } else if (op < 0xc0) {
      number = op & 0x0f;
      // Bits 4 and 5 hold the one type, 3 meaning no operand: 0xa0 is jz of a variable.
      const int ty = (op >> 4) & 3;
      form = ty == 3 ? Form::kZero : Form::kOne;
      if (ty != 3) types = {ty};
    } else {
      // Bit 5 clear means a two-operand opcode with a type byte, which may then have more than two
      // operands, as je does.
      form = (op & 0x20) ? Form::kVar : Form::kTwo;
      number = op & 0x1f;
      auto t = b.at(pc++);
      if (!t) return std::nullopt;
      const bool two_bytes = form == Form::kVar && (number == 12 || number == 26);
      // call_vs2 and call_vn2 have a second type byte, for up to eight operands. It must be read
      // even when the first ended the list, because the operands start after it.
      std::optional<uint8_t> t2 = two_bytes ? b.at(pc++) : std::nullopt;
      if (two_bytes && !t2) return std::nullopt;
      if (type_byte(*t) && t2) type_byte(*t2);
    }
    const std::string name = opcode_name(form, number, version);
    if (name.empty() || opcode_facts(name).op == Opcode::kOther) return std::nullopt;
    std::vector<std::string> operands;
    for (std::size_t k = 0; k < types.size(); ++k) {
      uint32_t v = 0;
      if (types[k] == 0) {
        auto w = b.word(pc);
        if (!w) return std::nullopt;
        v = *w;
        pc += 2;
      } else {
        auto x = b.at(pc++);
        if (!x) return std::nullopt;
        v = *x;
      }
      std::string word;
      if (types[k] == 2) {
        // A variable operand here holds the number of the variable meant, which the brackets show;
        // a constant operand is that number itself and is written as the bare variable.
        word = k == 0 && names_variable(name) ? "[" + variable(v) + "]" : variable(v);
      } else if (k == 0 && names_variable(name)) {
        word = variable(v);
      } else if (k == 0 && is_call(name) && types[k] == 0 && v != 0) {
        word = hex(v * packing(version) + routine_offset);
      } else if (name == "jump") {
        // The offset is signed and counts from the end of the operand, less 2: with pc at 5003,
        // fffd is -3 and leads to 4ffe.
        word = hex(static_cast<uint32_t>(static_cast<int32_t>(pc) + static_cast<int16_t>(v) - 2));
        farthest = std::max(farthest, static_cast<uint32_t>(static_cast<int32_t>(pc) + static_cast<int16_t>(v) - 2));
      } else if (types[k] == 0) {
        auto s = from.string_numbers.find(v * packing(version) + string_offset);
        char t[16];
        // A large constant that matches the packed address of a known string is written as that
        // string, such as s012, except as the routine of a call.
        if (s != from.string_numbers.end() && (name == "print_paddr" || !is_call(name) || k != 0)) {
          std::snprintf(t, sizeof t, "s%03u", s->second);
          word = t;
        } else {
          word = "#" + hex(v, 4);
        }
      } else {
        word = "#" + hex(v, 2);
      }
      operands.push_back(word);
    }
    bool stores = false, branches = false;
    store_and_branch(name, version, form, stores, branches);
    std::string store;
    if (stores) {
      // The store byte stands after all operands and before the branch.
      auto v = b.at(pc++);
      if (!v) return std::nullopt;
      store = "-> " + variable(*v);
    }
    std::string branch;
    if (branches) {
      auto first = b.at(pc++);
      if (!first) return std::nullopt;
      // Bit 6 set means a one-byte branch with an offset of 0 to 63. Otherwise a second byte makes
      // it 14 bits with a sign: 0x3ffe becomes -2.
      int32_t offset = *first & 0x3f;
      if (!(*first & 0x40)) {
        auto second = b.at(pc++);
        if (!second) return std::nullopt;
        offset = (offset << 8) | *second;
        if (offset & 0x2000) offset -= 0x4000;
      }
      branch = (*first & 0x80) ? "" : "~";
      // Offsets 0 and 1 are not places but returns from the routine, so they do not move
      // `farthest`.
      if (offset == 0) {
        branch += "rfalse";
      } else if (offset == 1) {
        branch += "rtrue";
      } else {
        // pc is already past the branch bytes: with pc at 5010, the byte ca has offset 10 and
        // leads to 5018.
        const uint32_t target = static_cast<uint32_t>(static_cast<int32_t>(pc) + offset - 2);
        farthest = std::max(farthest, target);
        branch += hex(target);
      }
    }
    std::string text;
    if (name == "print" || name == "print_ret") {
      uint32_t after = 0;
      // The text follows the instruction in the code, so pc must move past it before the next
      // opcode is read.
      auto t = decode_text(from, pc, after);
      if (!t) return std::nullopt;
      text = "\"" + *t + "\"";
      pc = after;
    }
    if (pc > end) return std::nullopt;
    std::string line = " " + hex(start) + ":  ";
    // `text` includes its quotes, so it is not empty even for an empty string.
    if (!text.empty()) {
      line += hex(op, 2) + " ...";
    } else {
      for (uint32_t a = start; a < pc; ++a) line += hex(*b.at(a), 2) + " ";
    }
    line += "  " + name;
    for (const std::string& o : operands) line += " " + o;
    if (!text.empty()) line += " " + text;
    if (!store.empty()) line += " " + store;
    if (!branch.empty()) line += " " + branch;
    out += line + "\n";
    // An ending instruction closes the routine only if no branch or jump seen so far leads to pc
    // or beyond; otherwise the code after it can still be reached and belongs to the routine.
    if (ends_flow(name) && pc > farthest) {
      next = pc;
      return out + "\n";
    }
  }
  return std::nullopt;
}

}  // namespace quillmoth::listing
