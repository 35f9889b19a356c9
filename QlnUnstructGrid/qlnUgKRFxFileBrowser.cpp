/*
 * Forwards the file check to the KRFx access layer, converting the name first.
 */
#include "qlnUgKRFxFileBrowser.h"

#include "qlnUgConvert_p.h"

#include "KRFx/KROKRFxAccess.h"

namespace qln {
namespace ug {

bool KRFxFileBrowser::isKRFxFile(const qln::Str& fileName) { return KRFxAccess::IsKRFxFile(Convert::toKRString(fileName)); }

} // namespace ug
} // namespace qln
