/*
 * Keeps two parallel part lists in step: the public DataPart objects in m_parts and the engine
 * parts in the engine geometry. Changes made through DataGeometry update both lists, while
 * updateNqObjects rebuilds the public one from the engine's. Lookups by position use the public
 * list, and lookups by id go to the engine.
 */
#include "qlnUgDataGeometry.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataGeometry_p.h"
#include "qlnUgDataPart_p.h"

#include "qlnConstants.h"

namespace qln {
namespace ug {

qln::AtomicCounter DataGeometryPrivate::sm_nextGeometryId(800000);

DataGeometry::DataGeometry()
    : m_pimpl(new DataGeometryPrivate)
{
    // The local reference holds the new engine geometry until the private object has taken it.
    zvl::ref<KRDataFEMGeometry> krGeometry(new KRDataFEMGeometry);
    krGeometry->SetID(DataGeometryPrivate::sm_nextGeometryId++);
    m_pimpl->setKRGeometry(krGeometry.p());
}

DataGeometry::~DataGeometry() = default;

int DataGeometry::id() const
{
    return m_pimpl->krGeometry()->GetID();
}

size_t DataGeometry::partCount() const
{
    return m_pimpl->m_parts.size();
}

DataPart* DataGeometry::part(size_t partIndex)
{
    if (!QLNUG_CHECK(partIndex < partCount(), "Invalid index")) return nullptr;
    return m_pimpl->m_parts[partIndex];
}

const DataPart* DataGeometry::part(size_t partIndex) const
{
    if (!QLNUG_CHECK(partIndex < partCount(), "Invalid index")) return nullptr;
    return m_pimpl->m_parts[partIndex];
}

size_t DataGeometry::partIndex(int partId) const
{
    // The engine's position can be returned as the public one only because the two lists are kept
    // parallel.
    const int index = m_pimpl->krGeometry()->GetPartIndex(partId);
    return index >= 0 ? static_cast<size_t>(index) : qln::UNDEFINED_SIZE_T;
}

// Public part i and engine part i must stay the same part, since results
// address parts by position: a part that the engine geometry would refuse
// (owned elsewhere, or an id already present) goes into neither list.
void DataGeometry::addPart(DataPart* part)
{
    if (!QLNUG_CHECK(part, nullptr)) return;
    KRDataFEMPart* krPart = part->m_pimpl->krPart();
    if (krPart->GetOwnerGeometry() != nullptr)
    {
        QLNUG_CHECK_AS(false, "part->m_pimpl->krPart()->GetOwnerGeometry() == __null",
                       "A DataPart cannot be added to multiple DataGeometry's");
        return;
    }
    KRDataFEMGeometry* krGeometry = m_pimpl->krGeometry();
    if (!QLNUG_CHECK(krGeometry->GetPartIndex(krPart->GetID()) < 0, "A DataPart with this id is already in the DataGeometry"))
        return;
    if (!QLNUG_CHECK(krPart->GetID() >= 0, nullptr)) return;
    // The engine goes first because it can still refuse; the public list grows only after it
    // accepts, so a refusal leaves both unchanged.
    if (krGeometry->AddPart(krPart) < 0) return;
    m_pimpl->m_parts.push_back(part);
}

void DataGeometry::removeAllParts()
{
    m_pimpl->m_parts.clear();
    m_pimpl->krGeometry()->SetNumParts(0);
}

void DataGeometry::removeEmptyParts()
{
    zvl::Collection<DataPart>& parts = m_pimpl->m_parts;
    KRDataFEMGeometry* krGeometry = m_pimpl->krGeometry();
    // Runs from the end so that an erase shifts only positions already visited. With parts 1 and 3
    // of four empty, 3 goes first, then 1, and neither 0 nor 2 is skipped.
    for (size_t i = parts.size(); i-- > 0;)
    {
        DataPart* part = parts[i];
        if (part && part->nodes() && part->elements()) continue;
        if (part)
        {
            const int krIndex = krGeometry->GetPartIndex(part->partId());
            if (krIndex >= 0) krGeometry->DeletePart(krIndex);
        }
        parts.erase(i);
    }
}

// Matches by engine object, not by id.
DataPart* DataGeometryPrivate::findPart(const KRDataFEMPart* krPart) const
{
    for (size_t i = 0; i < m_parts.size(); ++i)
    {
        DataPart* part = m_parts[i];
        if (!QLNUG_CHECK(part, nullptr)) continue;
        if (part->m_pimpl->krPart() == krPart) return part;
    }
    return nullptr;
}

// Rebuilds the public list in engine order and reuses the existing DataPart of each engine part,
// so pointers held by the host stay meaningful.
void DataGeometryPrivate::updateNqObjects(DataSourcePrivate*)
{
    zvl::Collection<DataPart> parts;
    const int krCount = m_krGeometry->GetNumParts();
    parts.reserve(static_cast<size_t>(krCount > 0 ? krCount : 0));
    for (int k = 0; k < krCount; ++k)
    {
        KRDataFEMPart* krPart = m_krGeometry->GetPart(k);
        // A missing engine part keeps its position empty, so that the public
        // positions still match the engine's.
        if (!QLNUG_CHECK(krPart, nullptr))
        {
            parts.push_back(static_cast<DataPart*>(nullptr));
            continue;
        }
        const size_t position = static_cast<size_t>(k);
        DataPart* part = nullptr;
        // An unchanged position is the cheap case; the search runs only on a mismatch. If B leaves
        // A, B, C, then A matches at 0, while C, now at 1, is found by findPart.
        if (position < m_parts.size() && m_parts[position] && m_parts[position]->m_pimpl->krPart() == krPart)
            part = m_parts[position];
        else
            part = findPart(krPart);
        zvl::ref<DataPart> kept(part);
        if (kept.isNull())
        {
            kept = new DataPart(krPart->GetID());
            kept->m_pimpl->setKRFEMPart(krPart);
        }
        kept->m_pimpl->updateNqObjects();
        parts.push_back(kept);
    }
    // Swapped only at the end, because findPart searches the old list throughout the loop.
    m_parts.swap(parts);
}

} // namespace ug
} // namespace qln
