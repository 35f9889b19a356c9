/*
 * Loads up to four groups of Brisk settings from one binary block: an optional Tovrex record,
 * scalar records, vector records and a plot record. ParseBlock keeps the flag and the counts from
 * the header, and ReadBlock relies on them to know which groups follow and how many records to
 * allocate. The getters hand out pointers into the block and give null until m_bRead is set and
 * again after FreeBlock.
 */
#include "KRF/KROKRFSettingsBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>

namespace {

// The plot record is read only from this size on; a shorter one keeps its
// defaults. Its own size word is all a short record is sure to hold.
const int KRF_MIN_PLOT_SIZE_WORD = 4;

} // namespace

KRFSettingsBlock::KRFSettingsBlock(KRFParser* pParser, int iBlockID)
    : KRFBriskBlock(pParser, iBlockID, KRF_SETTINGS, L"ASCII version of Tovrex Settings Block is not implemented yet."),
      m_bHasTovrexSettings(false),
      m_iNumScalarSettings(0),
      m_iNumVectorSettings(0),
      m_iNumPlotSettings(0)
{
}

KRFSettingsBlock::~KRFSettingsBlock() = default;

bool KRFSettingsBlock::ParseBlock()
{
    if (!StartParse())
        return false;
    KRFSettingsHeader header;
    if (!ReadRecord(&header))
        return false;
    m_bHasTovrexSettings = header.iHasTovrexSettings != 0;
    m_iNumScalarSettings = header.iNumScalarSettings;
    m_iNumVectorSettings = header.iNumVectorSettings;
    m_iNumPlotSettings = header.iNumPlotSettings;
    // The least data these counts can occupy, for FinishParse to hold against the size in the
    // header. Plot settings add 4 bytes whatever their count, because ReadContents reads at most
    // one plot record and may take only its size word.
    const long long iMinBytes = (m_bHasTovrexSettings ? KRFTovrexSettings::MIN_SIZE : 0) +
                                MinBytes(m_iNumScalarSettings, KRFScalarSettings::MIN_SIZE) +
                                MinBytes(m_iNumVectorSettings, KRFVectorSettings::MIN_SIZE) +
                                (m_iNumPlotSettings > 0 ? KRF_MIN_PLOT_SIZE_WORD : 0);
    return FinishParse(header.iDataSize, iMinBytes);
}

bool KRFSettingsBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!StartRead())
        return false;
    return FinishRead(ReadContents());
}

bool KRFSettingsBlock::ReadContents()
{
    if (!AllocRecords(&m_pScalarSettings, m_iNumScalarSettings) ||
        !AllocRecords(&m_pVectorSettings, m_iNumVectorSettings))
        return false;
    // Fields beyond a record's own size keep their defaults; bytes beyond the
    // fields this reader knows are skipped.
    if (m_bHasTovrexSettings && !ReadRecords(&m_tovrexSettings, 1, KRFTovrexSettings::MIN_SIZE, false,
                                             L"Wrong size of Tovrex Settings struct."))
        return false;
    // The groups are read one after another from the file, so this order has to match their order
    // in the data section.
    if (!ReadRecords(m_pScalarSettings.get(), m_iNumScalarSettings, KRFScalarSettings::MIN_SIZE, false,
                     L"Wrong size of Scalar Settings struct.") ||
        !ReadRecords(m_pVectorSettings.get(), m_iNumVectorSettings, KRFVectorSettings::MIN_SIZE, false,
                     L"Wrong size of Vector Settings struct."))
        return false;
    // A single record is read even when the count is above 1. A size below MIN_SIZE is no error:
    // the body is not read and the call still succeeds.
    if (m_iNumPlotSettings > 0)
    {
        int iStructSize = 0;
        if (!ReadStructSize(&iStructSize))
            return false;
        if (iStructSize >= KRFPlotSettings::MIN_SIZE && !ReadRecordBody(&m_plotSettings, iStructSize))
            return false;
    }
    return true;
}

bool KRFSettingsBlock::WriteBlock()
{
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(zvl::String("KRFSettingsBlock::WriteBlock, not implemented yet."), ZVL_CODE_LOCATION);
    return false;
}

int KRFSettingsBlock::GetSize()
{
    // Negative counts add nothing, and plot settings are left out: a Tovrex record with 3 scalar
    // and 2 vector settings gives 6. The sum is a long long because two large int counts could
    // overflow an int; the result is capped at INT_MAX.
    const long long iSize = (m_bHasTovrexSettings ? 1LL : 0LL) + std::max(m_iNumScalarSettings, 0) +
                            std::max(m_iNumVectorSettings, 0);
    return static_cast<int>(std::min<long long>(iSize, INT_MAX));
}

void KRFSettingsBlock::FreeBlock()
{
    m_pScalarSettings.reset();
    m_pVectorSettings.reset();
    // The Tovrex and plot records are plain members and stay in memory, so clearing this flag is
    // what makes their getters return null.
    m_bRead = false;
}

const KRFTovrexSettings* KRFSettingsBlock::GetTovrexSettings() const
{
    return m_bRead && m_bHasTovrexSettings ? &m_tovrexSettings : nullptr;
}

const KRFScalarSettings* KRFSettingsBlock::GetScalarSettings(int iIndex) const
{
    return m_bRead && m_pScalarSettings && iIndex >= 0 && iIndex < m_iNumScalarSettings ? &m_pScalarSettings[iIndex]
                                                                                          : nullptr;
}

const KRFVectorSettings* KRFSettingsBlock::GetVectorSettings(int iIndex) const
{
    return m_bRead && m_pVectorSettings && iIndex >= 0 && iIndex < m_iNumVectorSettings ? &m_pVectorSettings[iIndex]
                                                                                          : nullptr;
}

const KRFPlotSettings* KRFSettingsBlock::GetPlotSettings() const
{
    // Not null even if the file's plot record was too short to be read; the caller then gets the
    // fields as ReadContents left them.
    return m_bRead && m_iNumPlotSettings > 0 ? &m_plotSettings : nullptr;
}
