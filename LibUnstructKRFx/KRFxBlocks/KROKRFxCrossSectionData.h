#pragma once

// KRFxCrossSectionData: one beam cross section of a cross-sections block:
// its type and its named parameters (one name per value, same order), and
// the owning list the block keeps them in.

#include "DataModel/KROElementExpansion.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROTemplateArray.h"

struct KRFxCrossSectionData
{
    KRCrossectionType m_eType = KR_CROSSECTION_IORH;
    KRFloatArray m_afParameterValues;
    KRStringArray m_asParameterNames;
};

// The block deletes what it holds; the array itself releases nothing.
class KRFxCrossSectionDataPtrArray : public KROArray<KRFxCrossSectionData*, KRFxCrossSectionData*>
{
};
