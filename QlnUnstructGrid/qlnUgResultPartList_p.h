#pragma once

// The part list of a result and the engine result's slots, kept in step: entry
// i wraps slot i (a null entry is a null slot). One template serves the five
// result kinds that hold public part objects.

#include "qlnUgCheck_p.h"

#include "zvlCollection.h"
#include "zvlRef.h"

#include <cstddef>

namespace qln {
namespace ug {

template <class TPart, class TKRResult>
class UgResultPartList
{
public:
    size_t count() const { return m_parts.size(); }
    TPart* at(size_t i) const { return i < m_parts.size() ? m_parts[i] : nullptr; }

    // Appends the entry and the engine per-part object (or a null slot).
    void add(TKRResult* krResult, TPart* part)
    {
        m_parts.push_back(part);
        krResult->AddPart(part ? part->m_pimpl->krPart() : nullptr);
    }

    void removeAll(TKRResult* krResult)
    {
        m_parts.clear();
        krResult->SetNumParts(0);
    }

    // The entry whose private object holds exactly this engine object (list
    // order, null entries skipped), or null.
    template <class TKRPart>
    TPart* find(const TKRPart* krPart) const
    {
        for (size_t i = 0; i < m_parts.size(); ++i)
        {
            TPart* part = m_parts[i];
            if (part && part->m_pimpl->krPart() == krPart) return part;
        }
        return nullptr;
    }

    // Rebuilds the list from the engine result's slots, reusing every entry
    // that still wraps its engine object. The entry at the same position is
    // tried before the search, so an unchanged result costs one pass.
    void update(TKRResult* krResult)
    {
        zvl::Collection<TPart> parts;
        const int slotCount = krResult->GetNumParts();
        parts.reserve(static_cast<size_t>(slotCount > 0 ? slotCount : 0));
        for (int i = 0; i < slotCount; ++i)
        {
            auto* krPart = krResult->GetPart(i);
            if (!krPart)
            {
                parts.push_back(static_cast<TPart*>(nullptr));
                continue;
            }
            const size_t position = static_cast<size_t>(i);
            TPart* part = nullptr;
            if (position < m_parts.size() && m_parts[position] && m_parts[position]->m_pimpl->krPart() == krPart)
                part = m_parts[position];
            else
                part = find(krPart);
            if (!part)
            {
                zvl::ref<TPart> made(new TPart);
                made->m_pimpl->setKRPart(krPart);
                parts.push_back(made);
                continue;
            }
            parts.push_back(part);
        }
        m_parts.swap(parts);
    }

private:
    zvl::Collection<TPart> m_parts;
};

} // namespace ug
} // namespace qln
