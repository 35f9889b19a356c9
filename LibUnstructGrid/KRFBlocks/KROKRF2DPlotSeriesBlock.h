#pragma once

// KRF2DPlotSeriesBlock: the "*2DPLOTSERIES" block, a small 2D chart: a block
// name, axis names, six axis values and any number of series, each with a
// name, a unit (ASCII only), a colour and (x, y) points. The first pass takes
// the options and counts the series; the second loads names, colours and
// points.

#include "Foundation/KROColor.h"
#include "Foundation/KROFloatArray.h"
#include "KRF/KROKRFBlock.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include <memory>
#include <vector>

class KRF2DPlotSeriesBlock : public KRFBlock
{
public:
    KRF2DPlotSeriesBlock(KRFParser* pParser, int iBlockID);
    ~KRF2DPlotSeriesBlock() override;

    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The number of series.
    int GetSize() override;
    // Drops points and colours; names, units, axes and the count stay.
    void FreeBlock() override;

    // White for an index out of range or a block without colours.
    KRRGBColor GetSeriesColor(int iSeries) const;
    int GetNumValues(int iSeries) const;
    [[nodiscard]] bool GetData(int iSeries, KRFloatArray* pfXValues, KRFloatArray* pfYValues) const;
    KRFloatArray* GetDataX(int iSeries) const;
    KRFloatArray* GetDataY(int iSeries) const;
    const KRString& GetName() const { return m_sName; }
    const KRString& GetXAxisName() const { return m_sXAxisName; }
    const KRString& GetYAxisName() const { return m_sYAxisName; }
    // x minimum, x maximum, x unit, y minimum, y maximum, y unit.
    float GetAxisValue(int iIndex) const;
    const KRStringArray& GetSeriesNames() const { return m_aSeriesNames; }
    const KRStringArray& GetSeriesUnits() const { return m_aSeriesUnits; }

    void SetName(const KRString& sName) { m_sName = sName; }
    void SetXAxisName(const KRString& sName) { m_sXAxisName = sName; }
    void SetYAxisName(const KRString& sName) { m_sYAxisName = sName; }
    bool SetNumSeries(int iNumSeries);
    void SetSeriesName(int iSeriesIndex, const KRString& sName);
    void SetSeriesUnit(int iSeriesIndex, const KRString& sUnit);
    void AddSeriesValue(int iSeriesIndex, float fX, float fY);
    [[nodiscard]] bool SetSeriesValues(int iSeriesIndex, const KRFloatArray& afX, const KRFloatArray& afY);

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    bool ParseHeaderOption(KRString& sLine, const KRString& sWord, bool* pbKnown);
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    // Empty names, units and point arrays and unset colours for the series.
    void MakeSeriesArrays(int iNumSeries);
    [[nodiscard]] bool HasSeries(int iSeries) const;
    [[nodiscard]] bool WriteASCII();
    [[nodiscard]] bool WriteBinary();

    KRString m_sName;
    KRString m_sXAxisName;
    KRString m_sYAxisName;
    float m_afAxisValues[6];
    bool m_abAxisValueNotGiven[6];
    int m_iNumSeries;
    std::vector<std::unique_ptr<KRFloatArray>> m_apafXValues;
    std::vector<std::unique_ptr<KRFloatArray>> m_apafYValues;
    KRStringArray m_aSeriesNames;
    KRStringArray m_aSeriesUnits;
    std::vector<KRRGBColor> m_aColors;
};
