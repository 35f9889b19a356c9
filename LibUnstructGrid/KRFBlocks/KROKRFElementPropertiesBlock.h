#pragma once

// KRFElementPropertiesBlock: the "*ELEMENTPROPERTIES" block, one integer
// property id for every element of one "*ELEMENTS" block, in that block's
// element order. The first pass counts the ids (ASCII: the lines that begin
// with an integer; binary: the header's count, checked against the data
// section), the second loads them into an array sized once from the count.

#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFBlock.h"
#include "Foundation/KROString.h"

class KRFElementPropertiesBlock : public KRFBlock
{
public:
    KRFElementPropertiesBlock(KRFParser* pParser, int iBlockID);
    ~KRFElementPropertiesBlock() override;

    // Parsed, an element block id above 0, that element block in the file,
    // and as many ids as it has elements.
    [[nodiscard]] bool VerifyBlock() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The number of property ids.
    int GetSize() override;
    // Drops the ids; count, name and element block id stay.
    void FreeBlock() override;

    const KRIntArray* GetPropertyIDs() const { return &m_aiPropertyIDs; }
    void SetPropertyIDs(const KRIntArray* paiPropertyIDs);
    int GetElementBlockID() const { return m_iElementBlockID; }
    void SetElementBlockID(int iElementBlockID) { m_iElementBlockID = iElementBlockID; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    // ASCII: applies "%NAME" and "%ELEMENTS"; other options are ignored.
    void ParseOption(const KRString& sLine);

    KRIntArray m_aiPropertyIDs;
    int m_iNumPropertyIDs;
    KRString m_sName;
    int m_iElementBlockID;
};
