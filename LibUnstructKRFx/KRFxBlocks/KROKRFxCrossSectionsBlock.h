#pragma once

// KRFxCrossSectionsBlock: the beam cross sections of a database, each a type
// and named real parameters. Element blocks refer to the block by its ID and
// to a cross section by its position in the list. Everything lives in the
// block document: one "CrossSection" element per record whose attributes
// are "Type" followed by one attribute per parameter. No data entries.

#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxCrossSectionData.h"

class KRFxCrossSectionsBlock : public KRFxBlock
{
public:
    KRFxCrossSectionsBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxCrossSectionsBlock() override;
    KRFxCrossSectionsBlock(const KRFxCrossSectionsBlock&) = delete;
    KRFxCrossSectionsBlock& operator=(const KRFxCrossSectionsBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    void FreeBlock() override;

    // Takes the record over; its index, or -1.
    int Add(KRFxCrossSectionData* pData);
    int GetNumCrossSections() const { return m_apCrossSections.GetSize(); }
    // An index outside the list is a misuse (asserted; null).
    KRFxCrossSectionData* GetCrossSection(int iIndex) const;

    // Trimmed and upper-cased; text outside the table gives KR_CROSSECTION_NONE.
    static KRCrossectionType GetCrossSectionTypeFromName(const KRString& sName);
    // "UNKNOWN" (asserted) for a value outside the table.
    static KRString GetCrossSectionNameFromType(KRCrossectionType eType);
    // The record's parameters as attributes of the element, in order.
    static bool SetParameters(const KRFxCrossSectionData& data, zvl::XmlElement* pElement);
    // Every attribute but "Type" is a parameter; text that does not convert
    // gives the largest finite float.
    static bool ReadParameters(KRFxCrossSectionData* pData, const zvl::XmlElement* pElement);

private:
    void DeleteCrossSections();

    KRFxCrossSectionDataPtrArray m_apCrossSections;
};
