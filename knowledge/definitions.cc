#include "knowledge/definitions.h"

namespace quillmoth {

std::string entry_text(Definitions::Kind kind, long number) {
  switch (kind) {
    case Definitions::Kind::kProperty: return strf("property %d ", static_cast<int>(number));
    case Definitions::Kind::kAttribute: return strf("attribute %d ", static_cast<int>(number));
    case Definitions::Kind::kGlobal: return strf("global %02x ", static_cast<unsigned>(number));
    case Definitions::Kind::kStoreTarget: return strf("g%02x ", static_cast<unsigned>(number));
  }
  return {};
}

bool Definitions::lookup(Scanner& scan, Kind kind, long number, std::string& name,
                         std::string& flag) {
  name.clear();
  flag.clear();
  // Without a serial number the key would be a lone "s", found at the first
  // letter s anywhere in the file: such a file says nothing about this story.
  if (!open || key.size() < 2) return false;
  long start = scan.find_string_in_file(0, file, key, 1);
  if (start < 0) return false;
  // Without "[end]" the search gives -1, which as an unsigned bound is never
  // exceeded: the rest of the file is the section.
  scan.end_of_search = static_cast<uint32_t>(scan.find_string_in_file(start, file, "[end]", 1));
  if (kind == Kind::kStoreTarget) start = scan.find_string_in_file(start, file, "globals", 1);
  long found = scan.find_string_in_file(start, file, entry_text(kind, number), 1);
  scan.end_of_search = 0;
  if (found < 0) return false;
  long back = file.tell();
  file.seek(found);
  scan.put_next_word_in_string(file, name);
  if (kind == Kind::kProperty || kind == Kind::kGlobal) scan.put_next_word_in_string(file, flag);
  file.seek(back);
  return true;
}

}  // namespace quillmoth
