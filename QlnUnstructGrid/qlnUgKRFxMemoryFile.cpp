/*
 * Keeps an archive's bytes in a reference-counted zip memory file behind the private object.
 * Copying builds a separate buffer, while setting raw data hands the caller's pointer to the
 * current one. Saving and the internal accessors work on whichever buffer is current.
 */
#include "qlnUgKRFxMemoryFile.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "KRFx/KROKRFxZipMemFile.h"

#include "ZipMemFile.h"
#include "zvlRef.h"

#include <climits>

namespace qln {
namespace ug {

class KRFxMemoryFilePrivate
{
public:
    KRFxMemoryFilePrivate() : m_memFile(new KRFxZipMemFile) {}

    // A buffer of its own holding a copy of the other archive's bytes,
    // allocated once and filled with one copy.
    void copyFrom(const KRFxZipMemFile& other)
    {
        zvl::ref<KRFxZipMemFile> copy(new KRFxZipMemFile);
        const CZipMemFile* source = other.GetMemFile();
        const size_t length = source ? source->GetLength() : 0;
        if (length > 0)
        {
            CZipMemFile* target = copy->GetMemFile();
            target->Reserve(length);
            target->Write(source->GetData(), length);
            // Writing leaves the position at the end; rewinding lets the next reader start at byte
            // 0.
            target->Seek(0);
        }
        // Swapped in only once filled; raw pointers taken earlier from the accessor still refer to
        // the old buffer.
        m_memFile = copy;
    }

    zvl::ref<KRFxZipMemFile> m_memFile;
};

KRFxMemoryFile::KRFxMemoryFile() : m_pimpl(new KRFxMemoryFilePrivate) {}

// The base is default-constructed, so the copy does not take over the other's reference count.
KRFxMemoryFile::KRFxMemoryFile(const KRFxMemoryFile& other) : qln::RefCountedObject(), m_pimpl(new KRFxMemoryFilePrivate)
{
    m_pimpl->copyFrom(*other.m_pimpl->m_memFile);
}

KRFxMemoryFile& KRFxMemoryFile::operator=(const KRFxMemoryFile& other)
{
    if (this != &other) m_pimpl->copyFrom(*other.m_pimpl->m_memFile);
    return *this;
}

KRFxMemoryFile::~KRFxMemoryFile() = default;

void KRFxMemoryFile::setFromRawData(unsigned char* data, size_t size)
{
    // The archive layer counts its bytes in int.
    if (!QLNUG_CHECK(size <= static_cast<size_t>(INT_MAX), "The data is too large for a KRFx memory file")) return;
    // A size of INT_MAX still fits; one byte more returned above, keeping the previous bytes.
    m_pimpl->m_memFile->SetData(data, static_cast<int>(size));
}

bool KRFxMemoryFile::save(const qln::Str& fileName) const
{
    return m_pimpl->m_memFile.notNull() && m_pimpl->m_memFile->Save(Convert::toKRString(fileName));
}

KRFxZipMemFile* KRFxMemoryFile::internal_krfxZipMemFile() { return m_pimpl->m_memFile.p(); }
const KRFxZipMemFile* KRFxMemoryFile::internal_krfxZipMemFile() const { return m_pimpl->m_memFile.p(); }

} // namespace ug
} // namespace qln
