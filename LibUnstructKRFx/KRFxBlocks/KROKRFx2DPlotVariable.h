#pragma once

// KRFx2DPlotVariable: one named series of a 2D plot data block, and the
// owning list the block keeps them in.

#include "Foundation/KROFloatArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

struct KRFx2DPlotVariable
{
    int m_iID = -1;
    KRString m_sName;
    KRFloatArray m_afValues;
};

// The block deletes what it holds; the array itself releases nothing.
class KRFx2DPlotVariablePtrArray : public KROArray<KRFx2DPlotVariable*, KRFx2DPlotVariable*>
{
};
