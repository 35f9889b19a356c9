// The node block: first pass, on-demand read, id lookup and writer.
//
// The first pass only counts node lines (ASCII) or takes the count from the
// header record (binary) and skips the values; the second pass sizes the
// arrays once and loads all nodes: lines with the block base's item readers,
// binary nodes from the in-memory data section in bulk (the block base's binary item reader). Counts from a binary file are
// checked against the data section before anything is sized by them.
//
// In ASCII files option lines may stand between node lines. The first pass
// notes the runs of node lines between them, and the second pass reads run by
// run, skipping the option lines, so both passes take the same lines as nodes.
//
// Id lookup goes through a sorted index of the ids (identity order when they
// ascend), built on the first lookup and dropped whenever the ids change, so
// a read that needs no lookup pays nothing for it.

#include "KRF/KROKRFNodeBlock.h"

#include "KRF/KROKRFParser.h"
#include "Foundation/KROSortedIntArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

const int KRF_NODE_BYTES = 12;
const int KRF_NODE_BYTES_WITH_ID = 16;

int NodeBytes(bool bWithID)
{
    return bWithID ? KRF_NODE_BYTES_WITH_ID : KRF_NODE_BYTES;
}

} // namespace

KRFNodeBlock::KRFNodeBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID), m_bWithID(false), m_iNumNodes(0)
{
    m_blockType = KRF_NODES;
}

KRFNodeBlock::~KRFNodeBlock() = default;

KRString KRFNodeBlock::GetBlockInfo()
{
    return KRFBlock::GetBlockInfo() +
           KRString::MakeFormWide(L"\nNum nodes: %d\nWith ID: %d", m_aNodes.GetNumItems(), WithID() ? 1 : 0);
}

// ---------------------------------------------------------------------------
// First pass

bool KRFNodeBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    m_bWithID = false;
    m_iNumNodes = 0;
    m_aiLineRuns.Free();
    const bool bParsed = m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary();
    if (bParsed)
        m_bParsed = true;
    return bParsed;
}

bool KRFNodeBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    const bool bCheckLines = !parser.FastParsing();
    int iRun = 0;
    // Node lines are only counted (and, when checked, their words): the 8-bit
    // text serves, and only option lines are widened.
    if (!parser.ReadNextLineText())
        return false;
    char cFirst = parser.GetCurrentLineText()[0];
    while (cFirst != '\0' && cFirst != '*')
    {
        if (cFirst == '%')
        {
            KRString sOption(parser.GetCurrentLine());
            const KRString sWord = sOption.GetFirstWord();
            if (sWord == L"%NO_ID")
                m_bWithID = false;
            else if (sWord == L"%WITH_ID")
                m_bWithID = true;
            else
                return Error(KRString(L"Unknown Identifier found in block."), ZVL_CODE_LOCATION);
            if (iRun > 0)
                m_aiLineRuns.AddGrow(iRun);
            iRun = 0;
        }
        else
        {
            if (bCheckLines && CountLineWords(parser.GetCurrentLineText()) != (m_bWithID ? 4 : 3))
            {
                return Error(KRString(m_bWithID ? L"Error in node values. \nEach line must contain 4 values when "
                                                  L"using %WITH_ID"
                                                : L"Error in node values. \nEach line must contain 3 values when "
                                                  L"using %NO_ID (default)"),
                             ZVL_CODE_LOCATION);
            }
            if (m_iNumNodes == INT_MAX)
                return Error(KRString(L"Too many nodes in block"), ZVL_CODE_LOCATION);
            ++m_iNumNodes;
            ++iRun;
        }
        // The plain node lines that follow, counted in bulk.
        const int iPassed = bCheckLines ? 0 : parser.PassValueLines();
        if (iPassed > INT_MAX - m_iNumNodes)
            return Error(KRString(L"Too many nodes in block"), ZVL_CODE_LOCATION);
        m_iNumNodes += iPassed;
        iRun += iPassed;
        if (!parser.ReadNextLineText())
            return false;
        cFirst = parser.GetCurrentLineText()[0];
    }
    if (iRun > 0)
        m_aiLineRuns.AddGrow(iRun);
    if (cFirst != '\0')
        parser.SetPendingLine();
    return true;
}

bool KRFNodeBlock::ParseBinary()
{
    KRFNodeHeader header;
    if (!ReadRecord(&header))
        return false;
    m_bWithID = header.iWithID == 1;
    m_iNumNodes = header.iNumNodes;
    // Mended fault: the stored count used to size the arrays unchecked. A
    // stored section must hold every node; a compressed one is checked once
    // it is unpacked.
    if (m_iNumNodes < 0)
        return Error(KRString(L"Illegal number of nodes found."), ZVL_CODE_LOCATION);
    if (!m_pParser->IsCompressedFile() &&
        static_cast<long long>(m_iNumNodes) * NodeBytes(m_bWithID) > header.iDataSize)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    return SkipDataSection(header.iDataSize);
}

int KRFNodeBlock::GetNumParsedNodes() const
{
    // A compressed section's count is known to fit its bytes only once the
    // section is unpacked, which the read does; until then the count may be
    // any a forged header gives.
    if (m_pParser && m_pParser->IsCompressedFile() && !m_bRead)
        return 0;
    return m_iNumNodes;
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFNodeBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    if (!GotoBlockStart())
        return false;
    if (!SkipHeader())
        return Error(KRString(L"Error skipping header"), ZVL_CODE_LOCATION);
    DropIndex();
    if (m_iNumNodes <= 0)
    {
        m_bRead = true;
        return true;
    }
    const bool bRead = m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary();
    if (!bRead)
        return false;
    m_bRead = true;
    return true;
}

bool KRFNodeBlock::ReadASCII()
{
    // Every node and id is written by the line reader; a read that fails
    // drops them all.
    m_aiIDs.Free();
    if (!m_aNodes.SizeUnfilled(m_iNumNodes) || (m_bWithID && !m_aiIDs.SizeUnfilled(m_iNumNodes)))
    {
        FreeBlock();
        return Error(KRString(L"Error reading node values"), ZVL_CODE_LOCATION);
    }
    KRVector* pNodes = m_aNodes.GetDataPtr();
    int* piIDs = m_bWithID ? m_aiIDs.GetDataPtr() : nullptr;
    long long iFirst = 0;
    for (int iRun = 0; iRun < m_aiLineRuns.GetNumItems(); ++iRun)
    {
        const int iNumLines = m_aiLineRuns[iRun];
        // The option lines before a later run; the header skip has passed
        // those before the first.
        const bool bOK = iFirst + iNumLines <= m_iNumNodes && (iRun == 0 || SkipHeader()) &&
                         Read3DData(piIDs ? piIDs + iFirst : nullptr, pNodes + iFirst, nullptr, iNumLines);
        if (!bOK)
        {
            FreeBlock();
            return Error(KRString(L"Error reading node values"), ZVL_CODE_LOCATION);
        }
        iFirst += iNumLines;
    }
    return true;
}

bool KRFNodeBlock::ReadBinary()
{
    KRFParser& parser = *m_pParser;
    if (!parser.StartReadDataBlock(m_iDataSize))
    {
        if (m_logger && m_logger->isErrorEnabled())
            m_logger->error(zvl::String("Error reading start of data block"), ZVL_CODE_LOCATION);
        return false;
    }
    if (!parser.InDataBlock())
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    // The count is held to the section's stored bytes before anything is
    // unpacked for it.
    if (!CompressedArraysHold(static_cast<long long>(m_iNumNodes) * NodeBytes(m_bWithID)))
    {
        parser.FinishReadDataBlock();
        return false;
    }
    // Mended fault: the count sizes the arrays only once the section is known
    // to hold that many nodes; ReadBinaryItems makes that check for every
    // binary item reader, so it is made there only.
    const bool bRead = ReadBinaryNodes();
    parser.FinishReadDataBlock();
    return bRead;
}

bool KRFNodeBlock::ReadBinaryNodes()
{
    if (!ReadBinaryItems(nullptr, &m_aNodes, m_bWithID ? &m_aiIDs : nullptr, m_iNumNodes))
        return Error(KRString(L"Error reading node values"), ZVL_CODE_LOCATION);
    if (!m_bWithID)
        m_aiIDs.Free();
    return true;
}

void KRFNodeBlock::FreeBlock()
{
    m_aNodes.Free();
    m_aiIDs.Free();
    DropIndex();
    m_bRead = false;
}

bool KRFNodeBlock::TakeNodes(KRVectorArray& aNodes, KRIntArray* paiIDs)
{
    const int iNumNodes = m_aNodes.GetNumItems();
    if (!m_bParsed || !m_bRead || iNumNodes <= 0)
        return false;
    aNodes.SetDataPtr(m_aNodes.StealData(), iNumNodes);
    const int iNumIDs = m_aiIDs.GetNumItems();
    if (paiIDs && iNumIDs > 0)
        paiIDs->SetDataPtr(m_aiIDs.StealData(), iNumIDs);
    FreeBlock();
    return true;
}

int KRFNodeBlock::GetSize()
{
    ZVL_ASSERT(!m_bParsed || m_bRead);
    return m_aNodes.GetNumItems();
}

// ---------------------------------------------------------------------------
// Access and lookup

bool KRFNodeBlock::WithID() const
{
    if (m_bParsed && !m_bRead)
        return m_bWithID;
    return m_aiIDs.GetNumItems() > 0 || m_aiIDs.GetNumAllocated() > 0;
}

int KRFNodeBlock::GetNodeIndex(int iNodeID) const
{
    ZVL_ASSERT_RETURN(!m_bParsed || m_bRead, -1);
    ZVL_ASSERT_RETURN(iNodeID >= 0, -1);
    if (!WithID())
        return iNodeID < m_aNodes.GetNumItems() ? iNodeID : -1;
    // Ids set in memory have no index yet, and a change of the ids drops it.
    if (!m_paiSortedIDs)
    {
        m_paiSortedIDs.reset(new KRSortedIntArray(&m_aiIDs));
        m_paiSortedIDs->IndexSort();
    }
    return m_paiSortedIDs->IndexBinSearch(iNodeID);
}

KRVectorArray* KRFNodeBlock::GetNodes()
{
    ZVL_ASSERT(!m_bParsed || m_bRead);
    return &m_aNodes;
}

const KRVectorArray* KRFNodeBlock::GetNodes() const
{
    ZVL_ASSERT(!m_bParsed || m_bRead);
    return &m_aNodes;
}

KRIntArray* KRFNodeBlock::GetIDs()
{
    ZVL_ASSERT(!m_bParsed || m_bRead);
    // The caller may change the ids through the pointer.
    DropIndex();
    return &m_aiIDs;
}

const KRIntArray* KRFNodeBlock::GetIDs() const
{
    ZVL_ASSERT(!m_bParsed || m_bRead);
    return &m_aiIDs;
}

void KRFNodeBlock::DropIndex()
{
    m_paiSortedIDs.reset();
}

void KRFNodeBlock::SetNodes(const float* pfNodes, int iNumNodes, const int* piIDs)
{
    ZVL_ASSERT_RETURN(pfNodes && (iNumNodes >= 0), );
    if (iNumNodes == 0)
        return;
    if (m_aNodes.GetNumItems() < iNumNodes)
        m_aNodes.SetAtGrow(iNumNodes - 1, KRVector());
    KRVector* pNodes = m_aNodes.GetDataPtr();
    for (int i = 0; i < iNumNodes; ++i)
        pNodes[i].Set(pfNodes[3 * i], pfNodes[3 * i + 1], pfNodes[3 * i + 2]);
    if (piIDs)
    {
        m_aiIDs.CopyData(piIDs, iNumNodes, 0);
        DropIndex();
    }
}

bool KRFNodeBlock::SetNodes(const KRVectorArray& aNodes, const KRIntArray* paiIDs)
{
    m_aNodes = aNodes;
    if (paiIDs)
        m_aiIDs = *paiIDs;
    else
        m_aiIDs.Free();
    DropIndex();
    return true;
}

void KRFNodeBlock::Allocate(int iNumNodes, bool bWithID)
{
    if (iNumNodes <= 0)
        return;
    m_aNodes.Alloc(iNumNodes);
    if (bWithID)
    {
        m_aiIDs.Alloc(iNumNodes);
        DropIndex();
    }
}

bool KRFNodeBlock::AddNode(KRVector node, int iNodeID)
{
    if (m_aNodes.GetNumItems() >= m_aNodes.GetNumAllocated())
        return false;
    m_aNodes.Add(node);
    if (iNodeID < 0)
        return true;
    if (m_aiIDs.GetNumItems() >= m_aiIDs.GetNumAllocated())
        return false;
    m_aiIDs.Add(iNodeID);
    DropIndex();
    return true;
}

// ---------------------------------------------------------------------------
// Writing

bool KRFNodeBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    // A block of a file holds its nodes only while read; written unread it
    // would come out empty.
    if (m_bParsed && !m_bRead)
        return Error(KRString(L"Block not read"), ZVL_CODE_LOCATION);
    if (!WriteHeader())
        return Error(KRString(L"Error writing the header"), ZVL_CODE_LOCATION);
    if (m_aiIDs.GetNumItems() > 0 && m_aiIDs.GetNumItems() != m_aNodes.GetNumItems())
        return Error(KRString(L"Num IDs differs from num. nodes"), ZVL_CODE_LOCATION);
    const bool bWritten = m_pParser->IsAsciiFile() ? WriteASCII() : WriteBinary();
    return bWritten && WriteEOB();
}

bool KRFNodeBlock::WriteASCII()
{
    KRFParser& parser = *m_pParser;
    const int iNumNodes = m_aNodes.GetNumItems();
    const bool bWithID = m_aiIDs.GetNumItems() > 0;
    if (bWithID && !parser.WriteLine(KRString(L"%WITH_ID")))
        return false;
    for (int i = 0; i < iNumNodes; ++i)
    {
        const KRVector& node = m_aNodes[i];
        const bool bWritten = bWithID ? parser.WriteLineForm(L"%d %g %g %g", m_aiIDs[i], node.x, node.y, node.z)
                                      : parser.WriteLineForm(L"%g %g %g", node.x, node.y, node.z);
        if (!bWritten)
            return false;
    }
    return true;
}

bool KRFNodeBlock::WriteBinary()
{
    KRFParser& parser = *m_pParser;
    const int iNumNodes = m_aNodes.GetNumItems();
    const bool bWithID = m_aiIDs.GetNumItems() > 0;
    const long long iDataSize = static_cast<long long>(iNumNodes) * NodeBytes(bWithID);
    if (iDataSize > INT_MAX)
        return Error(KRString(L"Too many nodes for one block"), ZVL_CODE_LOCATION);

    KRFNodeHeader header;
    header.iWithID = bWithID ? 1 : 0;
    header.iNumNodes = iNumNodes;
    parser.StartWriteDataBlock(static_cast<int>(iDataSize), static_cast<int>(sizeof(KRFNodeHeader)));
    bool bWritten = true;
    for (int i = 0; i < iNumNodes && bWritten; ++i)
        bWritten = (!bWithID || parser.Write(m_aiIDs[i])) && parser.Write(m_aNodes[i]);
    if (!parser.FinishWriteDataBlock(&header.iDataSize) || !bWritten)
    {
        if (m_logger && m_logger->isErrorEnabled())
            m_logger->error(zvl::String("Error writing data block to file"), ZVL_CODE_LOCATION);
        return false;
    }
    if (!parser.Write(reinterpret_cast<const unsigned char*>(&header), static_cast<int>(sizeof header)))
        return false;
    if (!parser.WriteDataBlock())
        return Error(KRString(L"Error writing data block to file"), ZVL_CODE_LOCATION);
    return true;
}
