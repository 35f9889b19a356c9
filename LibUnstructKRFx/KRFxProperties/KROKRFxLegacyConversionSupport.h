#pragma once

// What the sources of KRFxLegacyPropertyConverter share: writing a value
// under a definition's key, reading legacy values, and the cache of the sets
// a view holds once. For those sources only.

#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"
#include "KRFxProperties/KROKRFxLegacyGroupLookups.h"
#include "KRFxProperties/KROKRFxLegacyPropertyConverter.h"
#include "KRFxProperties/KROKRFxPropDef.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "Foundation/KROString.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlVariant.h"

#include <unordered_map>
#include <utility>
#include <vector>

using KRFxLegacyLookups = KRFxLegacyGroupLookups;

// The keys of the classes the converter writes, as framework strings made
// once: widening a keyword for every value written would cost a conversion
// and an allocation each time. Built on first use, from main() on, when the
// schema is complete; read-only afterwards.
class KRFxLegacyKeyTable
{
public:
    static const zvl::String* find(const KRFxPropDef& propDef)
    {
        static const KRFxLegacyKeyTable s_table;
        const auto it = s_table.m_keys.find(&propDef);
        return it != s_table.m_keys.end() ? &it->second : nullptr;
    }

private:
    KRFxLegacyKeyTable()
    {
        add<KRFxPC_Background>();
        add<KRFxPC_OverlayImage>();
        add<KRFxPC_Camera>();
        add<KRFxPC_ResultSelection>();
        add<KRFxPC_SetProperties>();
        add<KRFxPC_StateSelection>();
        add<KRFxPC_ColorMapperFilledContoursUniform>();
        add<KRFxPC_ColorMapperFilledContours>();
        add<KRFxPC_ColorMapperContinuous>();
        add<KRFxPC_OverlayColorLegend>();
        add<KRFxPC_ScalarSettings>();
        add<KRFxPC_VectorSettings>();
        add<KRFxPC_PartSettings>();
        add<KRFxPC_CuttingPlane>();
        add<KRFxPC_Isosurface>();
        add<KRFxPC_Isovolume>();
        add<KRFxPC_ParticleTraceGroup>();
        add<KRFxPC_MirrorSettings>();
        add<KRFxPC_ViewerProperties>();
    }
    template <class PC>
    void add()
    {
        for (const KRFxPropDef* pDef : PC::sm_propDefsArr)
            if (pDef && pDef->keyword()) m_keys.emplace(pDef, zvl::String(pDef->keyword()));
    }

    std::unordered_map<const KRFxPropDef*, zvl::String> m_keys;
};

inline void KRFxLegacySet(zvl::PropertySet* pSet, const KRFxPropDef& propDef, const zvl::Variant& value)
{
    if (const zvl::String* pKey = KRFxLegacyKeyTable::find(propDef))
        pSet->setValue(*pKey, value);
    else
        pSet->setValue(zvl::String(propDef.keyword()), value);
}

inline zvl::Variant KRFxLegacyIntList(const KRIntArray& aiValues)
{
    std::vector<zvl::Variant> aValues;
    aValues.reserve(static_cast<size_t>(aiValues.GetNumItems()));
    for (int i = 0; i < aiValues.GetNumItems(); ++i) aValues.emplace_back(aiValues.Get(i));
    return zvl::Variant(aValues);
}

// The result-id part of a legacy result id, or a legacy int itself.
inline int KRFxLegacyResultIdPart(const KRPropertyValue& value)
{
    if (value.GetPropertyType() == KR_PT_INT) return value.GetInt();
    return value.GetResultID().iID;
}

inline zvl::String KRFxLegacyText(const KRString& sText)
{
    return KRZvlConvertApi::toString(sText);
}

[[nodiscard]] inline bool KRFxLegacyHas(const KRLegacyPropertyGroupAPI& group, int iPropertyID)
{
    return group.GetPropertyByID(iPropertyID) != nullptr;
}

// The byte colour of a value the caller found present.
inline KRByteColor KRFxLegacyByteColor(const KRLegacyPropertyGroupAPI& group, int iPropertyID)
{
    const KRPropertyValue* pValue = group.GetPropertyByID(iPropertyID);
    return pValue ? pValue->GetByteColor() : KRByteColor(0, 0, 0);
}

inline double KRFxLegacyFloatAsDouble(const KRLegacyPropertyGroupAPI& group, int iPropertyID)
{
    const KRPropertyValue* pValue = group.GetPropertyByID(iPropertyID);
    return pValue ? static_cast<double>(pValue->GetFloat()) : 0.0;
}

// The sets that a view holds once: found or made on first use, then kept.
// Sets appended after one of its class type was found never replace it, as
// the first of the collection stays the first.
class KRFxLegacyPropertyConverter::SetCache
{
public:
    explicit SetCache(zvl::PropertySetCollection* pCollection) : m_pCollection(pCollection) {}

    zvl::PropertySet* goc(const char* pszClassType)
    {
        for (const auto& entry : m_aFirstSets)
            if (entry.first == pszClassType) return entry.second;
        zvl::PropertySet* pSet = gocPropertySetOfClass(zvl::String(pszClassType), m_pCollection);
        m_aFirstSets.emplace_back(pszClassType, pSet);
        return pSet;
    }
    zvl::PropertySet* append(const char* pszClassType)
    {
        zvl::ref<zvl::PropertySet> pSet = new zvl::PropertySet(zvl::String(pszClassType));
        m_pCollection->addPropertySet(pSet.p());
        return pSet.p();
    }

private:
    zvl::PropertySetCollection* m_pCollection;
    std::vector<std::pair<const char*, zvl::PropertySet*>> m_aFirstSets;
};
