#pragma once

// A complete KRFx archive held in memory instead of on disk: the handle by
// which KRFx content travels between components without the file system.
// The memory file owns the bytes only; the archive structure is the
// business of the archive access and the writers, which reach the bytes
// through the internal accessor. Copies copy the bytes; setFromRawData reads
// a caller's buffer in place.

#include "qlnRefCountedObject.h"
#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <cstddef>

class KRFxZipMemFile;

namespace qln {
namespace ug {

class KRFxMemoryFilePrivate;

class KRFxMemoryFile : public qln::RefCountedObject
{
public:
    KRFxMemoryFile();
    KRFxMemoryFile(const KRFxMemoryFile& other);
    KRFxMemoryFile& operator=(const KRFxMemoryFile& other);
    ~KRFxMemoryFile() override;

    // The buffer becomes the archive's bytes, not copied and never grown or
    // freed: the caller keeps it alive and unchanged while anything uses it.
    void setFromRawData(unsigned char* data, size_t size);
    // Writes every byte to the file (created or truncated).
    [[nodiscard]] bool save(const qln::Str& fileName) const;

    KRFxZipMemFile* internal_krfxZipMemFile();
    const KRFxZipMemFile* internal_krfxZipMemFile() const;

private:
    qln::internal::PimplPointerHolder<KRFxMemoryFilePrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
