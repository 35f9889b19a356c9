// KRFxIndexedFaceSetBlock: document, encoded connect entry and face set of a
// polygon block. The stored counts are untrusted: the polygon count is
// bounded by the connect count, and the entry must end exactly that many
// polygons, each short enough for a face set.

#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"

#include "Foundation/KROIFS.h"
#include "KRFx/KROKRFxDatabase.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <climits>

// m_paiIDs doubles as the flag for polygon IDs: null means the polygons carry none, and AddPolygon
// and WriteBlock both decide by it. The node block ID is -1 until it is set or read.
KRFxIndexedFaceSetBlock::KRFxIndexedFaceSetBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID),
      m_iNodeBlockID(-1),
      m_bNodeIDMapping(false),
      m_paiIDs(nullptr),
      m_iParsedNodeBlockID(-1),
      m_bNodeBlockIDParsed(false)
{
    m_eType = KRFX_BLOCK_INDEXED_FACE_SET;
}

// Inside a destructor the virtual call runs this class's own FreeBlock, which deletes the ID
// array.
KRFxIndexedFaceSetBlock::~KRFxIndexedFaceSetBlock()
{
    FreeBlock();
}

// The pointer has to be nulled as well as deleted, since a non-null m_paiIDs tells the other
// methods that the polygons have IDs.
void KRFxIndexedFaceSetBlock::DropIDs()
{
    delete m_paiIDs;
    m_paiIDs = nullptr;
}

bool KRFxIndexedFaceSetBlock::GetPolygonNodeIDMapping() const
{
    ZVL_ASSERT_MSG(m_bRead, "m_bRead");
    return m_bNodeIDMapping;
}

// Discards the cached document answer too, so the next GetOrParseNodeBlockID on an unread block
// parses the document again.
void KRFxIndexedFaceSetBlock::SetNodeBlockID(int iID)
{
    m_iNodeBlockID = iID;
    m_bNodeBlockIDParsed = false;
}

// Three sources in order: the member of a read block, the cached answer, then the block document.
// Without a database the answer is -1 and is not cached, so a later call tries again.
int KRFxIndexedFaceSetBlock::GetOrParseNodeBlockID()
{
    if (m_bRead) return m_iNodeBlockID;
    if (m_bNodeBlockIDParsed) return m_iParsedNodeBlockID;
    if (!m_pDatabase) return -1;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    const zvl::XmlElement* pRoot = GetRootElement(doc.p());
    // An unreadable document and a missing attribute both give -1, and that answer is cached like
    // a real ID until SetNodeBlockID or WriteBlock clears it.
    m_iParsedNodeBlockID = pRoot ? pRoot->getAttributeInt(zvl::String("NodeBlock"), -1) : -1;
    m_bNodeBlockIDParsed = true;
    return m_iParsedNodeBlockID;
}

void KRFxIndexedFaceSetBlock::SetConnects(const KRIntArray& aiConnects)
{
    m_aiConnects = aiConnects;
}

void KRFxIndexedFaceSetBlock::SetConnects(const int* piConnects, int iCount)
{
    ZVL_ASSERT_RETURN(piConnects && iCount >= 0, );
    // Emptied before the copy, so a count of 0 leaves an empty array instead of the former
    // connects.
    m_aiConnects.SetNumItems(0);
    if (iCount > 0) m_aiConnects.CopyData(piConnects, iCount);
}

void KRFxIndexedFaceSetBlock::SetPolygonStart(const KRIntArray& aiStarts)
{
    m_aiPolygonStart = aiStarts;
}

void KRFxIndexedFaceSetBlock::SetPolygonStart(const int* piStarts, int iCount)
{
    ZVL_ASSERT_RETURN(piStarts && iCount >= 0, );
    m_aiPolygonStart.SetNumItems(0);
    if (iCount > 0) m_aiPolygonStart.CopyData(piStarts, iCount);
}

bool KRFxIndexedFaceSetBlock::SetIDs(const KRIntArray& aiIDs)
{
    if (!m_paiIDs) m_paiIDs = new KRIntArray;
    *m_paiIDs = aiIDs;
    return true;
}

// Makes the room that AddPolygon fills and does not exceed: one start per polygon, one ID per
// polygon with bIDs, and the nodes of all polygons together in iConnects.
bool KRFxIndexedFaceSetBlock::Allocate(int iPolygons, int iConnects, bool bIDs)
{
    ZVL_ASSERT_RETURN(iPolygons >= 1 && iConnects >= 1, false);
    m_aiPolygonStart.Alloc(iPolygons);
    m_aiConnects.Alloc(iConnects);
    if (bIDs)
    {
        if (!m_paiIDs) m_paiIDs = new KRIntArray;
        m_paiIDs->Alloc(iPolygons);
    }
    return true;
}

// Appends one polygon to the allocated arrays. Every check comes before the first append, so a
// refused polygon leaves starts, IDs and connects as they were.
bool KRFxIndexedFaceSetBlock::AddPolygon(const int* piNodes, int iCount, int iID)
{
    ZVL_ASSERT_RETURN(piNodes, false);
    if (iCount < 0 || m_aiPolygonStart.GetNumItems() >= m_aiPolygonStart.GetNumAllocated()) return false;
    // Summed as long long so that a large iCount cannot overflow. With room for 10 connects and 8
    // in use, a polygon of 2 nodes fits and one of 3 is refused.
    if (static_cast<long long>(m_aiConnects.GetNumItems()) + iCount > m_aiConnects.GetNumAllocated()) return false;
    // IDs go to all polygons or to none: ID 7 without an ID array is refused, and so is -1 with
    // one. A mix would shift the later IDs onto the wrong polygons.
    if ((iID >= 0) != (m_paiIDs != nullptr)) return false;
    if (m_paiIDs && m_paiIDs->GetNumItems() >= m_paiIDs->GetNumAllocated()) return false;
    // The start is the number of connects before this polygon's nodes, so it must be taken before
    // they are appended. Polygons of 4 and then 3 nodes get the starts 0 and 4.
    m_aiPolygonStart.Add(m_aiConnects.GetNumItems());
    if (iID >= 0) m_paiIDs->Add(iID);
    if (iCount > 0) m_aiConnects.Add(piNodes, iCount);
    return true;
}

// Derives each polygon's length from the next start. Starts 0 and 4 over 7 connects give 4 and 3
// nodes and pass; starts 0 and 0 give a first polygon of 0 nodes and fail. No starts at all count
// as valid.
bool KRFxIndexedFaceSetBlock::ArePolygonStartsValid() const
{
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    const int iNumConnects = m_aiConnects.GetNumItems();
    const int* piStarts = m_aiPolygonStart.GetDataPtr();
    if (iNumPolygons > 0 && piStarts[0] != 0) return false;
    for (int p = 0; p < iNumPolygons; ++p)
    {
        // The last polygon has no next start and ends with the connects. The long long keeps the
        // subtraction below from overflowing on extreme starts.
        const long long llEnd = p + 1 < iNumPolygons ? piStarts[p + 1] : iNumConnects;
        const long long llCount = llEnd - piStarts[p];
        if (llCount < 1 || llCount > kMaxPolygonVertices || llEnd > iNumConnects) return false;
    }
    return true;
}

// Writes the data entries first and the block document last. A block without connects gets a
// document with no file entry, which ReadBlock accepts as an empty block.
bool KRFxIndexedFaceSetBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    const int iNumConnects = m_aiConnects.GetNumItems();
    pRoot->setAttributeInt(zvl::String("NodeBlock"), m_iNodeBlockID);
    pRoot->setAttributeBool(zvl::String("MapToNodeIDs"), m_bNodeIDMapping);
    pRoot->setAttributeBool(zvl::String("WithID"), m_paiIDs != nullptr);
    pRoot->setAttributeInt(zvl::String("NumPolygons"), iNumPolygons);
    if (iNumConnects > 0)
    {
        // Each polygon's nodes one-based, its last one negated. Starts that
        // do not lie back to back over the connects are clamped so every
        // connect is written once.
        KRIntArray aiEncoded;
        aiEncoded.Alloc(iNumConnects, -1, true);
        int* piOut = aiEncoded.GetDataPtr();
        const int* piIn = m_aiConnects.GetDataPtr();
        const int* piStarts = m_aiPolygonStart.GetDataPtr();
        int iPos = 0;
        // Connects 0 1 2 3 4 5 6 with starts 0 and 4 become 1 2 3 -4 5 6 -7. The values must be
        // one-based because a node 0 that ends a polygon could not be marked by its sign.
        for (int p = 0; p < iNumPolygons && iPos < iNumConnects; ++p)
        {
            long long llEnd = p + 1 < iNumPolygons ? piStarts[p + 1] : iNumConnects;
            const long long llCount = llEnd - piStarts[p];
            // Only the length comes from the starts; the position runs on from iPos. Starts 0, 5,
            // 3 over 8 connects give lengths 5, -2 and 5, which are written as 5, 0 and 3
            // connects.
            llEnd = iPos + (llCount < 0 ? 0 : llCount);
            if (llEnd > iNumConnects) llEnd = iNumConnects;
            for (; iPos < llEnd; ++iPos) piOut[iPos] = iPos + 1 < llEnd ? piIn[iPos] + 1 : -(piIn[iPos] + 1);
        }
        for (; iPos < iNumConnects; ++iPos) piOut[iPos] = piIn[iPos] + 1;
        const KRString sBase = GetBaseFilename();
        if (!m_pDatabase->WriteDataInt(sBase, aiEncoded)) return false;
        KRString sIDs;
        if (m_paiIDs)
        {
            sIDs = sBase + KRString(L"-IDs");
            if (!m_pDatabase->WriteDataInt(sIDs, *m_paiIDs)) return false;
        }
        if (!m_pDatabase->AddFile(pRoot, sBase, iNumConnects, sIDs)) return false;
    }
    // The document is about to be replaced, so a node block ID parsed from the former one no
    // longer counts.
    m_bNodeBlockIDParsed = false;
    return WriteBlockXml(*doc);
}

// Undoes WriteBlock's encoding in place: 1 2 3 -4 5 6 -7 with two polygons becomes 0 to 6 with
// starts 0 and 4. A failure part way leaves the connects partly converted, and ReadBlock then
// returns without marking the block as read.
bool KRFxIndexedFaceSetBlock::DecodeConnects(int iNumPolygons)
{
    const int iNumConnects = m_aiConnects.GetNumItems();
    // Every polygon has at least one node, so the connects bound the count.
    if (iNumPolygons < 0 || iNumPolygons > iNumConnects)
    {
        LogError(zvl::String("Invalid number of polygons %1 for %2 connects (IFS block ID %3)")
                     .arg(iNumPolygons)
                     .arg(iNumConnects)
                     .arg(m_iID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    m_aiPolygonStart.SetNumItems(0);
    // Sized only after the count has been checked against the connects, so a wrong stored count
    // cannot ask for more room than the data justifies.
    m_aiPolygonStart.Alloc(iNumPolygons);
    int* piValues = m_aiConnects.GetDataPtr();
    int iStart = 0;
    int iEnds = 0;
    for (int i = 0; i < iNumConnects; ++i)
    {
        int iValue = piValues[i];
        if (iValue < 0)
        {
            // INT_MIN has no positive counterpart in an int, so it must be caught before the
            // negation below. The length includes the current value: with iStart 4 and i 6 the
            // polygon has 3 nodes.
            if (iValue == INT_MIN || iEnds == iNumPolygons || i + 1 - iStart > kMaxPolygonVertices)
            {
                LogError(zvl::String(iEnds == iNumPolygons ? "IFS connects end more than %1 polygons (IFS block ID %2)"
                                                            : "Invalid polygon %1 in IFS connects (IFS block ID %2)")
                             .arg(iEnds == iNumPolygons ? iNumPolygons : iEnds)
                             .arg(m_iID),
                         ZVL_CODE_LOCATION);
                return false;
            }
            iValue = -iValue;
            m_aiPolygonStart.Add(iStart);
            ++iEnds;
            iStart = i + 1;
        }
        piValues[i] = iValue - 1;
    }
    // iStart reaches iNumConnects only when the last value closed a polygon. The values 1 2 -3 4
    // with one polygon leave iStart at 3 of 4 and are refused, since the 4 belongs to no finished
    // polygon.
    if (iEnds != iNumPolygons || iStart != iNumConnects)
    {
        LogError(zvl::String("IFS connects end %1 polygons of %2 (IFS block ID %3)")
                     .arg(iEnds)
                     .arg(iNumPolygons)
                     .arg(m_iID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxIndexedFaceSetBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot) return false;
    m_iNodeBlockID = pRoot->getAttributeInt(zvl::String("NodeBlock"), -1);
    m_bNodeIDMapping = pRoot->getAttributeBool(zvl::String("MapToNodeIDs"), false);
    const bool bWithID = pRoot->getAttributeBool(zvl::String("WithID"), false);
    const int iNumPolygons = pRoot->getAttributeInt(zvl::String("NumPolygons"), 0);
    KRString sFile;
    KRString sIDs;
    int iNumItems = -1;
    if (!m_pDatabase->GetFile(pRoot, &sFile, &iNumItems, &sIDs))
    {
        // A document without a file entry describes an empty block, so this is a successful read.
        m_bRead = true;
        return true;
    }
    if (!m_pDatabase->ReadDataInt(sFile, &m_aiConnects, iNumItems))
    {
        LogError(zvl::String("Error reading IFS connects (IFS block ID %1)").arg(m_iID), ZVL_CODE_LOCATION);
        return false;
    }
    m_aiPolygonStart.SetNumItems(0);
    if (m_aiConnects.GetNumItems() > 0 && iNumPolygons != 0 && !DecodeConnects(iNumPolygons)) return false;
    if (bWithID && !sIDs.IsBlank())
    {
        if (!m_paiIDs) m_paiIDs = new KRIntArray;
        // There is one ID per polygon, so the expected count is that of the polygons, not that of
        // the connects.
        if (!m_pDatabase->ReadDataInt(sIDs, m_paiIDs, iNumPolygons))
        {
            LogError(zvl::String("Error reading IFS IDs"), ZVL_CODE_LOCATION);
            return false;
        }
    }
    m_bRead = true;
    return true;
}

// Releases the data only: the node block ID and the mapping flag stay, and the next ReadBlock
// loads the data again.
void KRFxIndexedFaceSetBlock::FreeBlock()
{
    m_aiConnects.SetNumItems(0);
    m_aiPolygonStart.SetNumItems(0);
    DropIDs();
    m_bRead = false;
}

KRIFS* KRFxIndexedFaceSetBlock::GetIFS()
{
    if (!ReadBlock()) return nullptr;
    // DecodeConnects checks what it reads, but the setters store starts as given, so the block is
    // checked again before a face set is built from it.
    if (!ArePolygonStartsValid())
    {
        LogError(zvl::String("Polygons do not fit a face set (IFS block ID %1)").arg(m_iID), ZVL_CODE_LOCATION);
        return nullptr;
    }
    KRIFS* pIFS = new KRIFS;
    pIFS->SetConnects(m_aiConnects);
    if (m_aiPolygonStart.GetNumItems() > 0)
    {
        // The face set gets its own copy of the starts; the block keeps its array and can be freed
        // separately.
        KRIntArray* paiStarts = new KRIntArray;
        *paiStarts = m_aiPolygonStart;
        pIFS->SetPolygonStart(paiStarts);
        // The starts fit the node indices (checked above), so the counts do.
        static_cast<void>(pIFS->ComputeNumPolygonVertices());
    }
    return pIFS;
}
