// The properties block: first pass, on-demand read of the group, writer and
// block info.
//
// Value records are read from the loaded data section one after another;
// every payload is checked to lie inside the section before it is read, and
// a record whose size does not fit its type is stepped over as a whole, so
// the next record is found where the writer put it.

#include "KRFBlocks/KROKRFPropertiesBlock.h"

#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"
#include "LegacyProperties/KROLegacyAPIPropDoc.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// Shared by ParseBlock, ReadBlock and WritePropertiesBlock, which all refuse a text file before
// they touch its data.
const char* const MSG_ASCII = "ASCII Settings not supported";

// The least a value record takes of the data section: its sub-record.
const long long KRF_MIN_PROPERTY_RECORD_SIZE = 16;

// Data type codes of the file.
enum DataTypeCode
{
    // These numbers stand in the file and also index s_aiSizes in FixedSizeOfCode, so a changed or
    // reordered code breaks both the format and the size check in ReadValue.
    CODE_INT = 1,
    CODE_FLOAT = 2,
    CODE_BOOL = 3,
    CODE_VECTOR = 4,
    CODE_MATRIX4 = 5,
    CODE_STRING = 6,
    CODE_BYTE_COLOR = 7,
    CODE_RESULT_ID = 8,
    CODE_RAW = 9,
    CODE_RGBA_COLOR = 10,
    CODE_PART_ITEM = 11
};

// The payload size of a fixed-size code; -1 for any size (strings), 0 for
// codes without payload.
int FixedSizeOfCode(int iCode)
{
    // Indexed by the code itself, with slot 0 unused. CODE_MATRIX4 (5) gives 64, which is 16
    // floats of 4 bytes; CODE_BYTE_COLOR (7) gives 12, as each channel takes a whole int;
    // CODE_PART_ITEM (11) gives 24 for six ints.
    static const int s_aiSizes[] = {0, 4, 4, 4, 12, 64, -1, 12, 8, 0, 16, 24};
    // The range test keeps a code taken from a file from indexing outside the table.
    return iCode >= 1 && iCode <= 11 ? s_aiSizes[iCode] : 0;
}

} // namespace

// The group exists from the start, so GetProperties has one to give before either pass. The two -1
// values read like a user class until ParseBlock has set them, which is why ReadBlock insists on
// m_bParsed.
KRFPropertiesBlock::KRFPropertiesBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID),
      m_iNumProperties(0),
      m_pProperties(new KRLegacyPropertyGroupAPI),
      m_iClassType(-1),
      m_iNumContextItems(-1)
{
    m_blockType = KRF_PROPERTIES;
}

KRFPropertiesBlock::~KRFPropertiesBlock() = default;

int KRFPropertiesBlock::GetSize()
{
    // The header's count, known after the first pass. The group may hold fewer, since ReadValue
    // can pass over records and user classes load no values at all.
    return m_iNumProperties;
}

void KRFPropertiesBlock::FreeBlock()
{
    m_pProperties = new KRLegacyPropertyGroupAPI;
    // Mended fault: the new group had no class type, so a second ReadBlock
    // took it for a user class and gave an empty group.
    if (m_bParsed)
        m_pProperties->SetClassType(m_iClassType);
    // m_bParsed and the counts of the first pass stay, so the next ReadBlock can load the values
    // again without another ParseBlock.
    m_bRead = false;
}

// Gives the code WriteValue stores and switches on, and through which GetDataSize finds the fixed
// sizes. ReadValue must take each code back to the same value type.
int KRFPropertiesBlock::GetDataType(KRPropertyType eType)
{
    switch (eType)
    {
    case KR_PT_INT:
        return CODE_INT;
    case KR_PT_FLOAT:
        return CODE_FLOAT;
    case KR_PT_BOOL:
        return CODE_BOOL;
    case KR_PT_VECTOR:
        return CODE_VECTOR;
    case KR_PT_MATRIX4:
        return CODE_MATRIX4;
    case KR_PT_STRING:
        return CODE_STRING;
    case KR_PT_BYTE_COLOR:
        return CODE_BYTE_COLOR;
    case KR_PT_RESULT_ID:
        return CODE_RESULT_ID;
    case KR_PT_RAW:
        return CODE_RAW;
    case KR_PT_RGBA_COLOR:
        return CODE_RGBA_COLOR;
    case KR_PT_PART_ITEM:
        return CODE_PART_ITEM;
    case KR_PT_UNDEFINED:
    case KR_PT_REF_POINTER:
        ZVL_ASSERT_MSG(false, "Unhandled property type");
        return -1;
    }
    // Reached for a number that is none of the enumerators above; it gets the same -1 as a type
    // without a code.
    return -1;
}

// The result goes into the size field of the value's record and into the section total, so it has
// to match the payload bytes WriteValue sends for the types that have a payload.
int KRFPropertiesBlock::GetDataSize(const KRPropertyValue& value)
{
    const KRPropertyType eType = value.GetPropertyType();
    switch (eType)
    {
    case KR_PT_STRING:
    {
        // Measured on the narrowed text, because that is what is written, plus one byte for the
        // closing zero: "abc" takes 4.
        const size_t uiLength = KRFToNarrowText(value.GetString()).size() + 1;
        return uiLength > INT_MAX ? INT_MAX : static_cast<int>(uiLength);
    }
    case KR_PT_RAW:
        return value.GetNumDataBytes();
    case KR_PT_UNDEFINED:
    case KR_PT_REF_POINTER:
        ZVL_ASSERT_MSG(false, "Unhandled property type");
        return 0;
    default:
        // KR_PT_PART_ITEM is taken as the highest type, so a type added after it would get size 0
        // here. A vector goes from KR_PT_VECTOR to code 4 and so to 12 bytes.
        return eType > KR_PT_PART_ITEM || eType < 0 ? 0 : FixedSizeOfCode(GetDataType(eType));
    }
}

// Sums what WriteValue will send, which must be known before the data section is started. A group
// of one int and the string "abc" gives (16 + 4) + (16 + 4) = 40; the context is not included.
int KRFPropertiesBlock::GetPropertiesSize(const KRLegacyPropertyGroupAPI* pPropertyGroup) const
{
    ZVL_ASSERT_RETURN(pPropertyGroup, 0);
    long long iSize = 0;
    for (int i = 0; i < pPropertyGroup->GetNumProperties(); ++i)
    {
        const KRPropertyValue* pValue = pPropertyGroup->GetProperty(i);
        ZVL_ASSERT_MSG(pValue, "pValue");
        if (!pValue)
            continue;
        iSize += 16;
        // For these three types just the 16-byte record counts, as WriteValue sends no payload
        // after it.
        const KRPropertyType eType = pValue->GetPropertyType();
        if (eType != KR_PT_UNDEFINED && eType != KR_PT_REF_POINTER && eType != KR_PT_RAW)
            iSize += GetDataSize(*pValue);
    }
    // The sum is kept in 64 bits and capped instead of wrapping; WritePropertiesBlock adds the
    // context to the cap and then refuses the block.
    return iSize > INT_MAX ? INT_MAX : static_cast<int>(iSize);
}

KRString KRFPropertiesBlock::GetBlockInfo()
{
    KRString sInfo = KRFBlock::GetBlockInfo();
    sInfo += KRString::MakeFormWide(L"\nID: %d", m_iBlockID);
    sInfo += KRString::MakeFormWide(L"\nNum properties: %d", m_iNumProperties);
    const KRString sToken = KRLegacyAPIPropDocDirectory::GetClassTypeToken(m_pProperties->GetClassType());
    sInfo += KRString::MakeFormWide(L"\nClass Type: %ls (ID: %d)", ~sToken, m_pProperties->GetClassType());
    // Before the second pass the group has a class type but no context or values from the file, so
    // the text ends here.
    if (!m_bRead)
        return sInfo;
    const KRIntArray& aiContext = m_pProperties->GetContext();
    if (aiContext.GetNumItems() > 0)
    {
        sInfo += KRString(L"\nContext: ");
        for (int i = 0; i < aiContext.GetNumItems(); ++i)
            sInfo += KRString::MakeFormWide(L"[%d]:%d  ", i, aiContext.Get(i));
    }
    // Runs over the group's own count, not m_iNumProperties, which still includes records that
    // were passed over.
    for (int i = 0; i < m_pProperties->GetNumProperties(); ++i)
    {
        const KRPropertyValue* pVal = m_pProperties->GetProperty(i);
        ZVL_ASSERT_MSG(pVal, "pVal");
        if (!pVal)
            continue;
        const KRString sProperty = KRLegacyAPIPropDocDirectory::GetPropertyToken(pVal->GetID());
        const KRString sValue = pVal->GetAsString();
        sInfo += KRString::MakeFormWide(L"\n%ls (%d) = %ls", ~sProperty, pVal->GetID(), ~sValue);
    }
    return sInfo;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFPropertiesBlock::ParseBlock()
{
    // Notes the place that GotoBlockStart returns to in ReadBlock.
    if (!SetBlockStart())
        return false;
    if (m_pParser->IsAsciiFile())
        return KRFLogError(m_logger, MSG_ASCII);
    m_pParser->ClearReadCount();
    KRFPropertiesHeader header;
    if (!ReadRecord(&header))
        return false;
    // Mended fault: a number that is no class type reached the class
    // table's assertion (fatal for a host that stops on assertions) and
    // was then read as a user class.
    if (!KRLegacyPropertyGroupAPI::IsClassType(header.iClassType))
        return Error(KRString(L"Illegal class type specified"), ZVL_CODE_LOCATION);
    // The group needs its class type now: GetBlockInfo names it, and ReadValues asks the group for
    // the length of its context.
    m_pProperties->SetClassType(header.iClassType);
    m_iClassType = header.iClassType;
    // A result of -1 turns off the context and compressed-size checks below and makes ReadBlock
    // step over the values.
    m_iNumContextItems = KRLegacyPropertyGroupAPI::GetNumContextItems(header.iClassType);
    m_iNumProperties = header.iNumProperties;
    // A negative count would slip through the later size checks, as its product with the record
    // size is negative too.
    if (m_iNumProperties < 0)
        return Error(KRString(L"Illegal number of properties found."), ZVL_CODE_LOCATION);
    // The context part is one int for the number of contexts and then the items: a class with 5
    // items needs 5 * 4 + 4 = 24 bytes. WritePropertiesBlock computes the same figure.
    if (m_iNumContextItems != -1 && header.iContextSize != m_iNumContextItems * 4 + 4)
        return Error(KRString(L"Illegal context size specified"), ZVL_CODE_LOCATION);
    // Each value of a class that keeps its values becomes a property of its
    // own, read whole from equal records: in a compressed file it is held to
    // a stored byte of the section, as 5.4 KB of a stream of one repeated
    // record stood for 4 million values (1 GB, 20 s) and read.
    if (m_iNumContextItems != -1 &&
        !CompressedSectionHolds(header.iDataSize, m_iNumProperties, KRF_MIN_PROPERTY_RECORD_SIZE))
        return false;
    if (!SkipDataSection(header.iDataSize))
        return false;
    // Set last, so that ReadBlock can rely on a checked count and context length.
    m_bParsed = true;
    return true;
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFPropertiesBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pProperties, false);
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_pParser->IsAsciiFile())
        return KRFLogError(m_logger, MSG_ASCII);
    if (m_bRead)
        return true;
    // Without this test an unparsed block, whose context length is still -1, would pass for a user
    // class and be marked read with no values.
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    if (!GotoBlockStart() || !SkipHeader())
        return false;
    // User classes (and numbers that are no class) keep no values.
    if (m_iNumContextItems == -1)
    {
        if (!SkipDataSection(m_iDataSize))
            return false;
        // The block counts as read although its group stays without values; GetSize still gives
        // the header's count.
        m_bRead = true;
        return true;
    }
    if (!StartReadDataSection())
        return false;
    // The result is held back so that the section, once started, is finished whether or not the
    // values could be read.
    const bool bRead = ReadValues();
    m_pParser->FinishReadDataBlock();
    if (!bRead)
        return false;
    // Set on success alone, so a failed read can be tried again; ReadValues empties the group
    // first, and values of the failed try are not doubled.
    m_bRead = true;
    return true;
}

// Expects the data section to be started. It holds the number of contexts, the context items and
// then the value records: 5 items and a single int value make 4 + 20 + 16 + 4 = 44 bytes.
bool KRFPropertiesBlock::ReadValues()
{
    KRFParser& parser = *m_pParser;
    int iNumContexts = 0;
    if (!parser.ReadOneInt(&iNumContexts))
        return false;
    if (iNumContexts != 1)
        return Error(KRString(L"One and only one context per group supported."), ZVL_CODE_LOCATION);
    const int iNumItems = m_pProperties->GetNumContextItems();
    if (iNumItems <= 0)
        return Error(KRString(L"Illegal class type specified"), ZVL_CODE_LOCATION);
    KRIntArray aiContext;
    // The items are made to count as present at once, because ReadInts fills them through the data
    // pointer and not by adding.
    aiContext.Alloc(iNumItems, -1, true);
    if (!parser.ReadInts(aiContext.GetDataPtr(), iNumItems))
        return false;
    // Every value record takes at least its 16-byte sub-record.
    if (!KRFSectionHolds(parser, KRF_MIN_PROPERTY_RECORD_SIZE * m_iNumProperties))
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    // The group takes the block id as its id, which must be one.
    if (m_iBlockID < 0)
        return Error(KRString(L"Illegal block id for a property group"), ZVL_CODE_LOCATION);
    // The group is emptied only after the context, the count and the block id have passed. A
    // record that fails further down leaves the values before it in the group, with m_bRead still
    // false.
    m_pProperties->DeleteAllProperties();
    m_pProperties->SetID(m_iBlockID);
    m_pProperties->SetContext(aiContext);

    for (int i = 0; i < m_iNumProperties; ++i)
    {
        KRFPropertiesSubHeader sub;
        if (!ReadRecord(&sub))
            return false;
        // ReadValue may return true and leave this false: the record was passed over, and the loop
        // goes on with the next one.
        bool bAdded = false;
        if (!ReadValue(sub.iPropertyID, sub.iValueType, sub.iValueSize, &bAdded))
            return false;
    }
    return true;
}

// False means the section cannot be read further and ends the whole pass; true covers both an
// added and a skipped value. The caller must clear *pbAdded, as the early returns do not touch it.
bool KRFPropertiesBlock::ReadValue(int iPropertyID, int iDataType, int iDataSize, bool* pbAdded)
{
    KRFParser& parser = *m_pParser;
    const int iFixedSize = FixedSizeOfCode(iDataType);
    // Raw values and unknown codes carry no payload.
    if (iDataType == CODE_RAW || iDataType < CODE_INT || iDataType > CODE_PART_ITEM)
        return true;
    if (iDataSize < 0 || !KRFSectionHolds(parser, iDataSize))
        return Error(KRString(L"Property value size beyond the data section"), ZVL_CODE_LOCATION);
    // Strings have size -1 and escape this comparison. A vector record that claims 8 bytes instead
    // of 12 is logged and its 8 bytes are passed. This comes before the id test, so a misfit
    // record with id -1 is skipped and not refused.
    if (iFixedSize >= 0 && iDataSize != iFixedSize)
    {
        // Mended fault: such a value was dropped without stepping over its
        // payload, which was then read as the next record.
        KRFLogWarning(m_logger, "Property value whose size does not fit its type skipped");
        return parser.SkipForward(iDataSize);
    }
    // A value without an id could never be found again.
    if (iPropertyID == -1)
        return Error(KRString(L"Illegal property id found."), ZVL_CODE_LOCATION);

    KRLegacyPropertyGroupAPI& group = *m_pProperties;
    // Sized for the largest users: a part item reads 6 ints and a matrix reads 16 floats.
    int aiWords[6] = {0, 0, 0, 0, 0, 0};
    float afWords[16];
    switch (iDataType)
    {
    case CODE_INT:
        *pbAdded = parser.ReadInts(aiWords, 1) && group.AddInt(iPropertyID, aiWords[0], false);
        break;
    case CODE_FLOAT:
        *pbAdded = parser.ReadFloats(afWords, 1) && group.AddFloat(iPropertyID, afWords[0], false);
        break;
    // Any non-zero int counts as true; WriteValue sends 1 or 0.
    case CODE_BOOL:
        *pbAdded = parser.ReadInts(aiWords, 1) && group.AddBool(iPropertyID, aiWords[0] != 0, false);
        break;
    case CODE_VECTOR:
        *pbAdded = parser.ReadFloats(afWords, 3) &&
                   group.AddVector(iPropertyID, KRVector(afWords[0], afWords[1], afWords[2]), false);
        break;
    case CODE_MATRIX4:
    {
        KRMatrix4 matrix;
        *pbAdded = parser.ReadFloats(afWords, 16);
        for (int k = 0; k < 16; ++k)
            matrix.v[k] = afWords[k];
        *pbAdded = *pbAdded && group.AddMatrix4(iPropertyID, matrix, false);
        break;
    }
    case CODE_STRING:
    {
        // The extra byte ends the text even if the payload has no closing zero. A zero byte inside
        // the payload cuts the text there.
        std::vector<char> text(static_cast<size_t>(iDataSize) + 1, '\0');
        *pbAdded = parser.ReadBytes(reinterpret_cast<unsigned char*>(text.data()), iDataSize) &&
                   group.AddString(iPropertyID, KRString(text.data()), false);
        break;
    }
    // Each channel comes as a whole int of which the low byte is kept, so 300 would become 44.
    case CODE_BYTE_COLOR:
        *pbAdded = parser.ReadInts(aiWords, 3) &&
                   group.AddByteColor(iPropertyID,
                                      KRByteColor(static_cast<unsigned char>(aiWords[0] & 0xFF),
                                                  static_cast<unsigned char>(aiWords[1] & 0xFF),
                                                  static_cast<unsigned char>(aiWords[2] & 0xFF)),
                                      false);
        break;
    case CODE_RESULT_ID:
        *pbAdded = parser.ReadInts(aiWords, 2) && group.AddResultID(iPropertyID, KRResultID(aiWords[0], aiWords[1]), false);
        break;
    case CODE_RGBA_COLOR:
        *pbAdded = parser.ReadFloats(afWords, 4) &&
                   group.AddRGBAColor(iPropertyID, KRRGBAColor(afWords[0], afWords[1], afWords[2], afWords[3]), false);
        break;
    case CODE_PART_ITEM:
        // The file holds the model id before the state id.
        *pbAdded = parser.ReadInts(aiWords, 6) &&
                   group.AddPartItem(iPropertyID,
                                     KRPartItem(aiWords[1], aiWords[0], aiWords[2], aiWords[3], aiWords[4],
                                                static_cast<unsigned char>(aiWords[5] & 0xFF)),
                                     false);
        break;
    default:
        break;
    }
    return *pbAdded;
}

// ---------------------------------------------------------------------------
// Writing

bool KRFPropertiesBlock::WriteBlock()
{
    return WritePropertiesBlock(m_pProperties.get());
}

// Sends four ints (16, payload size, id, type code) and then the payload: the int 7 under id 100
// goes out as 16, 4, 100, 1, 7. Order and widths have to mirror ReadValue.
bool KRFPropertiesBlock::WriteValue(const KRPropertyValue& value)
{
    KRFParser& parser = *m_pParser;
    const int iDataType = GetDataType(value.GetPropertyType());
    if (!parser.Write(16) || !parser.Write(GetDataSize(value)) || !parser.Write(value.GetID()) ||
        !parser.Write(iDataType))
        return false;
    switch (iDataType)
    {
    case CODE_INT:
        return parser.Write(value.GetInt());
    case CODE_FLOAT:
        return parser.Write(value.GetFloat());
    case CODE_BOOL:
        return parser.Write(value.GetBool() ? 1 : 0);
    case CODE_VECTOR:
        return parser.Write(value.GetVector());
    case CODE_MATRIX4:
    {
        const KRMatrix4 matrix = value.GetMatrix4();
        // The elements go out as floats in the order of matrix.v, the order in which ReadValue
        // fills it.
        for (double dValue : matrix.v)
        {
            if (!parser.Write(static_cast<float>(dValue)))
                return false;
        }
        return true;
    }
    case CODE_STRING:
    {
        const std::string text = KRFToNarrowText(value.GetString());
        // The closing zero is sent too, as GetDataSize counted it.
        return parser.Write(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()) + 1);
    }
    case CODE_BYTE_COLOR:
    {
        const KRByteColor color = value.GetByteColor();
        return parser.Write(static_cast<int>(color.r)) && parser.Write(static_cast<int>(color.g)) &&
               parser.Write(static_cast<int>(color.b));
    }
    case CODE_RESULT_ID:
    {
        const KRResultID resultID = value.GetResultID();
        return parser.Write(resultID.iID) && parser.Write(resultID.iSectionID);
    }
    case CODE_RGBA_COLOR:
    {
        const KRRGBAColor color = value.GetRGBAColor();
        return parser.Write(color.r) && parser.Write(color.g) && parser.Write(color.b) && parser.Write(color.a);
    }
    case CODE_PART_ITEM:
    {
        // The model id goes before the state id; ReadValue swaps the two back when it builds the
        // item.
        const KRPartItem item = value.GetPartItem();
        return parser.Write(item.iModelID) && parser.Write(item.iStateID) && parser.Write(item.iGeometryID) &&
               parser.Write(item.iID) && parser.Write(item.iItemIdx) && parser.Write(static_cast<int>(item.ucSubItemIdx));
    }
    // Raw values and types without a code end here with their record written and no payload, which
    // agrees with GetPropertiesSize and with what ReadValue expects.
    default:
        ZVL_ASSERT_MSG(false, "Unhandled data type");
        return true;
    }
}

bool KRFPropertiesBlock::WritePropertiesBlock(const KRLegacyPropertyGroupAPI* pPropertyGroup)
{
    ZVL_ASSERT_RETURN(m_pParser && pPropertyGroup, false);
    KRFParser& parser = *m_pParser;
    if (parser.IsAsciiFile())
        return KRFLogError(m_logger, MSG_ASCII);
    if (!pPropertyGroup->VerifyContext())
    {
        if (m_logger && m_logger->isErrorEnabled())
        {
            m_logger->error(zvl::String("Property block (class: %1) has an illegal context")
                                .arg(pPropertyGroup->GetClassType()),
                            ZVL_CODE_LOCATION);
        }
        return false;
    }
    const int iClassType = pPropertyGroup->GetClassType();
    // Class type 124 still goes under KRF_PROPERTIES, 125 and above under KRF_PROPERTIES_NEW.
    const KRFBlockType keyword = iClassType > 124 ? KRF_PROPERTIES_NEW : KRF_PROPERTIES;
    if (!parser.Write(KRFBlockTypeToBinaryBlockTypeID(keyword)) || !parser.Write(m_iBlockID))
        return false;

    const KRIntArray& aiContext = pPropertyGroup->GetContext();
    KRFPropertiesHeader header;
    header.iClassType = iClassType;
    header.iNumProperties = pPropertyGroup->GetNumProperties();
    // The added item is the int for the number of contexts, written first in the section.
    header.iContextSize = (aiContext.GetNumItems() + 1) * 4;
    const long long iSectionSize = static_cast<long long>(header.iContextSize) + GetPropertiesSize(pPropertyGroup);
    // The context part is at least 4 bytes, so a properties size capped at INT_MAX is sure to be
    // refused here.
    if (iSectionSize >= INT_MAX)
        return Error(KRString(L"Too many properties for one block"), ZVL_CODE_LOCATION);
    parser.StartWriteDataBlock(static_cast<int>(iSectionSize), static_cast<int>(sizeof(KRFPropertiesHeader)));
    // One context per group, the one number ReadValues accepts.
    bool bWritten = parser.Write(1);
    for (int i = 0; bWritten && i < aiContext.GetNumItems(); ++i)
        bWritten = parser.Write(aiContext.Get(i));
    for (int i = 0; bWritten && i < pPropertyGroup->GetNumProperties(); ++i)
    {
        const KRPropertyValue* pProp = pPropertyGroup->GetProperty(i);
        ZVL_ASSERT_MSG(pProp, "pProp");
        // A null value fails the write, since the group's count is already in the header and a
        // reader would look for that many records.
        bWritten = pProp && WriteValue(*pProp);
    }
    // A failure above does not return at once: bWritten is handed on here with the started
    // section. The header's iDataSize is passed by address because nothing above has set it.
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
