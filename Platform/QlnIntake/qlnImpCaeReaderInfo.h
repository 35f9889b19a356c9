#pragma once

// One format the import library reads: a description for people and the
// file name extensions it is recognised by (lower case, separated by
// blanks).

#include "qlnStr.h"

namespace qln {
namespace imp {
namespace cae {

struct ReaderInfo
{
    ReaderInfo() = default;
    ReaderInfo(const qln::Str& descriptionText, const qln::Str& extensionList)
        : description(descriptionText), extensions(extensionList)
    {
    }

    qln::Str description;
    qln::Str extensions;
};

} // namespace cae
} // namespace imp
} // namespace qln
