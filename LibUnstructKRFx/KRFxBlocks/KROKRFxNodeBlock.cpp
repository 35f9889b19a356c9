// KRFxNodeBlock: document, data entries and lookup of a node block.

#include "KRFxBlocks/KROKRFxNodeBlock.h"

#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxDatabase.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROSortedIntArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <new>

namespace {
// Has to differ from -1, which is a real answer of GetNumNodes for a "File" without "NumItems".
const int kKRFxNodeCountNotParsed = -2;
}

KRFxNodeBlock::KRFxNodeBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID), m_paiIDs(nullptr), m_pIDLookup(nullptr), m_iParsedNumNodes(kKRFxNodeCountNotParsed)
{
    m_eType = KRFX_BLOCK_NODES;
}

// Only the ID array and its lookup are held by plain pointers; the coordinate array is a member
// and cleans up after itself.
KRFxNodeBlock::~KRFxNodeBlock()
{
    DropIDs();
}

// The next GetNodeIndex builds a new lookup, so dropping it costs a sort but no data.
void KRFxNodeBlock::DropLookup()
{
    delete m_pIDLookup;
    m_pIDLookup = nullptr;
}

// The lookup is built from m_paiIDs, so it goes first and does not outlive the IDs it was sorted
// from.
void KRFxNodeBlock::DropIDs()
{
    DropLookup();
    delete m_paiIDs;
    m_paiIDs = nullptr;
}

// bIDs says whether the block has IDs at all, apart from whether there are any to copy. True with
// no entries leaves an empty array, so WithID still answers true.
void KRFxNodeBlock::SetIDsFrom(bool bIDs, const int* piIDs, int iNumIDs)
{
    DropIDs();
    if (!bIDs) return;
    m_paiIDs = new KRIntArray;
    if (piIDs && iNumIDs > 0) m_paiIDs->CopyData(piIDs, iNumIDs);
}

// Writes the data entries before the document that refers to them. Without nodes the document
// carries only "WithID" and no file entry, which ReadBlock accepts as an empty block.
bool KRFxNodeBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeBool(zvl::String("WithID"), m_paiIDs != nullptr);
    const int iNumNodes = m_avNodes.GetNumItems();
    if (iNumNodes > 0)
    {
        const KRString sBase = GetBaseFilename();
        if (!m_pDatabase->WriteDataVector(sBase, m_avNodes)) return false;
        KRString sIDs;
        if (m_paiIDs)
        {
            sIDs = sBase + KRString(L"-IDs");
            if (!m_pDatabase->WriteDataInt(sIDs, *m_paiIDs)) return false;
        }
        if (!m_pDatabase->AddFile(pRoot, sBase, iNumNodes, sIDs)) return false;
    }
    // The count parsed earlier belongs to the document being replaced.
    m_iParsedNumNodes = kKRFxNodeCountNotParsed;
    return WriteBlockXml(*doc);
}

// Shared by ReadBlock and ReadNodesAsDoubles, which both check m_pDatabase before calling. A
// missing file entry shows only in *pbFile, so callers can tell a block without data from a
// document that cannot be read.
bool KRFxNodeBlock::ReadDataDescription(bool* pbWithID, KRString* psFile, int* piNumItems, KRString* psIDs,
                                        bool* pbFile)
{
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    *pbWithID = pRoot->getAttributeBool(zvl::String("WithID"), false);
    *piNumItems = -1;
    *pbFile = m_pDatabase->GetFile(pRoot, psFile, piNumItems, psIDs);
    return true;
}

bool KRFxNodeBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    bool bWithID = false;
    KRString sFile;
    KRString sIDs;
    int iNumItems = -1;
    bool bFile = false;
    if (!ReadDataDescription(&bWithID, &sFile, &iNumItems, &sIDs, &bFile)) return false;
    if (!bFile)
    {
        // No data entry means a block without nodes, which counts as read.
        m_bRead = true;
        return true;
    }
    if (!m_pDatabase->ReadDataVector(sFile, &m_avNodes, iNumItems))
    {
        LogError(zvl::String("Error reading node data"), ZVL_CODE_LOCATION);
        return false;
    }
    if (bWithID && !sIDs.IsBlank())
    {
        DropIDs();
        m_paiIDs = new KRIntArray;
        if (!m_pDatabase->ReadDataInt(sIDs, m_paiIDs, iNumItems))
        {
            LogError(zvl::String("Error reading node IDs"), ZVL_CODE_LOCATION);
            return false;
        }
    }
    // Needed also when no IDs were read above, as a lookup from before the read may still exist.
    // GetNodeIndex then sorts the current IDs.
    DropLookup();
    m_bRead = true;
    return true;
}

// The return value and *pbTaken are read together: false is a failure, true with *pbTaken false
// sends the caller to ReadBlock, and true with *pbTaken true means that the positions are in
// place.
bool KRFxNodeBlock::ReadNodesAsDoubles(int iNumNodes, KRVectorArray* paPositions, std::unique_ptr<KRIntArray>* ppaiIDs,
                                       bool* pbTaken)
{
    // The position array is handed to the reader below as a plain run of doubles, 30 of them for
    // 10 nodes, which holds only when KRVector has no padding.
    static_assert(sizeof(KRVector) == 3 * sizeof(double), "positions are three packed doubles");
    ZVL_ASSERT_RETURN(pbTaken, false);
    *pbTaken = false;
    ZVL_ASSERT_RETURN(m_pDatabase && paPositions && ppaiIDs && iNumNodes > 0, false);
    if (m_bRead) return true;
    bool bWithID = false;
    KRString sFile;
    KRString sIDs;
    int iNumItems = -1;
    bool bFile = false;
    if (!ReadDataDescription(&bWithID, &sFile, &iNumItems, &sIDs, &bFile)) return false;
    // Decided before the array is sized, so a block with another count leaves paPositions
    // untouched.
    if (!bFile || iNumItems != iNumNodes) return true;
    if (!paPositions->SizeUnfilled(iNumNodes)) throw std::bad_alloc();
    bool bUndefined = false;
    const KRFxAccess::DirectRead eRead = m_pDatabase->ReadDataFloatsAsDoubles(
        sFile, iNumNodes, 3, reinterpret_cast<double*>(paPositions->GetDataPtr()), &bUndefined);
    // The array was sized without being filled, so it is emptied again before the caller falls
    // back to ReadBlock.
    if (eRead == KRFxAccess::DIRECT_NOT_TAKEN)
    {
        paPositions->SetNumItems(0);
        return true;
    }
    *pbTaken = true;
    if (eRead == KRFxAccess::DIRECT_FAILED)
    {
        LogError(zvl::String("Error reading node data"), ZVL_CODE_LOCATION);
        return false;
    }
    // Cleared first so that IDs the caller held from elsewhere do not stay on a block without any.
    ppaiIDs->reset();
    if (bWithID && !sIDs.IsBlank())
    {
        ppaiIDs->reset(new KRIntArray);
        if (!m_pDatabase->ReadDataInt(sIDs, ppaiIDs->get(), iNumNodes))
        {
            LogError(zvl::String("Error reading node IDs"), ZVL_CODE_LOCATION);
            return false;
        }
        // As for a read block: IDs count only when every node has one.
        if ((*ppaiIDs)->GetNumItems() != iNumNodes) ppaiIDs->reset();
    }
    return true;
}

// m_iParsedNumNodes is kept, so GetNumNodes can still answer from an earlier parse once the data
// is gone.
void KRFxNodeBlock::FreeBlock()
{
    m_avNodes.SetNumItems(0);
    DropIDs();
    m_bRead = false;
}

int KRFxNodeBlock::GetNumNodes()
{
    if (m_bRead) return m_avNodes.GetNumItems();
    // Every answer from -1 upwards is a cached one; only the start value of -2 leads on to the
    // parse.
    if (m_iParsedNumNodes >= -1) return m_iParsedNumNodes;
    int iCount = 0;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    const zvl::XmlElement* pRoot = m_pDatabase ? GetRootElement(doc.p()) : nullptr;
    const zvl::XmlElement* pFile = pRoot ? pRoot->firstChildElement(zvl::String("File")) : nullptr;
    if (pFile) iCount = pFile->getAttributeInt(zvl::String("NumItems"), -1);
    // With a database even the 0 for an unreadable document is cached. Without one nothing is, so
    // the count can still be parsed later.
    if (m_pDatabase) m_iParsedNumNodes = iCount;
    return iCount;
}

// Copies the float positions one by one into the caller's double array; an empty block empties
// that array.
void KRFxNodeBlock::GetNodes(KRVectorArray* pNodes) const
{
    ZVL_ASSERT_RETURN(pNodes, );
    const int iNumNodes = m_avNodes.GetNumItems();
    if (iNumNodes == 0)
    {
        pNodes->SetNumItems(0);
        return;
    }
    pNodes->Alloc(iNumNodes, -1, true);
    for (int i = 0; i < iNumNodes; ++i) pNodes->Set(static_cast<size_t>(i), m_avNodes.Get(static_cast<size_t>(i)));
}

// Without an ID array a block of 5 nodes answers 4 for ID 4 and -1 for ID 5. With one, the first
// call pays for the sort and later calls only search.
int KRFxNodeBlock::GetNodeIndex(int iID)
{
    if (!m_paiIDs) return iID < m_avNodes.GetNumItems() ? iID : -1;
    if (!m_pIDLookup)
    {
        m_pIDLookup = new KRSortedIntArray(m_paiIDs);
        // The binary search below relies on this order, so the sort has to follow each new lookup.
        m_pIDLookup->IndexSort();
    }
    return m_pIDLookup->IndexBinSearch(iID);
}

// Changes the coordinates in memory only. IDs and node order stay, so the lookup remains valid.
void KRFxNodeBlock::TransformNodes(const KRMatrix4& matrix)
{
    if (m_avNodes.GetNumItems() > 0) m_avNodes.TransformPoints(matrix);
}

// Null piIDs makes a block without IDs; otherwise piIDs must hold iNumNodes entries. The cached
// document count is reset here as in the other setters.
bool KRFxNodeBlock::SetNodes(const float* pfNodes, int iNumNodes, const int* piIDs)
{
    ZVL_ASSERT_RETURN(pfNodes && iNumNodes >= 0, false);
    m_avNodes.SetNumItems(0);
    if (iNumNodes > 0) m_avNodes.CopyData(pfNodes, iNumNodes);
    SetIDsFrom(piIDs != nullptr, piIDs, iNumNodes);
    m_iParsedNumNodes = kKRFxNodeCountNotParsed;
    return true;
}

bool KRFxNodeBlock::SetNodes(const KRVectorFloatArray& avNodes, const KRIntArray* paiIDs)
{
    m_avNodes = avNodes;
    SetIDsFrom(paiIDs != nullptr, paiIDs ? paiIDs->GetDataPtr() : nullptr, paiIDs ? paiIDs->GetNumItems() : 0);
    m_iParsedNumNodes = kKRFxNodeCountNotParsed;
    return true;
}

// The block stores floats, so double positions lose precision on the way in.
bool KRFxNodeBlock::SetNodesFromKRVectorArray(const KRVectorArray& avNodes, const KRIntArray* paiIDs)
{
    m_avNodes.SetNumItems(0);
    if (avNodes.GetNumItems() > 0) m_avNodes.CopyData(avNodes);
    SetIDsFrom(paiIDs != nullptr, paiIDs ? paiIDs->GetDataPtr() : nullptr, paiIDs ? paiIDs->GetNumItems() : 0);
    m_iParsedNumNodes = kKRFxNodeCountNotParsed;
    return true;
}

// Former IDs are dropped with or without bIDs, so AddNode starts from an ID array that is either
// new or absent.
bool KRFxNodeBlock::Allocate(int iCount, bool bIDs)
{
    if (iCount < 1) return false;
    m_avNodes.Alloc(iCount);
    DropIDs();
    if (bIDs)
    {
        m_paiIDs = new KRIntArray;
        m_paiIDs->Alloc(iCount);
    }
    m_iParsedNumNodes = kKRFxNodeCountNotParsed;
    return true;
}

bool KRFxNodeBlock::AddNode(KRVectorFloat vNode, int iID)
{
    if (m_avNodes.GetNumItems() >= m_avNodes.GetNumAllocated()) return false;
    m_avNodes.Add(vNode);
    if (iID < 0) return true;
    if (!m_paiIDs || m_paiIDs->GetNumItems() >= m_paiIDs->GetNumAllocated()) return false;
    // The lookup was sorted without the ID added next and would not find it.
    DropLookup();
    m_paiIDs->Add(iID);
    return true;
}
