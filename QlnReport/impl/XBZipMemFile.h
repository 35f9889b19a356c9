#pragma once

// XBZipMemFile: the report library's in-memory file. It carries entry bytes
// in and out of the archive wrapper (XBZipArchive), holds whole archives in
// memory, and saves itself to a file or loads one. It is the KRFx archive's
// memory file under the report library's name: one zip kit memory file
// (growth step 1024, owning its buffer), the same copy, wrap, read, save and
// load operations; saving writes a temporary file beside the target and
// renames it over the target, so a failed save leaves the old file.

#include "KRFx/KROKRFxZipMemFile.h"

class XBZipMemFile : public KRFxZipMemFile
{
public:
    XBZipMemFile();
    ~XBZipMemFile() override;
};
