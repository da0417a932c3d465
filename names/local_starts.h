#pragma once

#include <cstdint>
#include <map>

#include "knowledge/story_report.h"
#include "names/listing_use.h"
#include "names/names.h"

namespace quillmoth::names {

/// How the starting values of each routine's locals are kept (see
/// LocalStart), for the routines of `use` that give a local a value other
/// than 0. A routine that only direct calls reach (its packed address is no
/// other constant of the code, no word of an object's properties, and the
/// grammar does not call it), each passing the same number of arguments,
/// gets the values in its first statements. Any other has them passed by
/// the calls that leave them out, within the arguments a call takes (3 in
/// versions 1 to 3, 7 in version 4); what cannot be kept so is said.
std::map<uint32_t, LocalStart> local_starts(const ListingUse& use, const StoryReport& report);

}  // namespace quillmoth::names
