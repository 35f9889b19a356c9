#pragma once

// Temporary files of the report creators (snapshot pictures, KRFx models
// to embed). Each is created exclusively under a name no file bears yet, so
// two reports running at once (in two host processes) never write into each
// other's files, and a file or link someone else put at a predictable name
// is never written through.

#include <string>

// Creates a new, empty file in the folder whose name is the prefix, six
// random letters or digits and the suffix (O_CREAT | O_EXCL: never an
// existing file). Answers its path; false, with the path emptied, when the
// folder is not writable or no free name was found.
[[nodiscard]] bool createExclusiveTempFile(const std::string& dir, const std::string& prefix,
                                           const std::string& suffix, std::string& pathOut);
