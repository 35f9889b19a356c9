#pragma once

// Temporary files of the office report creators (snapshot pictures, KRFx
// models to be embedded). Two reports may run at once, in one process or in
// two, and write into the same temporary folder: a name picked without
// asking the file system (a counter, a random number, the snapshot number)
// can be one that another report is writing, and the two would then
// overwrite each other's pictures and embed each other's models. Each file
// is therefore created here, empty, with O_CREAT | O_EXCL: the name belongs
// to its report from that moment, and a name that exists (another report's
// file, or a leftover of a report that crashed) is never reused.

#include <string>

// Creates a new empty file dir/prefix<unique part>suffix that did not exist
// before, and answers its path. The unique part differs from call to call
// and from process to process. False (pathOut untouched) when the folder
// does not take a new file.
[[nodiscard]] bool createExclusiveTempFile(const std::string& dir, const std::string& prefix,
                                           const std::string& suffix, std::string& pathOut);
