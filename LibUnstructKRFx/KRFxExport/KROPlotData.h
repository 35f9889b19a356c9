#pragma once

// KRPlotData: one 2D plot that a host hands to the case writer: a title and
// named value lists (one per variable, in order). A plain value class; the
// writer stores each plot as a Plot2D block of the case's database.

#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include <vector>

class KRPlotData
{
public:
    explicit KRPlotData(const KRString& sTitle);

    void addVariable(const KRString& sName, const std::vector<double>& values);
    unsigned long variableCount() const { return static_cast<unsigned long>(m_plotVariableValues.size()); }
    // The index is asserted below the count; outside it the answers are empty.
    std::vector<double> variableValues(unsigned long variableIndex) const;
    KRString variableName(unsigned long variableIndex) const;
    const KRString& title() const { return m_plotTitle; }

private:
    KRString m_plotTitle;
    std::vector<std::vector<double>> m_plotVariableValues;
    KRStringArray m_plotVariableNames;
};
