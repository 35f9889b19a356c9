// The set block: first pass, on-demand read and writer.
//
// ASCII item lines are scanned in place (the first integer of each line) into
// arrays reserved from the counts of the first pass; binary items are copied
// from the loaded data section in one run per entry. Writing formats the items
// into one buffer (ASCII) or the section in memory (binary).

#include "KRFBlocks/KROKRFSetBlock.h"

#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROUtils.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <climits>
#include <vector>

namespace {

// Both ASCII passes refuse an item line that has no "%BLOCK" line above it, and both report it
// with this text.
const wchar_t* const MSG_DATA_BEFORE_BLOCK = L"SetBlock has data before the first %BLOCK identifier.";
// Shared by the two binary passes, which each check the counts against the loaded section.
const wchar_t* const MSG_TOO_SHORT = L"Block data too short for its item count";

// The least an entry takes of the data section: its sub-record.
const long long KRF_MIN_SET_ENTRY_SIZE = 12;

// The first integer of an item line; 0 when it has none.
int FirstInt(const KRString& sLine)
{
    // A line without an integer still yields an item, so each counted item line fills exactly one
    // place in the array ReadASCII reserves.
    int iValue = 0;
    if (!KRScanInt(~sLine, &iValue))
        return 0;
    return iValue;
}

} // namespace

// The starting values mean "not given": WriteASCII leaves out a negative set or geometry id, and a
// total of 0 makes GetTotalNumItems count the items itself.
KRFSetBlock::KRFSetBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID),
      m_iSetID(-1),
      m_eItemType(KR_ITEM_ELEMENT),
      m_bItemsAsIDs(false),
      m_iGeometryID(-1),
      m_iTotalNumItems(0)
{
    m_blockType = KRF_SET;
}

KRFSetBlock::~KRFSetBlock() = default;

bool KRFSetBlock::SetItemType(KRItemType eItemType)
{
    if (eItemType != KR_ITEM_ELEMENT)
        return false;
    m_eItemType = eItemType;
    return true;
}

KRFSetBlockItems* KRFSetBlock::GetBlockItems(int iIndex)
{
    // The entry stays owned by the block, so the pointer must not be deleted and ends with the
    // entry, for instance when ParseBlock clears the list.
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumBlocks(), nullptr);
    return m_apSetBlockItems[static_cast<size_t>(iIndex)].get();
}

const KRFSetBlockItems* KRFSetBlock::GetBlockItems(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumBlocks(), nullptr);
    return m_apSetBlockItems[static_cast<size_t>(iIndex)].get();
}

bool KRFSetBlock::AddBlockItems(KRFSetBlockItems* pItems)
{
    // The pointer goes into a unique_ptr, so it must come from new and must not be deleted by the
    // caller. An entry whose element block id is already present is not merged but stands beside
    // the other.
    ZVL_ASSERT_RETURN(pItems, false);
    m_apSetBlockItems.emplace_back(pItems);
    return true;
}

KRFSetBlockItems* KRFSetBlock::FindOrAddEntry(int iElementBlockID)
{
    // A linear search in list order: where several entries carry the same id, the first one gets
    // the items.
    for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
    {
        if (pEntry->m_iElementBlockID == iElementBlockID)
            return pEntry.get();
    }
    m_apSetBlockItems.emplace_back(new KRFSetBlockItems(iElementBlockID));
    return m_apSetBlockItems.back().get();
}

bool KRFSetBlock::AddItems(const int* piItems, int iNumItems, int iElementBlockID)
{
    // A null pointer is accepted only with a count of 0 or less. Such a call still makes the entry
    // when the element block has none, and leaves it empty.
    ZVL_ASSERT_RETURN(piItems || iNumItems <= 0, false);
    KRFSetBlockItems* pEntry = FindOrAddEntry(iElementBlockID);
    if (iNumItems > 0)
        pEntry->m_aiItems.AddGrow(piItems, iNumItems);
    return true;
}

bool KRFSetBlock::AddItem(int iItem, int iElementBlockID)
{
    // Each call searches the entries again, so a long list is better passed to AddItems in one
    // call.
    return AddItems(&iItem, 1, iElementBlockID);
}

int KRFSetBlock::GetTotalNumItems() const
{
    // A declared total is returned as it stands, without being compared with the items held.
    if (m_iTotalNumItems > 0)
        return m_iTotalNumItems;
    // After the first pass the entries exist but their arrays are empty, so a sum would give 0.
    // The largest int stands for "not known yet".
    if (m_bParsed && !m_bRead)
        return INT_MAX;
    // Summed in 64 bits, because several entries can together exceed an int; the result is capped
    // at INT_MAX.
    long long iSum = 0;
    for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
        iSum += pEntry->m_aiItems.GetNumItems();
    return iSum < INT_MAX ? static_cast<int>(iSum) : INT_MAX;
}

int KRFSetBlock::GetSize()
{
    return GetTotalNumItems();
}

void KRFSetBlock::FreeBlock()
{
    // Only the item arrays go. The entries and their line counts must stay, as ReadASCII sizes its
    // arrays from them when the block is read again.
    for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
        pEntry->m_aiItems.Free();
    m_bRead = false;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFSetBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    // Both parsers append to this list, so a second parse would double the entries without the
    // clear.
    m_apSetBlockItems.clear();
    if (!(m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary()))
        return false;
    m_bParsed = true;
    return true;
}

// An option line. In the first pass "%BLOCK" appends an entry; in the second
// it selects the next entry of the first pass (*piEntry counts them).
bool KRFSetBlock::ParseOption(KRString& sLine, bool bFirstPass, int* piEntry)
{
    const KRString sWord = KRFFirstWord(sLine);
    if (sWord == L"%BLOCK")
    {
        const int iElementBlockID = GetID(sLine);
        if (bFirstPass)
        {
            m_apSetBlockItems.emplace_back(new KRFSetBlockItems(iElementBlockID));
        }
        else
        {
            // The counter starts at -1. With 2 entries, the first two "%BLOCK" lines move it to 0
            // and 1; a third finds 1 + 1 >= 2 and is refused before it can index past the list.
            if (*piEntry + 1 >= GetNumBlocks())
                return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
            m_apSetBlockItems[static_cast<size_t>(++*piEntry)]->m_iElementBlockID = iElementBlockID;
        }
        return true;
    }
    // The other options took effect in the first pass. Skipping them here keeps values set through
    // the setters between the two passes.
    if (!bFirstPass)
        return true;
    // GetFirstWord takes the option word off this copy, so that GetNextWord gives the value after
    // it; sLine stays whole for GetString.
    KRString sWords(sLine);
    sWords.GetFirstWord();
    if (sWord == L"%NAME")
        m_sName = GetString(sLine);
    else if (sWord == L"%SET_ID")
        m_iSetID = sWords.GetNextWord().AsInt(0);
    else if (sWord == L"%GEOMETRY_ID")
        m_iGeometryID = sWords.GetNextWord().AsInt(0);
    else if (sWord == L"%TOTAL_NUM_ITEMS")
        m_iTotalNumItems = sWords.GetNextWord().AsInt(0);
    else if (sWord == L"%ELEMENT_SET")
        m_eItemType = KR_ITEM_ELEMENT;
    else if (sWord == L"%MAP_ITEM_IDS")
        m_bItemsAsIDs = true;
    else if (sWord == L"%MAP_ITEM_INDICES")
        m_bItemsAsIDs = false;
    // An option not named above is passed over without failing the block.
    return true;
}

bool KRFSetBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    // A reference to the parser's own line, so it shows the new text after each KRFNextBlockLine
    // call.
    const KRString& sLine = parser.GetCurrentLine();
    for (;;)
    {
        // Above 0 there is a line to handle, 0 is the regular end of the block, and a negative
        // result is a failure.
        const int iLine = KRFNextBlockLine(parser);
        if (iLine <= 0)
            return iLine == 0;
        const wchar_t cFirst = (~sLine)[0];
        if (cFirst == L'%')
        {
            KRString sOption(sLine);
            if (!ParseOption(sOption, true, nullptr))
                return false;
            continue;
        }
        if (m_apSetBlockItems.empty())
            return Error(KRString(MSG_DATA_BEFORE_BLOCK), ZVL_CODE_LOCATION);
        // The count later sizes an int-indexed array, so it is stopped at the largest int instead
        // of overflowing.
        int& iNumLines = m_apSetBlockItems.back()->m_iNumItemLines;
        if (iNumLines == INT_MAX)
            return Error(KRString(L"Too many items in block"), ZVL_CODE_LOCATION);
        ++iNumLines;
    }
}

bool KRFSetBlock::ParseBinary()
{
    KRFSetBlockHeader header;
    if (!ReadRecord(&header))
        return false;
    m_iSetID = header.iSetID;
    m_sName = KRFGetRecordText(header.szName);
    m_sName.Trim();
    m_eItemType = static_cast<KRItemType>(header.iItemType);
    m_bItemsAsIDs = header.iItemsAsIDs != 0;
    m_iGeometryID = header.iGeometryID;
    m_iTotalNumItems = header.iNumItems;
    if (header.iDataSize < 0)
        return Error(KRString(L"Illegal data size found."), ZVL_CODE_LOCATION);
    m_iDataSize = header.iDataSize;
    // Each entry becomes an object of its own in this pass, read whole from
    // equal sub-records: in a compressed file it is held to a stored byte of
    // the section, as 3.4 KB of a stream of one repeated list stood for 4
    // million entries (1 GB, 28 s) and read.
    if (!CompressedSectionHolds(header.iDataSize, header.iNumLists, KRF_MIN_SET_ENTRY_SIZE))
        return false;

    KRFParser& parser = *m_pParser;
    // Once the section is started, failures are kept in bParsed instead of returning, so that
    // FinishReadDataBlock below is reached on every path.
    if (!StartReadDataSection())
        return false;
    // Every entry has a sub-record of at least 12 bytes.
    bool bParsed = header.iNumLists >= 0 && KRFSectionHolds(parser, KRF_MIN_SET_ENTRY_SIZE * header.iNumLists);
    if (!bParsed)
        Error(KRString(MSG_TOO_SHORT), ZVL_CODE_LOCATION);
    for (int i = 0; bParsed && i < header.iNumLists; ++i)
    {
        KRFSetBlockSubHeader sub;
        bParsed = ReadRecord(&sub);
        // The product is formed in 64 bits: a count near the largest int times 4 would overflow an
        // int and could pass the check.
        if (bParsed && (sub.iNumItems < 0 || !KRFSectionHolds(parser, 4LL * sub.iNumItems)))
            bParsed = Error(KRString(MSG_TOO_SHORT), ZVL_CODE_LOCATION);
        // Only the position moves on; the items are left for ReadBinary. For a sub-record with 3
        // items, 12 bytes are skipped to reach the next sub-record.
        bParsed = bParsed && parser.SkipForward(4LL * sub.iNumItems);
        if (bParsed)
            m_apSetBlockItems.emplace_back(new KRFSetBlockItems(sub.iBlockID));
    }
    parser.FinishReadDataBlock();
    return bParsed && KRFReadEndOfBlock(*this);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFSetBlock::ReadBlock()
{
    // A result of 0 ends the call as a success and a negative one as a failure; only a positive
    // one goes on to load items.
    const int iStart = KRFStartRead(*this);
    if (iStart <= 0)
        return iStart == 0;
    // A set without entries has nothing to load and counts as read.
    if (m_apSetBlockItems.empty())
    {
        m_bRead = true;
        return true;
    }
    bool bRead = m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary();
    if (bRead && !m_bItemsAsIDs)
    {
        // File indices start at 1 and memory indices at 0, so a stored 1 becomes 0. Items given as
        // ids skip this step and keep their file values.
        for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
        {
            KRIntArray& aiItems = pEntry->m_aiItems;
            if (aiItems.GetNumItems() > 0 && !KRArrayOneToZeroBased(aiItems.GetDataPtr(), aiItems.GetNumItems()))
            {
                bRead = KRFLogError(m_logger, "Inconsistent data. Illegal one based indices");
                break;
            }
        }
        // An entry without items has no index to convert: it holds none.
        for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
        {
            // This applies to indices only: in ASCII, a "%BLOCK" line without item lines fails
            // here under "%MAP_ITEM_INDICES" but passes under "%MAP_ITEM_IDS".
            if (bRead && pEntry->m_aiItems.GetNumItems() == 0)
                bRead = KRFLogError(m_logger, "Inconsistent data. Illegal one based indices");
        }
    }
    if (!bRead)
    {
        // Some entries may be loaded or already converted when another fails. Dropping them all
        // keeps a mix of 1-based and 0-based items from being left behind.
        FreeBlock();
        return false;
    }
    m_bRead = true;
    return true;
}

bool KRFSetBlock::ReadASCII()
{
    // Option lines may stand between item lines: every item line counts for
    // the entry of the "%BLOCK" line above it.
    for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
    {
        // Freed first so that a repeated read starts from no items; Add then appends into the room
        // reserved from the line count.
        pEntry->m_aiItems.Free();
        if (pEntry->m_iNumItemLines > 0)
            pEntry->m_aiItems.Alloc(pEntry->m_iNumItemLines);
    }
    KRFParser& parser = *m_pParser;
    const KRString& sLine = parser.GetCurrentLine();
    // Stays -1 until the first "%BLOCK" line, which ParseOption turns into entry 0.
    int iEntry = -1;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        if (iLine <= 0)
            return iLine == 0;
        const wchar_t cFirst = (~sLine)[0];
        if (cFirst == L'%')
        {
            KRString sOption(sLine);
            if (!ParseOption(sOption, false, &iEntry))
                return false;
            continue;
        }
        if (iEntry < 0)
            return Error(KRString(MSG_DATA_BEFORE_BLOCK), ZVL_CODE_LOCATION);
        KRFSetBlockItems& entry = *m_apSetBlockItems[static_cast<size_t>(iEntry)];
        // Keeps the array within the size reserved for it, should the file hold more item lines
        // now than in the first pass.
        if (entry.m_aiItems.GetNumItems() >= entry.m_iNumItemLines)
            return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
        entry.m_aiItems.Add(FirstInt(sLine));
    }
}

bool KRFSetBlock::ReadBinary()
{
    if (!SkipHeader() || !StartReadDataSection())
        return false;
    KRFParser& parser = *m_pParser;
    bool bRead = true;
    // ParseBinary appended one entry per sub-record, so walking the entries in order meets the
    // sub-records in file order.
    for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
    {
        KRFSetBlockSubHeader sub;
        if (!ReadRecord(&sub))
        {
            bRead = false;
            break;
        }
        pEntry->m_iElementBlockID = sub.iBlockID;
        if (sub.iNumItems == 0)
        {
            bRead = Error(KRString(L"No values in block. Cannot read block"), ZVL_CODE_LOCATION);
            break;
        }
        // The count is read anew from the file and sizes the allocation below, so it is checked
        // again here.
        if (sub.iNumItems < 0 || !KRFSectionHolds(parser, 4LL * sub.iNumItems))
        {
            bRead = Error(KRString(MSG_TOO_SHORT), ZVL_CODE_LOCATION);
            break;
        }
        KRIntArray& aiItems = pEntry->m_aiItems;
        aiItems.Free();
        // The new array is uninitialised until ReadInts fills it; if that fails, ReadBlock frees
        // the items.
        aiItems.SetDataPtr(new int[static_cast<size_t>(sub.iNumItems)], sub.iNumItems);
        if (!parser.ReadInts(aiItems.GetDataPtr(), sub.iNumItems))
        {
            bRead = false;
            break;
        }
    }
    // The loop leaves by break, not return, so the section is finished after a failure too.
    parser.FinishReadDataBlock();
    return bRead;
}

// ---------------------------------------------------------------------------
// Writing

bool KRFSetBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_apSetBlockItems.empty())
        return Error(KRString(L"No item blocks in block"), ZVL_CODE_LOCATION);
    // Indices are written 1-based: one below 0 or at the largest int has no
    // file form.
    if (!m_bItemsAsIDs)
    {
        // Checked for all entries before StartWriteBlock, so a refused index leaves no
        // half-written block.
        for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
        {
            const int* piItems = pEntry->m_aiItems.GetDataPtr();
            const int iNumItems = pEntry->m_aiItems.GetNumItems();
            bool bIllegal = false;
            for (int i = 0; i < iNumItems; ++i)
                bIllegal |= piItems[i] < 0 || piItems[i] == INT_MAX;
            if (bIllegal)
                return Error(KRString(L"Element indices must lie between 0 and the largest int"), ZVL_CODE_LOCATION);
        }
    }
    if (!StartWriteBlock())
        return false;
    return m_pParser->IsAsciiFile() ? WriteASCII() : WriteBinary();
}

bool KRFSetBlock::WriteASCII()
{
    // The calls on the writer are not checked one by one; the Flush at the end reports whether the
    // text was written.
    KRFTextWriter text(*m_pParser);
    if (!m_sName.IsBlank())
    {
        text.Text("%NAME \"");
        text.Text(m_sName);
        text.Char('"');
        text.EndLine();
    }
    if (m_iSetID >= 0)
    {
        text.Text("%SET_ID ");
        text.Int(m_iSetID);
        text.EndLine();
    }
    if (m_iGeometryID >= 0)
    {
        text.Text("%GEOMETRY_ID ");
        text.Int(m_iGeometryID);
        text.EndLine();
    }
    text.Text("%TOTAL_NUM_ITEMS ");
    text.Int(GetTotalNumItems());
    text.EndLine();
    text.Text("%ELEMENT_SET");
    text.EndLine();
    text.Text(m_bItemsAsIDs ? "%MAP_ITEM_IDS" : "%MAP_ITEM_INDICES");
    text.EndLine();
    // Turns memory index 0 into file index 1. The addition cannot overflow, since WriteBlock has
    // refused the largest int for indices.
    const int iOffset = m_bItemsAsIDs ? 0 : 1;
    for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
    {
        text.Text("%BLOCK #");
        text.Int(pEntry->m_iElementBlockID);
        text.EndLine();
        const int* piItems = pEntry->m_aiItems.GetDataPtr();
        const int iNumItems = pEntry->m_aiItems.GetNumItems();
        for (int i = 0; i < iNumItems; ++i)
        {
            text.Int(piItems[i] + iOffset);
            text.EndLine();
        }
    }
    text.EndLine();
    if (!text.Flush())
        return Error(KRString(L"Error writing data block to file"), ZVL_CODE_LOCATION);
    return true;
}

bool KRFSetBlock::WriteBinary()
{
    KRFParser& parser = *m_pParser;
    long long iSectionSize = 0;
    // A sub-record of 12 bytes plus 4 bytes per item: entries with 3 and 5 items take 24 + 32 = 56
    // bytes.
    for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
        iSectionSize += 12 + 4LL * pEntry->m_aiItems.GetNumItems();
    // The section size is passed on as an int, so the limit must be tested before
    // StartWriteDataBlock. It also keeps the later 4 * iNumItems within an int.
    if (iSectionSize > INT_MAX)
        return Error(KRString(L"Too many items for one block"), ZVL_CODE_LOCATION);

    parser.StartWriteDataBlock(static_cast<int>(iSectionSize), static_cast<int>(sizeof(KRFSetBlockHeader)));
    bool bWritten = true;
    // Indices are made 1-based piece by piece in a small buffer.
    std::vector<int> aiPiece;
    for (const std::unique_ptr<KRFSetBlockItems>& pEntry : m_apSetBlockItems)
    {
        const int* piItems = pEntry->m_aiItems.GetDataPtr();
        const int iNumItems = pEntry->m_aiItems.GetNumItems();
        // These three ints are the 12 bytes counted per entry above, in the order the binary
        // passes read them back. Once bWritten is false, no further Write is called.
        bWritten = bWritten && parser.Write(12) && parser.Write(pEntry->m_iElementBlockID) && parser.Write(iNumItems);
        if (m_bItemsAsIDs)
        {
            // Ids need no change and go out straight from the array in one run; an empty entry
            // writes nothing after its sub-record.
            bWritten = bWritten && (iNumItems == 0 || parser.Write(reinterpret_cast<const unsigned char*>(piItems),
                                                                   4 * iNumItems));
            continue;
        }
        // A piece is 16384 items, or 64 KB, so the extra memory stays small however long the entry
        // is.
        const int iPieceSize = 1 << 14;
        for (int iBegin = 0; bWritten && iBegin < iNumItems; iBegin += iPieceSize)
        {
            // For 40000 items the pieces are 0 to 16384, 16384 to 32768 and 32768 to 40000, the
            // end being exclusive.
            const int iEnd = iNumItems - iBegin > iPieceSize ? iBegin + iPieceSize : iNumItems;
            // The shift is made on a copy, so the block's own items stay 0-based after writing.
            aiPiece.assign(piItems + iBegin, piItems + iEnd);
            for (int& iItem : aiPiece)
                ++iItem;
            bWritten = parser.Write(reinterpret_cast<const unsigned char*>(aiPiece.data()),
                                    static_cast<int>(4 * aiPiece.size()));
        }
    }

    // The header is filled after the items have been passed to the parser, and bWritten hands on
    // whether all of them went through. The end of block is written only if header and section
    // succeed.
    KRFSetBlockHeader header;
    header.iSetID = m_iSetID;
    KRFSetRecordText(header.szName, m_sName);
    header.iItemType = m_eItemType;
    header.iItemsAsIDs = m_bItemsAsIDs ? 1 : 0;
    header.iNumLists = GetNumBlocks();
    header.iGeometryID = m_iGeometryID;
    header.iNumItems = GetTotalNumItems();
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
