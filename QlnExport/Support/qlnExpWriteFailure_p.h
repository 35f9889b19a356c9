#pragma once

// The export library's files that cannot be written say why on the export
// logger, once per failed save: which file and the reason the file writer
// kept (the system's words, or the refusal of a target that is no regular
// file).

#include "zvlCodeLocation.h"

#include <string>

namespace qln {
namespace exp {

// Logs "Cannot write <what> '<target>': <reason>" as an error on
// "qln.comp.Export".
void logWriteFailure(const char* what, const std::string& target, const std::string& reason,
                     const zvl::CodeLocation& location);

} // namespace exp
} // namespace qln
