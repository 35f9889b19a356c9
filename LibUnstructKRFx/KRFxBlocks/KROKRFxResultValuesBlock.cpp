// KRFxResultValuesBlock: document, value and ID entries, filling and lookup.

#include "KRFxBlocks/KROKRFxResultValuesBlock.h"

#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxDatabase.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROSortedIntArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

// Keeps one part's result numbers in a float array (scalars, tensors) or a vector array, chosen by
// the dimension, and moves them between memory and the database. The dimension must be set first,
// since filling, counting and writing pick the array by it. Writers fill through Allocate with
// AddResult or SetResult, or hand over whole buffers, then call WriteBlock. ReadDocument keeps the
// entry names and the count, and ReadBlock uses them to load numbers and IDs. Item IDs are
// optional; their sorted index is dropped when the IDs change and rebuilt by GetIndex.
KRFxResultValuesBlock::KRFxResultValuesBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID), m_iMapToBlockID(-1), m_iNumDimensions(1), m_paiIDs(nullptr), m_paiSortedIDs(nullptr)
{
    m_eType = KRFX_BLOCK_RESULT_VALUES;
}

KRFxResultValuesBlock::~KRFxResultValuesBlock()
{
    // The ID array and its index are raw pointers owned by this block, so they must be released
    // here.
    FreeBlock();
}

void KRFxResultValuesBlock::DropIDs()
{
    // The index goes first because it was built from a pointer to the IDs. Both pointers end up
    // null, so a second call does nothing and WithID turns false.
    delete m_paiSortedIDs;
    m_paiSortedIDs = nullptr;
    delete m_paiIDs;
    m_paiIDs = nullptr;
}

void KRFxResultValuesBlock::FreeBlock()
{
    // The memory goes too: a block read for one state must not keep its
    // values while the other states are read.
    m_afValues.Free();
    m_avValues.Free();
    DropIDs();
    // m_bDocumentRead stays set, so the next ReadBlock loads the numbers again without parsing the
    // document again.
    m_bRead = false;
}

int KRFxResultValuesBlock::GetNumResultItems() const
{
    switch (m_iNumDimensions)
    {
    case 1: return m_afValues.GetNumItems();
    case 3: return m_avValues.GetNumItems();
    // Tensors lie flat in the float array, six floats each: 18 floats are 3 items.
    case 6: return m_afValues.GetNumItems() / 6;
    default: return 0;
    }
}

const KRFloatArray* KRFxResultValuesBlock::Get1DValues() const
{
    // Tensors come back through this method too. The array then counts floats, six per result, so
    // a caller has to check the dimension before indexing by item.
    return m_iNumDimensions == 1 || m_iNumDimensions == 6 ? &m_afValues : nullptr;
}

const KRVectorFloatArray* KRFxResultValuesBlock::Get3DValues() const
{
    return m_iNumDimensions == 3 ? &m_avValues : nullptr;
}

void KRFxResultValuesBlock::Get3DValues(KRVectorArray* pValues) const
{
    ZVL_ASSERT_RETURN(pValues, );
    const int iNumItems = m_avValues.GetNumItems();
    // Emptied before the early return, so a block without vectors leaves the caller an empty array
    // and not its old content.
    pValues->SetNumItems(0);
    if (iNumItems == 0) return;
    pValues->Alloc(iNumItems, -1, true);
    for (int i = 0; i < iNumItems; ++i) pValues->Set(static_cast<size_t>(i), m_avValues.Get(static_cast<size_t>(i)));
}

int KRFxResultValuesBlock::GetIndex(int iID) const
{
    ZVL_ASSERT_RETURN(iID >= 0, -1);
    // Without IDs an item is addressed by its position: with 5 items, ID 4 gives 4 and ID 5 gives
    // -1.
    if (!m_paiIDs) return iID < GetNumResultItems() ? iID : -1;
    // IDs set in memory get their index on first use.
    if (!m_paiSortedIDs)
    {
        // The IDs stay in value order and only the index is sorted: for IDs 30, 10, 20 a search
        // for 10 gives 1, the position of its value. The method is const, yet the first lookup
        // after an ID change writes this mutable member.
        m_paiSortedIDs = new KRSortedIntArray(m_paiIDs);
        m_paiSortedIDs->IndexSort();
    }
    return m_paiSortedIDs->IndexBinSearch(iID);
}

void KRFxResultValuesBlock::SetIDs(const int* piIDs, int iCount)
{
    delete m_paiSortedIDs;
    m_paiSortedIDs = nullptr;
    if (!m_paiIDs) m_paiIDs = new KRIntArray;
    if (iCount > 0) m_paiIDs->CopyData(piIDs, iCount);
}

// bSetNumItems decides how the block is filled next: false leaves free room that AddResult appends
// into, true makes the items exist so that SetResult can overwrite them by index.
bool KRFxResultValuesBlock::Allocate(int iNumItems, bool bIDs, bool bSetNumItems)
{
    if (iNumItems < 1) return false;
    if (m_iNumDimensions == 1 || m_iNumDimensions == 6)
    {
        // A tensor takes six floats, so the product is formed in 64 bits and checked before it is
        // narrowed: 357913941 tensors need 2147483646 floats and pass, one more needs 2147483652
        // and is refused.
        const long long llFloats = static_cast<long long>(iNumItems) * m_iNumDimensions;
        ZVL_ASSERT_RETURN(llFloats <= 0x7fffffff, false);
        m_afValues.Alloc(static_cast<int>(llFloats), -1, bSetNumItems);
    }
    else
        m_avValues.Alloc(iNumItems, -1, bSetNumItems);
    if (bIDs)
    {
        delete m_paiSortedIDs;
        m_paiSortedIDs = nullptr;
        if (!m_paiIDs) m_paiIDs = new KRIntArray;
        m_paiIDs->Alloc(iNumItems, -1, bSetNumItems);
    }
    return true;
}

// A negative ID leaves the IDs as they are. Any ID change drops the sorted
// copy the lookups build.
bool KRFxResultValuesBlock::AddResultID(int iID)
{
    if (iID < 0) return true;
    // Appending does not grow the array: an ID beyond the reserved room is refused, as is one for
    // a block that has no ID array.
    if (!m_paiIDs || m_paiIDs->GetNumItems() >= m_paiIDs->GetNumAllocated()) return false;
    delete m_paiSortedIDs;
    m_paiSortedIDs = nullptr;
    m_paiIDs->Add(iID);
    return true;
}

bool KRFxResultValuesBlock::SetResultID(int iItem, int iID)
{
    if (iID < 0) return true;
    // iItem counts items, not floats. The SetResult methods have already ruled out a negative
    // index.
    if (!m_paiIDs || iItem >= m_paiIDs->GetNumItems()) return false;
    delete m_paiSortedIDs;
    m_paiSortedIDs = nullptr;
    m_paiIDs->Set(static_cast<size_t>(iItem), iID);
    return true;
}

bool KRFxResultValuesBlock::AddResult(float fValue, int iID)
{
    // Appending single floats is for scalars; tensor components go in through SetResult or the
    // bulk setters.
    if (m_iNumDimensions != 1 || m_afValues.GetNumItems() >= m_afValues.GetNumAllocated()) return false;
    m_afValues.Add(fValue);
    return AddResultID(iID);
}

bool KRFxResultValuesBlock::AddResult(KRVectorFloat vValue, int iID)
{
    if (m_iNumDimensions != 3 || m_avValues.GetNumItems() >= m_avValues.GetNumAllocated()) return false;
    m_avValues.Add(vValue);
    return AddResultID(iID);
}

bool KRFxResultValuesBlock::SetResult(int iIndex, float fValue, int iID)
{
    if ((m_iNumDimensions != 1 && m_iNumDimensions != 6) || iIndex < 0 || iIndex >= m_afValues.GetNumItems())
        return false;
    m_afValues.Set(static_cast<size_t>(iIndex), fValue);
    // iIndex is a float position, while the ID belongs to the whole item: with dimension 6, float
    // 13 lies in item 13 / 6 = 2. For scalars the two are equal.
    return SetResultID(iIndex / m_iNumDimensions, iID);
}

bool KRFxResultValuesBlock::SetResult(int iIndex, KRVectorFloat vValue, int iID)
{
    if (m_iNumDimensions != 3 || iIndex < 0 || iIndex >= m_avValues.GetNumItems()) return false;
    m_avValues.Set(static_cast<size_t>(iIndex), vValue);
    return SetResultID(iIndex, iID);
}

bool KRFxResultValuesBlock::SetResults(const float* pfResult, int iCount, const int* piIDs)
{
    ZVL_ASSERT_RETURN(pfResult, false);
    if (iCount <= 0) return false;
    if (m_iNumDimensions == 1 || m_iNumDimensions == 6)
        m_afValues.CopyData(pfResult, iCount);
    else
    {
        ZVL_ASSERT_RETURN(m_iNumDimensions == 3, false);
        // Floats that do not fill a whole vector are left out: 7 floats give 2 vectors.
        if (iCount / 3 > 0) m_avValues.CopyData(pfResult, iCount / 3);
    }
    // iCount counts floats, but there is one ID per item: 12 floats of dimension 6 take 2 IDs. The
    // dimension is 1, 3 or 6 by now, so the division cannot be by zero.
    if (piIDs) SetIDs(piIDs, iCount / m_iNumDimensions);
    return true;
}

bool KRFxResultValuesBlock::ShareResults(float* pfValues, int iCount)
{
    ZVL_ASSERT_RETURN(pfValues, false);
    if (iCount <= 0) return false;
    if (m_iNumDimensions == 1 || m_iNumDimensions == 6)
    {
        m_afValues.SetSharedDataPtr(pfValues, iCount);
        return true;
    }
    ZVL_ASSERT_RETURN(m_iNumDimensions == 3, false);
    // The cast below views the caller's floats as vectors, which works only while a vector has no
    // padding or extra members. A change to the vector type has to stop the build here.
    static_assert(sizeof(KRVectorFloat) == 3 * sizeof(float), "a vector is three packed floats");
    if (iCount / 3 > 0) m_avValues.SetSharedDataPtr(reinterpret_cast<KRVectorFloat*>(pfValues), iCount / 3);
    return true;
}

bool KRFxResultValuesBlock::SetResults(const KRFloatArray& afValues, const KRIntArray* paiIDs)
{
    if (m_iNumDimensions != 1 && m_iNumDimensions != 6) return false;
    if (afValues.GetNumItems() > 0) m_afValues.CopyData(afValues.GetDataPtr(), afValues.GetNumItems());
    if (paiIDs) SetIDs(paiIDs->GetDataPtr(), paiIDs->GetNumItems());
    return true;
}

bool KRFxResultValuesBlock::SetResults(const KRVectorFloatArray& avValues, const KRIntArray* paiIDs)
{
    if (m_iNumDimensions != 3) return false;
    if (avValues.GetNumItems() > 0) m_avValues.CopyData(avValues);
    if (paiIDs) SetIDs(paiIDs->GetDataPtr(), paiIDs->GetNumItems());
    return true;
}

bool KRFxResultValuesBlock::SetResultsFromKRVectorArray(const KRVectorArray& avValues, const KRIntArray* paiIDs)
{
    if (m_iNumDimensions != 3) return false;
    if (avValues.GetNumItems() > 0) m_avValues.CopyData(avValues);
    if (paiIDs) SetIDs(paiIDs->GetDataPtr(), paiIDs->GetNumItems());
    return true;
}

int KRFxResultValuesBlock::MakeRelativeScalarResults(const KRFloatRange& range)
{
    float* pfValues = m_afValues.GetDataPtr();
    // Replaces the values in place, so the originals are gone and a second call would scale
    // numbers that are already relative.
    for (int i = 0; i < m_afValues.GetNumItems(); ++i) pfValues[i] = range.GetRelativeValue(pfValues[i]);
    return m_afValues.GetNumItems();
}

bool KRFxResultValuesBlock::WriteBlock()
{
    // What is written is what a read of the document must find.
    m_bDocumentRead = false;
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeInt(zvl::String("MapToBlockID"), m_iMapToBlockID);
    pRoot->setAttributeInt(zvl::String("NumDimensions"), m_iNumDimensions);
    // ReadDocument accepts IDs only when this flag and the name of an IDs entry are both present,
    // so the flag has to match what AddFile is given below.
    pRoot->setAttributeBool(zvl::String("WithID"), m_paiIDs != nullptr);
    const KRString sBase = GetBaseFilename();
    const KRString sIDs = sBase + KRString(L"-IDs");
    bool bOk = true;
    if (m_iNumDimensions == 1)
        bOk = m_pDatabase->WriteDataFloat(sBase, m_afValues);
    else if (m_iNumDimensions == 3)
        bOk = m_pDatabase->WriteDataVector(sBase, m_avValues);
    else if (m_iNumDimensions == 6)
        bOk = m_pDatabase->WriteDataTensor(sBase, m_afValues);
    if (!bOk) return false;
    if (m_paiIDs && !m_pDatabase->WriteDataInt(sIDs, *m_paiIDs)) return false;
    // The count is in items, not floats: 18 tensor floats are entered as 3, and ReadBlock hands
    // that same 3 to ReadDataTensor.
    if (!m_pDatabase->AddFile(pRoot, sBase, GetNumResultItems(), m_paiIDs ? sIDs : KRString())) return false;
    // The document is written last, so a failed data write returns before a document naming that
    // data is stored.
    return WriteBlockXml(*doc);
}

bool KRFxResultValuesBlock::ReadDocument()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bDocumentRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    m_iMapToBlockID = pRoot->getAttributeInt(zvl::String("MapToBlockID"), -1);
    m_iNumDimensions = pRoot->getAttributeInt(zvl::String("NumDimensions"), 1);
    const bool bWithID = pRoot->getAttributeBool(zvl::String("WithID"), false);
    int iCount = -1;
    if (!m_pDatabase->GetFile(pRoot, &m_sValuesFile, &iCount, &m_sIDsFile))
    {
        LogError(zvl::String("Cannot get info from Xml (Result values block ID %1)").arg(m_iID), ZVL_CODE_LOCATION);
        return false;
    }
    m_iNumValuesItems = iCount;
    // If either the flag or the name is missing, the block is read as one without IDs, and an
    // item's ID is then its index.
    m_bIDsEntry = bWithID && !m_sIDsFile.IsBlank();
    // Set only after the file entry was found, so a failed call is parsed afresh next time.
    m_bDocumentRead = true;
    return true;
}

bool KRFxResultValuesBlock::ReadValuesAsFloats(KRFloatArray* pafValues, KRRealMinMax* pRecord)
{
    // The entry name and count come from ReadDocument, so it must have succeeded first. Tensor
    // blocks do not pass this check and are read through ReadBlock.
    ZVL_ASSERT_RETURN(m_pDatabase && m_bDocumentRead && m_iNumDimensions == 1 && pafValues && pRecord, false);
    // The numbers go to the caller's array and m_bRead stays as it was, so a later ReadBlock still
    // loads them into the block.
    if (m_pDatabase->ReadDataFloat(m_sValuesFile, pafValues, m_iNumValuesItems, pRecord)) return true;
    LogError(zvl::String("Error reading result values (Result values block ID %1)").arg(m_iID), ZVL_CODE_LOCATION);
    return false;
}

bool KRFxResultValuesBlock::ReadValuesAsFloats(KRVectorFloatArray* pavValues, KRRealMinMax* pSquared)
{
    ZVL_ASSERT_RETURN(m_pDatabase && m_bDocumentRead && m_iNumDimensions == 3 && pavValues && pSquared, false);
    if (m_pDatabase->ReadDataVector(m_sValuesFile, pavValues, m_iNumValuesItems, pSquared)) return true;
    LogError(zvl::String("Error reading result values (Result values block ID %1)").arg(m_iID), ZVL_CODE_LOCATION);
    return false;
}

bool KRFxResultValuesBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    if (!ReadDocument()) return false;
    const KRString& sFile = m_sValuesFile;
    const KRString& sIDs = m_sIDsFile;
    const int iCount = m_iNumValuesItems;
    // A block without items is valid: it counts as read and no data entry is opened.
    if (iCount < 1)
    {
        m_bRead = true;
        return true;
    }
    bool bOk = false;
    switch (m_iNumDimensions)
    {
    case 1: bOk = m_pDatabase->ReadDataFloat(sFile, &m_afValues, iCount); break;
    case 3: bOk = m_pDatabase->ReadDataVector(sFile, &m_avValues, iCount); break;
    case 6: bOk = m_pDatabase->ReadDataTensor(sFile, &m_afValues, iCount); break;
    default:
        LogError(zvl::String("Illegal number of dimensions for result values"), ZVL_CODE_LOCATION);
        return false;
    }
    if (!bOk)
    {
        LogError(zvl::String("Error reading result values (Result values block ID %1)").arg(m_iID), ZVL_CODE_LOCATION);
        return false;
    }
    if (!m_bIDsEntry)
    {
        m_bRead = true;
        return true;
    }
    // IDs set in memory earlier would leak when the pointer is overwritten below, and their index
    // would describe the wrong array.
    DropIDs();
    m_paiIDs = new KRIntArray;
    if (!m_pDatabase->ReadDataInt(sIDs, m_paiIDs, iCount))
    {
        LogError(zvl::String("Error reading result IDs"), ZVL_CODE_LOCATION);
        return false;
    }
    // With the index built during the read, later GetIndex calls find it ready and change nothing
    // in the block.
    m_paiSortedIDs = new KRSortedIntArray(m_paiIDs);
    m_paiSortedIDs->IndexSort();
    // Set last, so a read that failed on the way is tried again by the next call.
    m_bRead = true;
    return true;
}
