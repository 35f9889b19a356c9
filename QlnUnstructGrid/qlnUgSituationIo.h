#pragma once

// Stores situations and reads them back, in a folder of files or in a zip
// archive. Both hold the situation document "Situation.xml", the element-set
// document "ElementSets.xml" with one data block per set, and the snapshot
// "Snapshot.png" (a PNG file in a folder, JPEG data under that name in an
// archive). Failures are logged on "qln.comp.UnstructGrid" (two archive
// messages on "qln.comp.app") and answered by the result.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

namespace qln {
namespace ug {

class Situation;
class SituationIoPrivate;

class SituationIo : public qln::RefCountedObject
{
public:
    SituationIo();
    ~SituationIo() override;

    // True when the situation document was read.
    [[nodiscard]] static bool readFolder(Situation* situation, const qln::Str& folder);
    // True when the situation's files took their places in the folder (made
    // with its missing parents), the situation document last; on false the
    // folder holds what it held and the reason is logged. A file whose own
    // place is taken by something that is no file (a folder, a device) is
    // logged and left out, as the element-set files always were. Stamps the
    // situation's date with the time of writing.
    [[nodiscard]] static bool writeFolder(const Situation* situation, const qln::Str& folder);
    // True when the archive opened and its situation document was read.
    [[nodiscard]] static bool readArchiveFile(Situation* situation, const qln::Str& fileName);
    // True when the archive was created, its situation document written and
    // the archive closed; on false the path holds what it held. Stamps the
    // date as writeFolder does.
    [[nodiscard]] static bool writeArchiveFile(const Situation* situation, const qln::Str& fileName);

private:
    SituationIo(const SituationIo&) = delete;
    SituationIo& operator=(const SituationIo&) = delete;

    qln::internal::PimplPointerHolder<SituationIoPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
