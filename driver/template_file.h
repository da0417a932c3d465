#pragma once

#include <ostream>
#include <string>

#include "driver/run.h"

namespace quillmoth {

/// The files of a translation, by the names the command line gave.
struct RunFiles {
  std::string listing;
  std::string report;
  std::string definitions;
  bool has_definitions = false;  ///< the definitions file was read
  std::string output;
  std::string story;  ///< -z: the story file, "" for none
};

/// -t FILE, checked before anything is written: the "Sorry, ..." line that
/// refuses it, or "" when it can be written. FILE must not be one of the
/// inputs or the output, and must not exist unless `overwrite` (-o).
std::string template_refusal(const std::string& name, const RunFiles& files, bool overwrite);

/// After the translation: writes the definitions-file template of
/// `translation` to `name`, or says on `console` why there is none (a
/// translation cut short, a story with the 6/7 library, a report without
/// serial number). Returns the run's status: the translation's, or
/// kFileFailure when the file could not be written.
int write_template(const std::string& name, const RunFiles& files, const Translation& translation,
                   std::ostream& console);

}  // namespace quillmoth
