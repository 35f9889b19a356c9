#pragma once

// The libzip source of an archive file. Reading is libzip's file source's
// (positioned reads of one descriptor opened at the start, so the archive
// read stays the archive opened while a new one is written); writing, when
// libzip commits an update, goes through the kit's file (CZipFile), so the
// new archive is written beside the path and renamed over it by the one
// write rule of the process, and a failure carries the system's words
// ("Write error: No space left on device"). Removing, which libzip asks for
// when an update leaves no entry, leaves the file as it is: the archive
// writes the empty archive over it instead (CZipArchive::Close).

#include <string>

struct zip_error;
struct zip_source;

// A new source over the file at the path (UTF-8); null with the error set
// when the file cannot be opened or is no regular file.
zip_source* ZipFileSourceCreate(const std::string& sPath, zip_error* pError);
