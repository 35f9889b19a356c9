#pragma once

// KRFPropertiesBlock: the "*PROPERTIES" and "*PROPERTIES_NEW" blocks of binary
// files, one legacy property group each: class type, context vector and typed
// values under property ids. Both keywords make this class, filed as block
// type 29; the writer picks the keyword from the group's class type.
//
// The first pass takes the header record and checks the context size against
// the class; the second reads the context and the value records from the
// loaded data section, each record's payload checked to lie inside it.

#include "KRF/KROKRFBlock.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include "zvlRef.h"

class KRFPropertiesBlock : public KRFBlock
{
public:
    KRFPropertiesBlock(KRFParser* pParser, int iBlockID);
    ~KRFPropertiesBlock() override;

    // The base text, the id, the value count and the class type; of a read
    // block also the context and one line per value.
    KRString GetBlockInfo() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    // WritePropertiesBlock of the group held.
    [[nodiscard]] bool WriteBlock() override;
    // The value count of the header.
    int GetSize() override;
    // Gives the block a new group of the parsed class type; a caller's
    // reference keeps the old group intact.
    void FreeBlock() override;

    // The group held; never null.
    KRLegacyPropertyGroupAPI* GetProperties() { return m_pProperties.get(); }
    // Writes the group as one block with this block's id.
    [[nodiscard]] bool WritePropertiesBlock(const KRLegacyPropertyGroupAPI* pPropertyGroup);

    // The file's data type code of a value type (-1: none), the payload
    // size of a value as written, and the bytes of a group's value records.
    static int GetDataType(KRPropertyType eType);
    static int GetDataSize(const KRPropertyValue& value);
    int GetPropertiesSize(const KRLegacyPropertyGroupAPI* pPropertyGroup) const;

private:
    [[nodiscard]] bool ReadValues();
    [[nodiscard]] bool ReadValue(int iPropertyID, int iDataType, int iDataSize, bool* pbAdded);
    [[nodiscard]] bool WriteValue(const KRPropertyValue& value);

    int m_iNumProperties;
    zvl::ref<KRLegacyPropertyGroupAPI> m_pProperties;
    // Of the first pass: the class type and its fixed context length (-1
    // for user classes and numbers that are no class).
    int m_iClassType;
    int m_iNumContextItems;
};
