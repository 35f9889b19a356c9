// The frame set's result settings: the registry of scalar and vector
// settings (one entry per result), the colour-legend lookup and the vector
// scale. The registries hold one entry per result in use, a handful in
// practice: they are searched linearly.

#include "DisplayModel/KROFrameSet.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"
#include "zvlAssert.h"

namespace {

// The legend kind of a scalar result (item colours are 1, part colours 2).
constexpr KRLegendType kFrameSetScalarResultLegend = KRLegendType(0);

// Index of the first entry with the result id, -1 when none.
template <class PtrArray>
int FrameSetSettingsFind(const PtrArray& apSettings, const KRResultID& id)
{
    for (int i = 0; i < apSettings.GetSize(); ++i)
    {
        const auto* pSettings = apSettings.GetAt(i);
        // Null entries are skipped, so an empty slot never matches an id.
        if (pSettings && pSettings->GetResultID() == id)
            return i;
    }
    return -1;
}

// Registers settings under their own result id. A second entry with the same id is refused, not
// swapped in, so the old one must be deleted first. This keeps ids unique, which lets the search
// stop at its first match.
template <class PtrArray, class Settings>
bool FrameSetSettingsAdd(PtrArray& apSettings, Settings* pSettings)
{
    ZVL_ASSERT_RETURN(pSettings, false);
    if (FrameSetSettingsFind(apSettings, pSettings->GetResultID()) >= 0)
        return false;
    if (apSettings.Add(pSettings) < 0)
        return false;
    // The reference is taken only once the array holds the pointer, so a refused or failed add
    // leaves the caller's reference count as it was.
    pSettings->addRef();
    return true;
}

template <class PtrArray>
bool FrameSetSettingsDelete(PtrArray& apSettings, const KRResultID& id)
{
    const int i = FrameSetSettingsFind(apSettings, id);
    if (i < 0)
        return false;
    // The release reads slot i, so it must come before RemoveAt, after which that slot no longer
    // holds this entry. Indices obtained earlier from a find call may be out of date after a
    // delete.
    KRRefCountClass::SafeRelease(apSettings.GetAt(i));
    apSettings.RemoveAt(i, 1);
    return true;
}

} // namespace

bool KRFrameSet::AddScalarSettings(KRScalarSettings* pSettings)
{
    return FrameSetSettingsAdd(m_apScalarSettings, pSettings);
}

// Takes the id literally: KR_NO_RESULT_ID is not replaced by the fringe result here, nor in
// DeleteScalarSettings.
int KRFrameSet::FindScalarSettings(KRResultID id) const
{
    return FrameSetSettingsFind(m_apScalarSettings, id);
}

bool KRFrameSet::DeleteScalarSettings(KRResultID id)
{
    return FrameSetSettingsDelete(m_apScalarSettings, id);
}

// KR_NO_RESULT_ID stands for the result the generator currently shows as fringe. The answer is
// null when that result has no entry, and no entry is created.
KRScalarSettings* KRFrameSet::GetScalarSettings(KRResultID id)
{
    if (id == KR_NO_RESULT_ID)
        id = GetGenerator()->GetFringeResultID();
    const int i = FindScalarSettings(id);
    return i < 0 ? nullptr : m_apScalarSettings.GetAt(i);
}

const KRScalarSettings* KRFrameSet::GetScalarSettings(KRResultID id) const
{
    return const_cast<KRFrameSet*>(this)->GetScalarSettings(id);
}

// The index goes straight to the array, so pass one that is in range; the -1 of a failed find is
// not.
KRScalarSettings* KRFrameSet::GetScalarSettingsByIndex(int iIndex)
{
    return m_apScalarSettings.GetAt(iIndex);
}

const KRScalarSettings* KRFrameSet::GetScalarSettingsByIndex(int iIndex) const
{
    return m_apScalarSettings.GetAt(iIndex);
}

bool KRFrameSet::AddVectorSettings(KRVectorSettings* pSettings)
{
    return FrameSetSettingsAdd(m_apVectorSettings, pSettings);
}

int KRFrameSet::FindVectorSettings(KRResultID id) const
{
    return FrameSetSettingsFind(m_apVectorSettings, id);
}

bool KRFrameSet::DeleteVectorSettings(KRResultID id)
{
    return FrameSetSettingsDelete(m_apVectorSettings, id);
}

// Unlike the scalar lookup, this one has no fallback for KR_NO_RESULT_ID.
KRVectorSettings* KRFrameSet::GetVectorSettings(KRResultID id)
{
    const int i = FindVectorSettings(id);
    return i < 0 ? nullptr : m_apVectorSettings.GetAt(i);
}

const KRVectorSettings* KRFrameSet::GetVectorSettings(KRResultID id) const
{
    const int i = FindVectorSettings(id);
    return i < 0 ? nullptr : m_apVectorSettings.GetAt(i);
}

KRVectorSettings* KRFrameSet::GetVectorSettingsByIndex(int iIndex)
{
    return m_apVectorSettings.GetAt(iIndex);
}

const KRVectorSettings* KRFrameSet::GetVectorSettingsByIndex(int iIndex) const
{
    return m_apVectorSettings.GetAt(iIndex);
}

KRColorLegend* KRFrameSet::GetColorLegend(KRLegendType type, KRResultID id)
{
    // Only the scalar result legend falls back to the fringe result. For other legend types the id
    // reaches the handler unchanged.
    if (type == kFrameSetScalarResultLegend && id == KR_NO_RESULT_ID)
        id = GetGenerator()->GetFringeResultID();
    return GetLegendHandler()->Find(type, id);
}

const KRColorLegend* KRFrameSet::GetColorLegend(KRLegendType type, KRResultID id) const
{
    return const_cast<KRFrameSet*>(this)->GetColorLegend(type, id);
}

// Changes settings that are already registered; with no entry for the id it returns false and
// stores nothing.
bool KRFrameSet::SetVectorScale(float fScale, KRResultID id)
{
    KRVectorSettings* pSettings = GetVectorSettings(id);
    if (!pSettings)
        return false;
    pSettings->SetVectorScaleFactor(double(fScale));
    return true;
}
