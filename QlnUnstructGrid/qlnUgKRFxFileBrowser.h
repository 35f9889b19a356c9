#pragma once

// A look into a KRFx file before or without loading it as a data source.

#include "qlnStr.h"

namespace qln {
namespace ug {

class KRFxFileBrowser
{
public:
    // The extension ".krfx" in any case, readable, a zip archive with at
    // least one entry and an entry named "KRF.xml".
    [[nodiscard]] static bool isKRFxFile(const qln::Str& fileName);
};

} // namespace ug
} // namespace qln
