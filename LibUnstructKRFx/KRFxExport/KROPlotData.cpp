/*
 * Keeps each plot variable in two parallel lists, names and values, which addVariable extends
 * together so that one index reads both. An index past the end is asserted and answered with an
 * empty list or name.
 */
#include "KRFxExport/KROPlotData.h"

#include "zvlAssert.h"

KRPlotData::KRPlotData(const KRString& sTitle) : m_plotTitle(sTitle) {}

void KRPlotData::addVariable(const KRString& sName, const std::vector<double>& values)
{
    m_plotVariableNames.AddGrow(sName);
    m_plotVariableValues.push_back(values);
}

std::vector<double> KRPlotData::variableValues(unsigned long variableIndex) const
{
    ZVL_ASSERT_RETURN(variableIndex < m_plotVariableValues.size(), std::vector<double>());
    return m_plotVariableValues[variableIndex];
}

KRString KRPlotData::variableName(unsigned long variableIndex) const
{
    const int iIndex = static_cast<int>(variableIndex);
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_plotVariableNames.GetNumItems(), KRString());
    return m_plotVariableNames.Get(iIndex);
}
