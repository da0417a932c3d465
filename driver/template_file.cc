#include "driver/template_file.h"

#include <cstdio>

#include "driver/new_file.h"
#include "knowledge/definitions_template.h"

namespace quillmoth {

std::string template_refusal(const std::string& name, const RunFiles& files, bool overwrite) {
  if (same_file(name, files.listing) || same_file(name, files.report) ||
      (files.has_definitions && same_file(name, files.definitions)) ||
      (!files.story.empty() && same_file(name, files.story)))
    return "Sorry, the template file is one of the input files. Exiting...\n";
  if (same_file(name, files.output)) return "Sorry, the template file is the output file. Exiting...\n";
  if (!overwrite && file_exists(name))
    return "Sorry, the template file already exists (-o writes over it). Exiting...\n";
  return "";
}

int write_template(const std::string& name, const RunFiles& files, const Translation& translation,
                   std::ostream& console) {
  // A translation cut short has not met every number.
  if (translation.status != kDone) {
    console << "No template written: the translation is incomplete.\n";
    return translation.status;
  }
  if (translation.inform67) {
    console << "\nNo template written: stories with the 6/7 library name their properties, "
               "attributes and globals themselves and do not use the definitions file.";
    return kDone;
  }
  // Without a serial number there is no key for the story's section.
  if (translation.serial_number.size() < 2) {
    console << "\nNo template written: the Infodump report has no serial number "
               "(infodump -i writes it), the key of the story's section.";
    return kDone;
  }
  // Two names of one new file are seen to be one only once the output exists.
  if (same_file(name, files.output)) {
    console << "\nSorry, the template file is the output file.\n";
    return kFileFailure;
  }
  // Written beside an existing file and moved over it only when whole.
  const std::string text = definitions_template(translation.serial_number, translation.bare_numbers);
  NewFile made(name);
  std::FILE* file = made.take();
  bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file != nullptr) written = std::fclose(file) == 0 && written;
  if (!written || !made.commit()) {
    console << "\nSorry, couldn't write the template file.\n";
    return kFileFailure;
  }
  return kDone;
}

}  // namespace quillmoth
