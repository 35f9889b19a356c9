// Storage of an element block: connectivity, starts, the optional
// per-element arrays, element records, user properties and polyhedron lists.
//
// The optional per-element arrays follow the element count, but a file or a
// caller can leave one shorter (SetNumElements never raises their counts), so
// every append first brings such an array to the element count: an id or a
// property never lands on another element's entry.
//
// Appending one element at a time grows the allocated element count by the
// engine's step, which is capped at 1024 elements; the arrays therefore keep
// geometric headroom behind that count (GrowForAppend), so a million appends
// move memory a few dozen times instead of a thousand.

#include "DataModel/KRODataFEMElements.h"

#include "DataModel/KROElementCornerRuns.h"
#include "DataModel/KROElementExpansionManager.h"
#include "DataModel/KRONeighbourTablesSlot.h"

#include "zvlAssert.h"

#include <algorithm>
#include <array>
#include <climits>
#include <new>

namespace {

// The engine's growth step for element arrays: an eighth of the allocation,
// 4 to 1024 slots.
int GrowStep(int iNumAllocated)
{
    // With 16 slots allocated an eighth is 2, raised to 4; with 800 it is 100; with 100000 it is
    // 12500, cut to 1024.
    return std::min(std::max(iNumAllocated / 8, 4), 1024);
}

bool IsVolumeElementType(KRFEMElementType type)
{
    // The validity test must come first, because the type is then used as an index into the
    // description table.
    return KRFEMIsValidElementType(type) && KRFEM_ELEMENT_DESCRIPTIONS[type].bVolume;
}

// Brings an array's count to n: new entries get iFill, extra ones are cut.
void SyncCount(KRIntArray& aiValues, int iNumItems, int iFill)
{
    // Only one of the two steps has work to do: a longer array is cut, a shorter one is filled at
    // the end. Existing entries below the count keep their values.
    if (aiValues.GetNumItems() > iNumItems)
        aiValues.SetNumItems(iNumItems);
    while (aiValues.GetNumItems() < iNumItems)
        aiValues.AddGrow(iFill);
}

// The count must not be negative, as the cast to size_t would turn it into a huge size.
void SyncCount(std::vector<int>& values, int iNumItems, int iFill)
{
    values.resize(static_cast<size_t>(iNumItems), iFill);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and sizing

KRDataFEMElements::KRDataFEMElements()
    : m_pCornerRuns(new KRElementCornerRunsSlot), m_pNeighbourTables(new KRNeighbourTablesSlot)
{
}

KRDataFEMElements::KRDataFEMElements(bool bElementTypes, bool bIDs, bool bGlobalIndices, int iNumUserProperties)
    : m_pCornerRuns(new KRElementCornerRunsSlot), m_pNeighbourTables(new KRNeighbourTablesSlot)
{
    if (bElementTypes)
    {
        // A type array with one null entry marks the block as storing a type per element before
        // any element exists. AddElement looks at whether the pointer is set, not at the count.
        m_pElementTypes = new KRFEMElementType[1]{KRFEM_NULL_ELEMENT};
        m_iNumElementTypes = 1;
        m_iElementTypesCapacity = 1;
    }
    // An empty id array works as a switch in the same way: while it exists, ids are stored for
    // added elements even when they are -1.
    if (bIDs)
        m_paiIDs = new KRIntArray;
    if (bGlobalIndices)
        m_paiGlobalIndices = new KRIntArray;
    // A count above the maximum is cut here, whereas Allocate refuses it. A count of zero or less
    // creates no property arrays.
    for (int p = 0; p < std::min(iNumUserProperties, KR_NUM_ELEMENT_USER_PROPERTIES); ++p)
        m_paiUserProperties[p] = new KRIntArray;
}

KRDataFEMElements::~KRDataFEMElements()
{
    delete m_paiIDs;
    delete m_paiGlobalIndices;
    DeleteElementTypes();
    DeleteNeighbourInformation();
    DeleteUserProperties();
    delete m_pExpansionManager;
}

void KRDataFEMElements::Deallocate()
{
    FreeMembers();
    IncreaseVersion();
}

// The caller owns the clone. Null means that copying the members ran out of memory. The beam
// expansion manager is not among the copied members.
KRDataFEMElements* KRDataFEMElements::Clone() const
{
    KRDataFEMElements* pClone = new KRDataFEMElements;
    if (!pClone->CopyMembers(*this))
    {
        delete pClone;
        return nullptr;
    }
    return pClone;
}

// Replaces the whole content with arrays for the given sizes. The first three checks run before
// FreeMembers, so a negative size or a bad property count leaves the old content in place; from
// there on the old content is gone whatever the answer.
bool KRDataFEMElements::Allocate(int iNumElements, int iNumElementNodes, bool bElementTypes, bool bIDs,
                                 bool bGlobalIndices, int iNumUserProperties, bool bSetNumItems)
{
    ZVL_ASSERT_RETURN(iNumElements >= 0, false);
    ZVL_ASSERT_RETURN(iNumElementNodes >= 0, false);
    ZVL_ASSERT_RETURN((iNumUserProperties >= 0) && (iNumUserProperties <= KR_NUM_ELEMENT_USER_PROPERTIES), false);
    FreeMembers();
    if (iNumElements == 0)
    {
        // Connectivity without elements makes no sense and is refused; zero elements with zero
        // nodes is a valid way to get an empty block.
        ZVL_ASSERT_RETURN(iNumElementNodes == 0, false);
        return true;
    }
    // Counts come from files: a count the memory cannot hold leaves an empty
    // block and a false answer instead of an exception in the reader.
    try
    {
        if (iNumElementNodes > 0)
            m_aiElementNodes.Alloc(iNumElementNodes, -1, bSetNumItems);
        m_aiStartNodes.Alloc(iNumElements, -1, bSetNumItems);
        if (bElementTypes)
        {
            m_pElementTypes = new KRFEMElementType[static_cast<size_t>(iNumElements)];
            // New types start as the null element, so entries not yet written by the caller have a
            // defined value.
            std::fill(m_pElementTypes, m_pElementTypes + iNumElements, KRFEM_NULL_ELEMENT);
            m_iNumElementTypes = iNumElements;
            m_iElementTypesCapacity = iNumElements;
        }
        if (bIDs)
        {
            // FreeMembers empties the id array but keeps the object, so it is reused here. Global
            // indices and user properties were deleted and can simply be created anew.
            if (!m_paiIDs)
                m_paiIDs = new KRIntArray;
            m_paiIDs->Alloc(iNumElements, -1, bSetNumItems);
        }
        else
        {
            // An id array left empty by FreeMembers would take the next
            // appended id at entry 0.
            delete m_paiIDs;
            m_paiIDs = nullptr;
        }
        if (bGlobalIndices)
        {
            m_paiGlobalIndices = new KRIntArray;
            m_paiGlobalIndices->Alloc(iNumElements, -1, bSetNumItems);
        }
        for (int p = 0; p < iNumUserProperties; ++p)
        {
            m_paiUserProperties[p] = new KRIntArray;
            m_paiUserProperties[p]->Alloc(iNumElements, -1, bSetNumItems);
        }
    }
    catch (const std::bad_alloc&)
    {
        // Whichever allocation failed, the arrays already made are released again, so no
        // half-sized block remains.
        FreeMembers();
        return false;
    }
    IncreaseVersion();
    return true;
}

// Empties the block and drops what was derived from it. The id array is the exception among the
// optional arrays: its object stays, so a block that stored ids goes on storing them for elements
// added later. The expansion manager is not touched.
void KRDataFEMElements::FreeMembers()
{
    m_aiElementNodes.Free();
    m_aiStartNodes.Free();
    if (m_paiIDs)
        m_paiIDs->Free();
    delete m_paiGlobalIndices;
    m_paiGlobalIndices = nullptr;
    DeleteElementTypes();
    DeleteNeighbourInformation();
    DeleteUserProperties();
    ClearPolyhedra();
    DropIDMap();
    DropNodeAdjacency();
    IncreaseVersion();
}

// Resets the shared type along with the array, so the block afterwards has neither per-element
// types nor a single type.
void KRDataFEMElements::DeleteElementTypes()
{
    delete[] m_pElementTypes;
    m_pElementTypes = nullptr;
    m_iNumElementTypes = 0;
    m_iElementTypesCapacity = 0;
    m_singleElementType = KRFEM_NULL_ELEMENT;
}

void KRDataFEMElements::DeleteUserProperties()
{
    for (KRIntArray*& paiValues : m_paiUserProperties)
    {
        delete paiValues;
        paiValues = nullptr;
    }
}

void KRDataFEMElements::ClearPolyhedra()
{
    m_elementPolyhedronIndexArray.clear();
    m_polyhedronFaceCounts.clear();
    m_polyhedronFaceLocalNodes.clear();
    m_polyhedronFaceLocalNodesStart.clear();
    m_polyhedronFaceNodeCounts.clear();
    m_polyhedronFaceNodeCountsStart.clear();
    m_polyhedronEdgeCounts.clear();
    m_polyhedronEdgeLocalNodes.clear();
    m_polyhedronEdgeLocalNodesStart.clear();
}

// Sets the allocated element count exactly, for the type array and for each per-element int array
// that exists. Missing arrays stay missing. Shrinking below the element count cuts elements off,
// so the caches indexed by element go as well.
void KRDataFEMElements::ReallocNumElementSizeArrays(int iNumElements)
{
    ZVL_ASSERT_RETURN(iNumElements > 0, );
    if (iNumElements == GetNumAllocatedElements())
        return;
    if (iNumElements < GetNumElements())
    {
        // The element count and the id count are cut.
        DropIDMap();
        DropNodeAdjacency();
    }
    if (m_pElementTypes)
    {
        // Only types of real elements within the new size survive. With 10 elements, 12 type
        // entries and a new size of 6, six are kept; with a new size of 20, ten are kept and ten
        // are set to null.
        const int iKeep = std::min({GetNumElements(), iNumElements, m_iNumElementTypes});
        // Growing within the headroom keeps the buffer; any other size is
        // exact.
        if (iNumElements < m_iNumElementTypes || iNumElements > m_iElementTypesCapacity)
        {
            KRFEMElementType* pTypes = new KRFEMElementType[static_cast<size_t>(iNumElements)];
            std::copy(m_pElementTypes, m_pElementTypes + iKeep, pTypes);
            delete[] m_pElementTypes;
            m_pElementTypes = pTypes;
            m_iElementTypesCapacity = iNumElements;
        }
        // Slots beyond the kept ones may hold old types when the buffer was reused, so they are
        // cleared before they become reachable.
        std::fill(m_pElementTypes + iKeep, m_pElementTypes + iNumElements, KRFEM_NULL_ELEMENT);
        m_iNumElementTypes = iNumElements;
    }
    for (KRIntArray* paiValues : PerElementIntArrays())
        if (paiValues)
            paiValues->Realloc(iNumElements);
}

// The order is fixed: starts, ids, global indices, then the user properties. Absent arrays appear
// as null, which callers must test for. The result copies the pointers, so it is out of date once
// one of these arrays is created or deleted.
std::array<KRIntArray*, 3 + KR_NUM_ELEMENT_USER_PROPERTIES> KRDataFEMElements::PerElementIntArrays()
{
    std::array<KRIntArray*, 3 + KR_NUM_ELEMENT_USER_PROPERTIES> apArrays = {&m_aiStartNodes, m_paiIDs,
                                                                            m_paiGlobalIndices};
    std::copy(m_paiUserProperties, m_paiUserProperties + KR_NUM_ELEMENT_USER_PROPERTIES, apArrays.begin() + 3);
    return apArrays;
}

void KRDataFEMElements::GrowForAppend(int iNumElements)
{
    if (iNumElements <= GetNumAllocatedElements())
        return;
    // Room is reserved first and the allocated count raised afterwards. The reallocation at the
    // end then stays within the reserved room and need not move data.
    for (KRIntArray* paiValues : PerElementIntArrays())
        if (paiValues)
            paiValues->ReserveCapacity(iNumElements);
    if (m_pElementTypes && m_iElementTypesCapacity < iNumElements)
    {
        // Doubles the capacity unless more is needed: capacity 1000 and a request for 1129 give
        // 2000. The arithmetic is done in long long because twice a large capacity no longer fits
        // an int.
        const int iCapacity = static_cast<int>(
                std::min<long long>(std::max<long long>(2LL * m_iElementTypesCapacity, iNumElements), INT_MAX));
        KRFEMElementType* pTypes = new KRFEMElementType[static_cast<size_t>(iCapacity)];
        std::copy(m_pElementTypes, m_pElementTypes + m_iNumElementTypes, pTypes);
        delete[] m_pElementTypes;
        m_pElementTypes = pTypes;
        m_iElementTypesCapacity = iCapacity;
    }
    // The type buffer now has enough capacity, so this call keeps it and only clears the newly
    // reachable slots and raises their count.
    ReallocNumElementSizeArrays(iNumElements);
}

// Makes room ahead of a series of appends. The number of elements stays the same, and an
// allocation that already covers the requested element count is left alone.
void KRDataFEMElements::Reserve(int iNumElements, int iNumElementNodes)
{
    if (GetNumAllocatedElements() < iNumElements)
        ReallocNumElementSizeArrays(iNumElements);
    if (m_aiElementNodes.GetNumItems() < iNumElementNodes)
        m_aiElementNodes.Realloc(iNumElementNodes);
}

// Zero or a negative count empties the whole block. Otherwise the starts get exactly the new
// count, while optional arrays may stay shorter until EnsurePerElementArray fills them up. New
// starts and nodes are for the caller to set.
void KRDataFEMElements::SetNumElements(int iNumElements)
{
    if (iNumElements != GetNumElements())
    {
        if (iNumElements < 1)
        {
            FreeMembers();
        }
        else
        {
            ReallocNumElementSizeArrays(iNumElements);
            m_aiStartNodes.SetNumItems(iNumElements);
            // An empty index array means that no polyhedra are in use and stays empty; otherwise
            // added elements are marked with -1, no polyhedron.
            if (!m_elementPolyhedronIndexArray.empty())
                SyncCount(m_elementPolyhedronIndexArray, iNumElements, -1);
            // Ids and node runs are read up to the element count.
            DropIDMap();
            DropNodeAdjacency();
        }
    }
    // The version rises even when the count was already right, so holders of derived data rebuild
    // in either case.
    IncreaseVersion();
}

// The starts are not adjusted. Since the last element reaches to the end of the node list,
// changing this count changes the node count of the last element.
void KRDataFEMElements::SetNumElementNodes(int iNumElementNodes)
{
    m_aiElementNodes.SetNumItems(iNumElementNodes);
    DropNodeAdjacency();
    IncreaseVersion();
}

bool KRDataFEMElements::CopyMembers(const KRDataFEMElements& other)
{
    // Copying onto itself must end here, because FreeMembers would erase the source.
    if (&other == this)
        return true;
    FreeMembers();
    try
    {
        m_aiElementNodes = other.m_aiElementNodes;
        m_aiStartNodes = other.m_aiStartNodes;
        auto copyArray = [](KRIntArray*& paiTarget, const KRIntArray* paiSource) {
            delete paiTarget;
            paiTarget = paiSource ? new KRIntArray(*paiSource) : nullptr;
        };
        copyArray(m_paiIDs, other.m_paiIDs);
        copyArray(m_paiGlobalIndices, other.m_paiGlobalIndices);
        if (other.m_pElementTypes)
        {
            // A type array with a count of zero still gets one slot, so the copy also stores types
            // per element.
            m_pElementTypes = new KRFEMElementType[static_cast<size_t>(std::max(other.m_iNumElementTypes, 1))];
            std::copy(other.m_pElementTypes, other.m_pElementTypes + other.m_iNumElementTypes, m_pElementTypes);
            m_iNumElementTypes = other.m_iNumElementTypes;
            m_iElementTypesCapacity = std::max(other.m_iNumElementTypes, 1);
        }
        m_singleElementType = other.m_singleElementType;
        // The other's tables as far as they are built (the rest is built
        // from the copy when asked for).
        m_bNeighbourInformation = other.m_bNeighbourInformation;
        // The flag tells whether the table has been built. It is read with acquire order before
        // the array is touched, so that a table built by another thread and published with release
        // order is seen complete.
        if (other.m_pNeighbourTables->bSurfaceStarts.load(std::memory_order_acquire))
        {
            copyArray(m_paiElementSurfaceStart, other.m_paiElementSurfaceStart);
            // Relaxed order is enough only as long as no other thread reads this block while it is
            // being filled.
            m_pNeighbourTables->bSurfaceStarts.store(true, std::memory_order_relaxed);
        }
        if (other.m_pNeighbourTables->bNeighbours.load(std::memory_order_acquire))
        {
            copyArray(m_paiNeighbours, other.m_paiNeighbours);
            m_pNeighbourTables->bNeighbours.store(true, std::memory_order_relaxed);
        }
        m_outerSurfaceElements = other.m_outerSurfaceElements;
        m_outerSurfaceIndices = other.m_outerSurfaceIndices;
        m_bNoVolumeElements = other.m_bNoVolumeElements;
        for (int p = 0; p < KR_NUM_ELEMENT_USER_PROPERTIES; ++p)
            copyArray(m_paiUserProperties[p], other.m_paiUserProperties[p]);
        m_elementPolyhedronIndexArray = other.m_elementPolyhedronIndexArray;
        m_polyhedronFaceCounts = other.m_polyhedronFaceCounts;
        m_polyhedronFaceLocalNodes = other.m_polyhedronFaceLocalNodes;
        m_polyhedronFaceLocalNodesStart = other.m_polyhedronFaceLocalNodesStart;
        m_polyhedronFaceNodeCounts = other.m_polyhedronFaceNodeCounts;
        m_polyhedronFaceNodeCountsStart = other.m_polyhedronFaceNodeCountsStart;
        m_polyhedronEdgeCounts = other.m_polyhedronEdgeCounts;
        m_polyhedronEdgeLocalNodes = other.m_polyhedronEdgeLocalNodes;
        m_polyhedronEdgeLocalNodesStart = other.m_polyhedronEdgeLocalNodesStart;
    }
    catch (const std::bad_alloc&)
    {
        FreeMembers();
        return false;
    }
    // Set last, because FreeMembers raised the version on the way. The copy ends with the version
    // of its source, not with a higher one of its own.
    m_iVersion = other.m_iVersion;
    return true;
}

// ---------------------------------------------------------------------------
// Per-element arrays

KRIntArray* KRDataFEMElements::EnsurePerElementArray(KRIntArray*& paiArray, int iFill)
{
    // Returns an array with exactly one entry per existing element, creating it if needed, so
    // callers can append or set right away. In an append it must run before the new start is
    // added. With 5 elements and only 3 ids, two fill values are added and the next id lands at
    // entry 5, its own.
    const int iNumElements = GetNumElements();
    if (!paiArray)
    {
        paiArray = new KRIntArray;
        // Allocated for the allocated element count, at least 1, so that following appends fit
        // without growing. Whatever count this leaves, SyncCount below brings it to the element
        // count.
        paiArray->Alloc(std::max(GetNumAllocatedElements(), 1));
        paiArray->SetAllItems(iFill);
    }
    SyncCount(*paiArray, iNumElements, iFill);
    return paiArray;
}

void KRDataFEMElements::EnsureElementTypeArray()
{
    // The array covers the allocated count, not just the elements present. Appending code
    // therefore grows the block first and can then write the type of the new element directly.
    const int iNeeded = std::max(GetNumAllocatedElements(), 1);
    if (m_pElementTypes && m_iNumElementTypes >= iNeeded)
        return;
    // When the array is first created, the elements so far all share the single type, which is
    // spread over every slot. When an existing array is extended, nothing is known about the new
    // slots and they become null.
    const KRFEMElementType fill = m_pElementTypes ? KRFEM_NULL_ELEMENT : m_singleElementType;
    const int iKeep = m_pElementTypes ? m_iNumElementTypes : 0;
    // A buffer with enough headroom is reused; only then does the fill below work on the old
    // memory.
    if (!m_pElementTypes || m_iElementTypesCapacity < iNeeded)
    {
        KRFEMElementType* pTypes = new KRFEMElementType[static_cast<size_t>(iNeeded)];
        if (iKeep > 0)
            std::copy(m_pElementTypes, m_pElementTypes + iKeep, pTypes);
        delete[] m_pElementTypes;
        m_pElementTypes = pTypes;
        m_iElementTypesCapacity = iNeeded;
    }
    std::fill(m_pElementTypes + iKeep, m_pElementTypes + iNeeded, fill);
    m_iNumElementTypes = iNeeded;
}

// ---------------------------------------------------------------------------
// Element records

bool KRDataFEMElements::AddElement(KRFEMElementType elementType, const int* piNodes, int iNumElementNodes, int iID,
                                   int iGlobalIndex)
{
    // The node count must match the type exactly. Polyhedra are refused, as their node count is
    // not fixed by their type.
    ZVL_ASSERT_RETURN(KRFEMIsValidElementType(elementType), false);
    ZVL_ASSERT_RETURN(elementType != KRFEM_POLYHEDRONS, false);
    ZVL_ASSERT_RETURN(iNumElementNodes == KRFEMGetNumElementNodes(elementType), false);
    const int iNumElements = GetNumElements();
    // Leaves room for the largest growth step, 1024, plus one, so the size computed below cannot
    // overflow.
    ZVL_ASSERT_RETURN(iNumElements < INT_MAX - 1030, false);

    const int iNumAllocated = GetNumAllocatedElements();
    // Grows one slot early. An empty block without allocation goes to 0 + 4 + 1 = 5 slots; 99
    // elements in 100 slots go to 99 + 12 + 1 = 112.
    if (iNumElements + 1 >= iNumAllocated)
        GrowForAppend(iNumElements + GrowStep(iNumAllocated) + 1);

    // An existing type array must be kept up to date even if the new element has the same type as
    // all the others.
    bool bTypesDiffer = m_pElementTypes != nullptr;
    if (!bTypesDiffer && iNumElements == 0)
        m_singleElementType = elementType;

    // The optional arrays are brought to the old count before the element
    // itself is counted.
    if (iID >= 0 || m_paiIDs)
        EnsurePerElementArray(m_paiIDs, -1)->AddGrow(iID);
    // The first element with a global index creates the array and gives the earlier elements -1.
    // From then on elements without one store -1 themselves.
    if (iGlobalIndex >= 0 || m_paiGlobalIndices)
        EnsurePerElementArray(m_paiGlobalIndices, -1)->AddGrow(iGlobalIndex);
    // Gaps left by earlier elements are filled with 0, while the new element gets -1, as this call
    // carries no property values.
    for (KRIntArray*& paiValues : m_paiUserProperties)
        if (paiValues)
            EnsurePerElementArray(paiValues, 0)->AddGrow(-1);
    if (!m_elementPolyhedronIndexArray.empty())
    {
        SyncCount(m_elementPolyhedronIndexArray, iNumElements, -1);
        m_elementPolyhedronIndexArray.push_back(-1);
    }

    if (elementType != m_singleElementType)
        bTypesDiffer = true;
    if (bTypesDiffer)
    {
        // A second type ends the shared type: the array takes the old type for all earlier
        // elements, the new type is written at its own index, and the single type becomes null to
        // mark the block as mixed.
        EnsureElementTypeArray();
        m_pElementTypes[iNumElements] = elementType;
        m_singleElementType = KRFEM_NULL_ELEMENT;
    }

    // The start is the node count before the nodes are appended. It comes after the optional
    // arrays, because this append is what raises the element count.
    m_aiStartNodes.AddGrow(m_aiElementNodes.GetNumItems());
    // Null nodes add the element with its start but append no connectivity.
    if (piNodes && iNumElementNodes > 0)
        m_aiElementNodes.AddGrow(piNodes, iNumElementNodes);

    // Neighbours, the id map and node adjacency describe the block without the new element, so
    // they are dropped and not patched.
    DeleteNeighbourInformation();
    DropIDMap();
    DropNodeAdjacency();
    IncreaseVersion();
    return true;
}

bool KRDataFEMElements::AddElement(const KRElement& element)
{
    return AddElements(&element, 1);
}

// Appends a batch of records with one growth step and one version change. The order matches
// AddElement: grow, fill the optional arrays, set types, and only then add the starts that raise
// the element count.
bool KRDataFEMElements::AddElements(const KRElement* pElements, int iNumElements)
{
    ZVL_ASSERT_RETURN(pElements && (iNumElements > 0), false);
    // Every record is checked before the block changes.
    bool bAnyID = false;
    bool bAnyGlobalIndex = false;
    for (int i = 0; i < iNumElements; ++i)
    {
        const KRElement* pElmt = pElements + i;
        ZVL_ASSERT_RETURN(KRFEMIsValidElementType(pElmt->GetType()), false);
        ZVL_ASSERT_RETURN(pElmt->GetType() != KRFEM_POLYHEDRONS, false);
        ZVL_ASSERT_RETURN(pElmt->GetNumNodes() == KRFEMGetNumElementNodes(pElmt->GetType()), false);
        // Records must give their nodes as indices through GetConnects; a record with GetNodes set
        // is refused.
        ZVL_ASSERT_RETURN(!pElmt->GetNodes(), false);
        const int iNumConnects = pElmt->GetConnects() ? pElmt->GetConnects()->GetNumItems() : 0;
        ZVL_ASSERT_RETURN(iNumConnects == pElmt->GetNumNodes(), false);
        // One record with an id is enough to create the array for the whole batch; the others then
        // store the value they carry.
        bAnyID = bAnyID || pElmt->GetID() >= 0;
        bAnyGlobalIndex = bAnyGlobalIndex || pElmt->GetGlobalIndex() >= 0;
    }
    const int iOldNumElements = GetNumElements();
    const int iNumAllocated = GetNumAllocatedElements();
    // Written as a subtraction so that the sum of both counts is not formed before it is known to
    // fit.
    ZVL_ASSERT_RETURN(iNumElements < INT_MAX - 1030 - iOldNumElements, false);
    // With 90 elements in 100 slots, a batch of 50 gives 140 plus a step of 12, so 152 slots.
    if (iOldNumElements + iNumElements >= iNumAllocated)
        GrowForAppend(iOldNumElements + iNumElements + GrowStep(iNumAllocated));

    bool bTypesDiffer = m_pElementTypes != nullptr;
    // An empty block without a type array takes the type of the first record as its shared type;
    // the loop below then looks for a record that differs.
    if (!bTypesDiffer && iOldNumElements == 0)
        m_singleElementType = pElements[0].GetType();
    for (int i = 0; i < iNumElements; ++i)
        if (pElements[i].GetType() != m_singleElementType)
            bTypesDiffer = true;

    if (bAnyID || m_paiIDs)
    {
        // Must run while the element count is still the old one, so that the ids of the batch
        // start at the entry of its first element.
        EnsurePerElementArray(m_paiIDs, -1);
        for (int i = 0; i < iNumElements; ++i)
            m_paiIDs->AddGrow(pElements[i].GetID());
    }
    if (bAnyGlobalIndex || m_paiGlobalIndices)
    {
        EnsurePerElementArray(m_paiGlobalIndices, -1);
        for (int i = 0; i < iNumElements; ++i)
            m_paiGlobalIndices->AddGrow(pElements[i].GetGlobalIndex());
    }
    for (int p = 0; p < KR_NUM_ELEMENT_USER_PROPERTIES; ++p)
    {
        if (!m_paiUserProperties[p])
            continue;
        // Unlike the single AddElement, each new entry comes from the record; 0 is used only to
        // close gaps of earlier elements.
        EnsurePerElementArray(m_paiUserProperties[p], 0);
        for (int i = 0; i < iNumElements; ++i)
            m_paiUserProperties[p]->AddGrow(pElements[i].GetUserProperty(p));
    }
    if (!m_elementPolyhedronIndexArray.empty())
        SyncCount(m_elementPolyhedronIndexArray, iOldNumElements + iNumElements, -1);
    if (bTypesDiffer)
    {
        // Relies on the growth above: the array now covers the old elements and the whole batch,
        // so the writes below stay inside it.
        EnsureElementTypeArray();
        for (int i = 0; i < iNumElements; ++i)
            m_pElementTypes[iOldNumElements + i] = pElements[i].GetType();
        m_singleElementType = KRFEM_NULL_ELEMENT;
    }

    for (int i = 0; i < iNumElements; ++i)
    {
        // Each start is taken before its own nodes are added. With 8 nodes present, two records of
        // 4 nodes get the starts 8 and 12.
        m_aiStartNodes.AddGrow(m_aiElementNodes.GetNumItems());
        const KRIntArray* paiConnects = pElements[i].GetConnects();
        if (paiConnects && paiConnects->GetNumItems() > 0)
            m_aiElementNodes.AddGrow(paiConnects->GetDataPtr(), paiConnects->GetNumItems());
    }
    DeleteNeighbourInformation();
    DropIDMap();
    DropNodeAdjacency();
    // Holders of data derived from the block (search trees, display data)
    // must see the new elements.
    IncreaseVersion();
    return true;
}

// Fills the record from the arrays of the block. Ids and global indices that are not stored come
// back as -1, missing property values as 0.
bool KRDataFEMElements::GetElement(int iIndex, KRElement* pElement) const
{
    ZVL_ASSERT_RETURN(GetElementType(iIndex) != KRFEM_POLYHEDRONS, false);
    ZVL_ASSERT_RETURN(pElement, false);
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), false);
    const KRFEMElementType type = GetElementType(iIndex);
    const int iNumTypeNodes = KRFEMGetNumElementNodes(type);
    int iStart = 0;
    int iNumNodes = 0;
    // A stored range longer than the type needs is accepted and its extra nodes are not copied; a
    // shorter one is refused.
    ZVL_ASSERT_RETURN(ElementRange(iIndex, &iStart, &iNumNodes) && iNumNodes >= iNumTypeNodes, false);
    // The range holds the type's nodes (checked above), all the record takes.
    static_cast<void>(pElement->Set(type, m_aiElementNodes.GetDataPtr() + iStart, iNumTypeNodes, GetElementID(iIndex),
                                    GetGlobalIndex(iIndex)));
    for (int p = 0; p < KR_NUM_ELEMENT_USER_PROPERTIES; ++p)
    {
        const KRIntArray* paiValues = m_paiUserProperties[p];
        pElement->SetUserProperty(p, (paiValues && iIndex < paiValues->GetNumItems()) ? paiValues->Get(iIndex) : 0);
    }
    return true;
}

// Replaces one element in place. The checks come before any change, and a new node count moves the
// nodes and starts of every later element.
bool KRDataFEMElements::SetElement(int iIndex, const KRElement& element)
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), false);
    ZVL_ASSERT_RETURN(KRFEMIsValidElementType(element.GetType()), false);
    ZVL_ASSERT_RETURN(element.GetType() != KRFEM_POLYHEDRONS, false);
    ZVL_ASSERT_RETURN(element.GetType() != KRFEM_NULL_ELEMENT, false);
    ZVL_ASSERT_RETURN(element.GetNumNodes() == KRFEMGetNumElementNodes(element.GetType()), false);
    ZVL_ASSERT_RETURN(element.GetConnects(), false);
    ZVL_ASSERT_RETURN(element.GetConnects()->GetNumItems() == element.GetNumNodes(), false);
    ZVL_ASSERT_RETURN(GetElementType(iIndex) != KRFEM_POLYHEDRONS, false);
    int iStart = 0;
    int iOldNumNodes = 0;
    ZVL_ASSERT_RETURN(ElementRange(iIndex, &iStart, &iOldNumNodes), false);

    // The stored node count is replaced (for consistent data the old type's
    // count): a forged start never lets the new nodes eat a neighbour's.
    const KRIntArray& aiNewNodes = *element.GetConnects();
    const int iNewNumNodes = aiNewNodes.GetNumItems();
    // With equal counts no other element is affected, so the nodes are simply overwritten.
    if (iNewNumNodes == iOldNumNodes)
    {
        for (int k = 0; k < iNewNumNodes; ++k)
            m_aiElementNodes[iStart + k] = aiNewNodes.Get(k);
    }
    else
    {
        // Insert first: a borrowed connectivity cannot grow, and then nothing
        // has changed yet.
        const int iNumBefore = m_aiElementNodes.GetNumItems();
        if (iNewNumNodes > 0)
            m_aiElementNodes.Insert(iStart, aiNewNodes);
        ZVL_ASSERT_RETURN(m_aiElementNodes.GetNumItems() == iNumBefore + iNewNumNodes, false);
        // The insertion pushed the old nodes behind the new ones. With start 8, 4 old and 3 new
        // nodes, the old ones now lie at 11 to 14 and are removed there; all later starts then
        // drop by 1.
        m_aiElementNodes.Delete(iStart + iNewNumNodes, iOldNumNodes);
        const int iDelta = iNewNumNodes - iOldNumNodes;
        int* piStarts = m_aiStartNodes.GetDataPtr();
        for (int i = iIndex + 1; i < GetNumElements(); ++i)
            piStarts[i] += iDelta;
    }

    // A negative id or global index in the record means not given, and the stored value stays.
    if (element.GetID() >= 0)
        EnsurePerElementArray(m_paiIDs, -1)->Set(iIndex, element.GetID());
    if (element.GetGlobalIndex() >= 0)
        EnsurePerElementArray(m_paiGlobalIndices, -1)->Set(iIndex, element.GetGlobalIndex());
    // In a mixed block the single type is null, and null was refused above, so the condition holds
    // and the type is written.
    if (element.GetType() != m_singleElementType)
    {
        EnsureElementTypeArray();
        m_pElementTypes[iIndex] = element.GetType();
        m_singleElementType = KRFEM_NULL_ELEMENT;
    }
    // Only properties the block already has are written; the record does not add new ones.
    for (int p = 0; p < KR_NUM_ELEMENT_USER_PROPERTIES; ++p)
        if (m_paiUserProperties[p])
            EnsurePerElementArray(m_paiUserProperties[p], 0)->Set(iIndex, element.GetUserProperty(p));
    DeleteNeighbourInformation();
    DropIDMap();
    DropNodeAdjacency();
    // The element's nodes and type changed under whatever holds derived data.
    IncreaseVersion();
    return true;
}

// Closes the gap in each per-element array, so every later element moves down by one index. The
// nodes are removed first, as their range comes from the starts.
bool KRDataFEMElements::DeleteElement(int iIndex)
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), false);
    ZVL_ASSERT_RETURN(GetElementType(iIndex) != KRFEM_POLYHEDRONS, false);
    int iStart = 0;
    int iNumNodes = 0;
    ZVL_ASSERT_RETURN(ElementRange(iIndex, &iStart, &iNumNodes), false);
    const int iNumElements = GetNumElements();

    m_aiElementNodes.Delete(iStart, iNumNodes);
    m_aiStartNodes.Delete(iIndex, 1);
    int* piStarts = m_aiStartNodes.GetDataPtr();
    // The starts have already moved down one slot and now lose the removed nodes. Starts 0, 4, 8,
    // 12 with element 1 of 4 nodes deleted become 0, 8, 12 and then 0, 4, 8.
    for (int i = iIndex; i < iNumElements - 1; ++i)
        piStarts[i] -= iNumNodes;

    // An optional array may be shorter than the element count; if it has no entry for this
    // element, its remaining entries are already right.
    auto removeEntry = [iIndex](KRIntArray* paiValues) {
        if (paiValues && iIndex < paiValues->GetNumItems())
            paiValues->Delete(iIndex, 1);
    };
    removeEntry(m_paiIDs);
    removeEntry(m_paiGlobalIndices);
    for (KRIntArray* paiValues : m_paiUserProperties)
        removeEntry(paiValues);
    if (static_cast<size_t>(iIndex) < m_elementPolyhedronIndexArray.size())
        m_elementPolyhedronIndexArray.erase(m_elementPolyhedronIndexArray.begin() + iIndex);
    if (m_pElementTypes && iIndex < m_iNumElementTypes)
    {
        const int iEnd = std::min(iNumElements, m_iNumElementTypes);
        // Copying towards the front is allowed for overlapping ranges with std::copy. The freed
        // last slot becomes null, and the type count stays, because it follows the allocation and
        // not the elements.
        std::copy(m_pElementTypes + iIndex + 1, m_pElementTypes + iEnd, m_pElementTypes + iIndex);
        m_pElementTypes[iEnd - 1] = KRFEM_NULL_ELEMENT;
    }
    DeleteNeighbourInformation();
    DropIDMap();
    DropNodeAdjacency();
    // Indices held elsewhere (search trees, display data) may now lie past
    // the end: holders must rebuild.
    IncreaseVersion();
    return true;
}

// Works from the back, since deleting an element shifts only the ones behind it. A count of zero
// succeeds. If one deletion fails, the elements with higher indices in the range are already gone.
bool KRDataFEMElements::DeleteElements(int iFirst, int iCount)
{
    for (int i = iFirst + iCount - 1; i >= iFirst; --i)
        if (!DeleteElement(i))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Connectivity access

int* KRDataFEMElements::GetElementNodes(int iIndex)
{
    // Shares the checks of the const form. Writing through the pointer neither drops the node
    // adjacency nor raises the version, which SetElementNode by element does.
    return const_cast<int*>(static_cast<const KRDataFEMElements*>(this)->GetElementNodes(iIndex));
}

const int* KRDataFEMElements::GetElementNodes(int iIndex) const
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), nullptr);
    const int iStart = m_aiStartNodes.Get(iIndex);
    // The start is checked against the node list before it becomes a pointer. An element without
    // nodes at the very end has a start equal to the count and therefore also gives null.
    if (iStart < 0 || iStart >= m_aiElementNodes.GetNumItems())
        return nullptr;
    return m_aiElementNodes.GetDataPtr() + iStart;
}

int KRDataFEMElements::GetElementStart(int iIndex) const
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), -1);
    return m_aiStartNodes.Get(iIndex);
}

// Node counts are differences of neighbouring starts, so moving one start also changes the node
// count of the element before it.
void KRDataFEMElements::SetElementStart(int iIndex, int iPosition)
{
    m_aiStartNodes.Set(iIndex, iPosition);
    DropNodeAdjacency();
}

// Gives every element the same node count: 3 elements with 4 nodes each get 0, 4, 8. The node list
// itself is not resized.
bool KRDataFEMElements::SetEvenElementStarts(int iNodesPerElement)
{
    const int iNumElements = GetNumElements();
    // The largest start is the last one, so testing it in long long covers all the products in the
    // loop.
    if (iNodesPerElement < 0 || (iNumElements > 0 && static_cast<long long>(iNumElements - 1) * iNodesPerElement > INT_MAX))
        return false;
    int* piStarts = m_aiStartNodes.GetDataPtr();
    for (int i = 0; i < iNumElements; ++i)
        piStarts[i] = i * iNodesPerElement;
    DropNodeAdjacency();
    return true;
}

// A negative index asks for the total node count of the block. Otherwise the count runs to the
// start of the next element, or to the end of the list for the last one.
int KRDataFEMElements::GetNumElementNodes(int iIndex) const
{
    if (iIndex < 0)
        return m_aiElementNodes.GetNumItems();
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), 0);
    const int iEnd = iIndex + 1 < GetNumElements() ? m_aiStartNodes.Get(iIndex + 1) : m_aiElementNodes.GetNumItems();
    return iEnd - m_aiStartNodes.Get(iIndex);
}

// Counts the nodes of a run of elements, both ends included; a negative end stands for the first
// or last element. With starts 0, 4, 8, 12 the range 1 to 2 has 12 - 4 = 8 nodes.
int KRDataFEMElements::GetNumElementNodesRange(int iFirst, int iLast) const
{
    const int iNumElements = GetNumElements();
    if (iNumElements == 0)
        return 0;
    if (iFirst < 0)
        iFirst = 0;
    if (iLast < 0)
        iLast = iNumElements - 1;
    ZVL_ASSERT_RETURN(iFirst <= iLast && iLast < iNumElements, 0);
    const int iEnd = iLast + 1 < iNumElements ? m_aiStartNodes.Get(iLast + 1) : m_aiElementNodes.GetNumItems();
    return iEnd - m_aiStartNodes.Get(iFirst);
}

// The index counts through the connectivity of the whole block. The overload with two arguments
// takes a position within one element.
int KRDataFEMElements::GetElementNode(int iElementNodeIndex) const
{
    ZVL_ASSERT_RETURN((iElementNodeIndex >= 0) && (iElementNodeIndex < GetNumElementNodes()), -1);
    return m_aiElementNodes.Get(iElementNodeIndex);
}

void KRDataFEMElements::SetElementNode(int iElementNodeIndex, int iNode)
{
    ZVL_ASSERT_RETURN((iElementNodeIndex >= 0) && (iElementNodeIndex < GetNumElementNodes()), );
    m_aiElementNodes.Set(iElementNodeIndex, iNode);
    DropNodeAdjacency();
}

int KRDataFEMElements::GetElementNode(int iIndex, int iLocalNode) const
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), -1);
    int iStart = 0;
    int iNumNodes = 0;
    // The range is resolved and the local node tested against it, so a bad local index cannot
    // reach the nodes of another element.
    ZVL_ASSERT_RETURN(ElementRange(iIndex, &iStart, &iNumNodes) && iLocalNode >= 0 && iLocalNode < iNumNodes, -1);
    return m_aiElementNodes.Get(iStart + iLocalNode);
}

void KRDataFEMElements::SetElementNode(int iIndex, int iLocalNode, int iNode)
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), );
    int iStart = 0;
    int iNumNodes = 0;
    ZVL_ASSERT_RETURN(ElementRange(iIndex, &iStart, &iNumNodes) && iLocalNode >= 0 && iLocalNode < iNumNodes, );
    m_aiElementNodes.Set(iStart + iLocalNode, iNode);
    DropNodeAdjacency();
    IncreaseVersion();
}

// Copies a run of nodes to the start of an element. A count of zero does nothing, even with a null
// pointer.
void KRDataFEMElements::SetElementNodes(int iElementIndex, int iNumValues, const int* piValues)
{
    if (iNumValues == 0)
        return;
    ZVL_ASSERT_RETURN(iNumValues > 0, );
    ZVL_ASSERT_RETURN(piValues, );
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), );
    ZVL_ASSERT_RETURN(m_aiStartNodes[iElementIndex] >= 0, );
    const int iStart = m_aiStartNodes.Get(iElementIndex);
    ZVL_ASSERT_RETURN(iStart <= INT_MAX - iNumValues, );
    // The count is not compared with the node count of the element: values beyond its end go on
    // into the nodes of the following elements, so the caller must choose it to match.
    m_aiElementNodes.CopyData(piValues, iNumValues, iStart);
    DropNodeAdjacency();
    IncreaseVersion();
}

// The connectivity now lies in the buffer of the caller, which must stay valid while the block
// uses it. Such a list cannot grow, which SetElement checks for after its insertion.
void KRDataFEMElements::SetSharedElementNodes(int* piBuffer, int iNumItems)
{
    m_aiElementNodes.SetSharedDataPtr(piBuffer, iNumItems);
    DropNodeAdjacency();
}

// Looks for a node within one element and returns its position in the whole connectivity list, not
// the local index. With start 8 and the node found third, the answer is 10. The first match wins
// and -1 means not found.
int KRDataFEMElements::GetElementNodeFromElementAndNodeIndex(int iIndex, int iNode) const
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), -1);
    int iStart = 0;
    int iNumNodes = 0;
    if (!ElementRange(iIndex, &iStart, &iNumNodes))
        return -1;
    const int* piNodes = m_aiElementNodes.GetDataPtr() + iStart;
    for (int k = 0; k < iNumNodes; ++k)
        if (piNodes[k] == iNode)
            return iStart + k;
    return -1;
}

int KRDataFEMElements::GetNumElementPrimaryNodes(int iIndex) const
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), 0);
    const KRFEMElementType type = TypeAt(iIndex);
    if (type != KRFEM_POLYHEDRONS)
        return KRFEMGetNumElementPrimaryNodes(type);
    const int iNum = GetNumElementNodes(iIndex);
    // For a polyhedron all nodes count as primary. Its faces refer to local nodes by single bytes,
    // hence the limit.
    ZVL_ASSERT_RETURN(iNum <= 255, 0);
    // Starts that are out of order make the difference negative; the answer is then 0.
    return std::max(iNum, 0);
}

// ---------------------------------------------------------------------------
// Types

KRFEMElementType KRDataFEMElements::GetElementType(int iIndex) const
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), KRFEM_NULL_ELEMENT);
    return TypeAt(iIndex);
}

// Takes ownership of the array, which must come from new[] because it is released with delete[].
// Passing the array already held keeps it, and null leaves the block without per-element types.
void KRDataFEMElements::SetElementTypes(KRFEMElementType* pElementTypes)
{
    if (pElementTypes != m_pElementTypes)
        delete[] m_pElementTypes;
    m_pElementTypes = pElementTypes;
    // The caller sized it to the allocated element count.
    m_iNumElementTypes = pElementTypes ? GetNumAllocatedElements() : 0;
    m_iElementTypesCapacity = m_iNumElementTypes;
    DropCornerRuns();
    IncreaseVersion();
}

void KRDataFEMElements::SetElementType(int iIndex, KRFEMElementType type)
{
    // A block with one shared type has no array and is refused here; SetElement creates the array
    // when a type differs.
    ZVL_ASSERT_RETURN(m_pElementTypes, );
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), );
    ZVL_ASSERT_RETURN(iIndex < m_iNumElementTypes, );
    m_pElementTypes[iIndex] = type;
    IncreaseVersion();
}

void KRDataFEMElements::SetSingleElementType(KRFEMElementType type)
{
    m_singleElementType = type;
    DropCornerRuns();
    IncreaseVersion();
}

// Without a type array the shared type alone decides, whether or not the block has elements. With
// an array only the real elements are searched, not the spare slots behind them.
bool KRDataFEMElements::HasElementType(KRFEMElementType type) const
{
    if (!m_pElementTypes)
        return m_singleElementType == type;
    const int iNumElements = GetNumElements();
    for (int i = 0; i < iNumElements; ++i)
        if (TypeAt(i) == type)
            return true;
    return false;
}

bool KRDataFEMElements::HasVolumeElements() const
{
    if (!m_pElementTypes)
        return IsVolumeElementType(m_singleElementType);
    const int iNumElements = GetNumElements();
    for (int i = 0; i < iNumElements; ++i)
        if (IsVolumeElementType(TypeAt(i)))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Ids and global indices

int KRDataFEMElements::GetElementID(int iIndex) const
{
    // Without an id array the answer is -1 before the index is looked at. An array shorter than
    // the element count also gives -1 for the elements it does not cover.
    if (!m_paiIDs)
        return -1;
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), -1);
    return iIndex < m_paiIDs->GetNumItems() ? m_paiIDs->Get(iIndex) : -1;
}

// Does not create the id array, so the block must already store ids. Negative ids are refused
// because -1 stands for no id.
void KRDataFEMElements::SetElementID(int iIndex, int iID)
{
    ZVL_ASSERT_RETURN(iID >= 0, );
    ZVL_ASSERT_RETURN(m_paiIDs, );
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), );
    EnsurePerElementArray(m_paiIDs, -1)->Set(iIndex, iID);
    // A lookup by id could otherwise still lead from the old id to this element.
    DropIDMap();
}

int KRDataFEMElements::GetGlobalIndex(int iIndex) const
{
    if (!m_paiGlobalIndices)
        return -1;
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), -1);
    return iIndex < m_paiGlobalIndices->GetNumItems() ? m_paiGlobalIndices->Get(iIndex) : -1;
}

void KRDataFEMElements::SetGlobalIndex(int iIndex, int iGlobalIndex)
{
    ZVL_ASSERT_RETURN(m_paiGlobalIndices, );
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), );
    EnsurePerElementArray(m_paiGlobalIndices, -1)->Set(iIndex, iGlobalIndex);
    IncreaseVersion();
}

// ---------------------------------------------------------------------------
// User properties

int KRDataFEMElements::GetNumUserProperties() const
{
    // Counts up to the first unused slot, which makes this number also the index where
    // AddUserProperty places the next array.
    int iNum = 0;
    while (iNum < KR_NUM_ELEMENT_USER_PROPERTIES && m_paiUserProperties[iNum])
        ++iNum;
    return iNum;
}

bool KRDataFEMElements::AddUserProperty(const KRIntArray& aiValues)
{
    const int iSlot = GetNumUserProperties();
    // A property needs one value per element; a list of another length or a full set of slots is
    // refused without an assertion.
    if (aiValues.GetNumItems() != GetNumElements() || iSlot >= KR_NUM_ELEMENT_USER_PROPERTIES)
        return false;
    m_paiUserProperties[iSlot] = new KRIntArray(aiValues);
    IncreaseVersion();
    return true;
}

// Sets how many property arrays exist and resets them all: properties that are kept also lose
// their values and start again at 0.
void KRDataFEMElements::SetNumUserProperties(int iNumProperties)
{
    ZVL_ASSERT_RETURN((iNumProperties >= 0) && (iNumProperties <= KR_NUM_ELEMENT_USER_PROPERTIES), );
    const int iNumElements = GetNumElements();
    for (int p = 0; p < KR_NUM_ELEMENT_USER_PROPERTIES; ++p)
    {
        if (p >= iNumProperties)
        {
            delete m_paiUserProperties[p];
            m_paiUserProperties[p] = nullptr;
            continue;
        }
        if (!m_paiUserProperties[p])
            m_paiUserProperties[p] = new KRIntArray;
        if (iNumElements == 0)
        {
            // With no elements the array object remains as an empty one, and AddElement then
            // appends an entry to it for each new element.
            m_paiUserProperties[p]->Free();
        }
        else
        {
            m_paiUserProperties[p]->Alloc(iNumElements, -1, true);
            m_paiUserProperties[p]->SetAllItems(0);
        }
    }
}

KRIntArray* KRDataFEMElements::GetUserPropertiesArray(int iProperty)
{
    ZVL_ASSERT_RETURN((iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES), nullptr);
    return m_paiUserProperties[iProperty];
}

const KRIntArray* KRDataFEMElements::GetUserPropertiesArray(int iProperty) const
{
    ZVL_ASSERT_RETURN((iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES), nullptr);
    return m_paiUserProperties[iProperty];
}

int* KRDataFEMElements::GetUserPropertiesPtr(int iProperty)
{
    KRIntArray* paiValues = GetUserPropertiesArray(iProperty);
    return paiValues ? paiValues->GetDataPtr() : nullptr;
}

const int* KRDataFEMElements::GetUserPropertiesPtr(int iProperty) const
{
    const KRIntArray* paiValues = GetUserPropertiesArray(iProperty);
    return paiValues ? paiValues->GetDataPtr() : nullptr;
}

int KRDataFEMElements::GetUserProperty(int iProperty, int iIndex) const
{
    ZVL_ASSERT_RETURN((iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES), 0);
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), 0);
    // A property that does not exist is a caller error and asserts, whereas a missing entry in a
    // shorter array is read as 0.
    ZVL_ASSERT_RETURN(m_paiUserProperties[iProperty], 0);
    const KRIntArray* paiValues = m_paiUserProperties[iProperty];
    return iIndex < paiValues->GetNumItems() ? paiValues->Get(iIndex) : 0;
}

bool KRDataFEMElements::GetUserPropertyByID(int iProperty, int iElementID, int* piValue) const
{
    ZVL_ASSERT_RETURN((iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES), false);
    ZVL_ASSERT_RETURN(iElementID >= 0, false);
    ZVL_ASSERT_RETURN(piValue, false);
    ZVL_ASSERT_RETURN(m_paiUserProperties[iProperty], false);
    const int iIndex = Find(iElementID);
    // An unknown id and an entry missing from a shorter array both give false and leave the output
    // untouched.
    if (iIndex < 0 || iIndex >= m_paiUserProperties[iProperty]->GetNumItems())
        return false;
    *piValue = m_paiUserProperties[iProperty]->Get(iIndex);
    return true;
}

void KRDataFEMElements::SetUserProperty(int iProperty, int iIndex, int iValue)
{
    ZVL_ASSERT_RETURN((iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES), );
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), );
    ZVL_ASSERT_RETURN(m_paiUserProperties[iProperty], );
    EnsurePerElementArray(m_paiUserProperties[iProperty], 0)->Set(iIndex, iValue);
}

bool KRDataFEMElements::SetUserPropertyByID(int iProperty, int iElementID, int iValue)
{
    ZVL_ASSERT_RETURN((iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES), false);
    ZVL_ASSERT_RETURN(iElementID >= 0, false);
    const int iIndex = Find(iElementID);
    // An unknown id is an ordinary outcome and returns quietly; the assertion on the property
    // comes only for an element that was found.
    if (iIndex < 0)
        return false;
    ZVL_ASSERT_RETURN(m_paiUserProperties[iProperty], false);
    EnsurePerElementArray(m_paiUserProperties[iProperty], 0)->Set(iIndex, iValue);
    return true;
}

// ---------------------------------------------------------------------------
// Beam expansion manager

void KRDataFEMElements::SetExpansionManager(KRElementExpansionManager* pManager)
{
    // Handing the held manager in again must not delete it.
    if (pManager != m_pExpansionManager)
        delete m_pExpansionManager;
    // The block owns the manager from here on and deletes it in its destructor.
    m_pExpansionManager = pManager;
}

// Hands the ownership to the caller. Clearing the member keeps the destructor from deleting the
// manager as well.
KRElementExpansionManager* KRDataFEMElements::StealExpansionManager()
{
    KRElementExpansionManager* pManager = m_pExpansionManager;
    m_pExpansionManager = nullptr;
    return pManager;
}

// ---------------------------------------------------------------------------
// Polyhedra

void KRDataFEMElements::SetNumPolyhedrons(int iNumPolyhedrons)
{
    ZVL_ASSERT_RETURN(iNumPolyhedrons >= 0, );
    const size_t uiNum = static_cast<size_t>(iNumPolyhedrons);
    // Sets every element back to no polyhedron, so this call has to come before the element
    // indices are assigned.
    m_elementPolyhedronIndexArray.assign(static_cast<size_t>(GetNumElements()), -1);
    // Only arrays with one entry per polyhedron are sized here. The lists of face node counts and
    // face local nodes run over all faces and arrive whole through their setters;
    // ComputeDerivedPolyhedronData then fills the starts.
    m_polyhedronFaceCounts.resize(uiNum, 0);
    m_polyhedronFaceLocalNodesStart.resize(uiNum, 0);
    m_polyhedronFaceNodeCountsStart.resize(uiNum, 0);
    m_polyhedronEdgeCounts.resize(uiNum, 0);
    m_polyhedronEdgeLocalNodesStart.resize(uiNum, 0);
    IncreaseVersion();
}

void KRDataFEMElements::SetElementPolyhedronIndices(const std::vector<int>& polyhedronIndices)
{
    // One entry per element is required, with a negative value for elements that are not
    // polyhedra. The values are not checked here.
    ZVL_ASSERT_RETURN(static_cast<KRint>(polyhedronIndices.size()) == GetNumElements(), );
    m_elementPolyhedronIndexArray = polyhedronIndices;
    IncreaseVersion();
}

void KRDataFEMElements::SetElementPolyhedronIndex(int iElementIndex, int iPolyhedronIndex)
{
    ZVL_ASSERT_RETURN(iElementIndex >= 0 && iElementIndex < GetNumElements(), );
    ZVL_ASSERT_RETURN(iPolyhedronIndex >= 0 && iPolyhedronIndex < GetNumPolyhedrons(), );
    // The index array may be empty or shorter than the element count; the elements in between get
    // -1 before the entry is written.
    SyncCount(m_elementPolyhedronIndexArray, GetNumElements(), -1);
    m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)] = iPolyhedronIndex;
    IncreaseVersion();
}

int KRDataFEMElements::GetPolyhedronIndexFromElementIndex(int iElementIndex) const
{
    ZVL_ASSERT_RETURN(iElementIndex >= 0 && iElementIndex < GetNumElements(), -1);
    return static_cast<size_t>(iElementIndex) < m_elementPolyhedronIndexArray.size()
                   ? m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)]
                   : -1;
}

// The list replaces the one sized by SetNumPolyhedrons and needs the same length, which
// ComputeDerivedPolyhedronData checks against the start arrays.
void KRDataFEMElements::SetPolyhedronFaceCounts(const std::vector<unsigned char>& faceCounts)
{
    m_polyhedronFaceCounts = faceCounts;
    IncreaseVersion();
}

void KRDataFEMElements::SetPolyhedronFaceLocalNodes(const std::vector<unsigned char>& faceLocalNodes)
{
    m_polyhedronFaceLocalNodes = faceLocalNodes;
    IncreaseVersion();
}

void KRDataFEMElements::SetPolyhedronFaceNodeCounts(const std::vector<unsigned char>& faceNodeCounts)
{
    m_polyhedronFaceNodeCounts = faceNodeCounts;
    IncreaseVersion();
}

// Finds where the local nodes of one face begin and how many there are. The starts give the first
// face of the polyhedron, and the node counts of the faces before the wanted one are added up.
// With local start 20 and face counts 4, 3, 3, face 2 begins at 27 and has 3 nodes. On false the
// outputs are not written.
bool KRDataFEMElements::PolyhedronFace(int iPoly, int iFace, int* piLocalStart, int* piNumNodes) const
{
    if (iPoly < 0 || iPoly >= GetNumPolyhedrons() || iFace < 0)
        return false;
    const size_t p = static_cast<size_t>(iPoly);
    if (iFace >= m_polyhedronFaceCounts[p] || p >= m_polyhedronFaceNodeCountsStart.size() ||
        p >= m_polyhedronFaceLocalNodesStart.size())
        return false;
    // Held in long long so that adding the face number cannot overflow before it is compared with
    // the list size.
    const long long iFirstFace = m_polyhedronFaceNodeCountsStart[p];
    if (iFirstFace < 0 || iFirstFace + iFace >= static_cast<long long>(m_polyhedronFaceNodeCounts.size()))
        return false;
    long long iLocal = m_polyhedronFaceLocalNodesStart[p];
    if (iLocal < 0)
        return false;
    const unsigned char* pubCounts = m_polyhedronFaceNodeCounts.data() + iFirstFace;
    for (int f = 0; f < iFace; ++f)
        iLocal += pubCounts[f];
    const int iNumNodes = pubCounts[iFace];
    // The last local node of the face must also lie inside the list, not just the first.
    if (iLocal + iNumNodes > static_cast<long long>(m_polyhedronFaceLocalNodes.size()))
        return false;
    *piLocalStart = static_cast<int>(iLocal);
    *piNumNodes = iNumNodes;
    return true;
}

const unsigned char* KRDataFEMElements::GetPolyhedronFaceLocalNodes(int iElementIndex, unsigned char ubFace,
                                                                    unsigned char* pubNumNodes) const
{
    // Cleared first, so that a null result comes with a node count of 0.
    if (pubNumNodes)
        *pubNumNodes = 0;
    const int iPolyIdx = GetPolyhedronIndexFromElementIndex(iElementIndex);
    ZVL_ASSERT_RETURN(iPolyIdx >= 0, nullptr);
    int iStart = 0;
    int iNumElementNodes = 0;
    int iLocalStart = 0;
    int iNumNodes = 0;
    if (!ElementRange(iElementIndex, &iStart, &iNumElementNodes) ||
        !PolyhedronFace(iPolyIdx, ubFace, &iLocalStart, &iNumNodes))
        return nullptr;
    const unsigned char* pubLocal = m_polyhedronFaceLocalNodes.data() + iLocalStart;
    // Every local index is checked against the node count of the element, so the caller can use
    // the returned bytes directly as positions within its nodes.
    for (int i = 0; i < iNumNodes; ++i)
        if (pubLocal[i] >= iNumElementNodes)
            return nullptr;
    if (pubNumNodes)
        *pubNumNodes = static_cast<unsigned char>(iNumNodes);
    // Points into the stored list, so it holds only until that list is replaced or cleared.
    return pubLocal;
}

// Derives the start arrays, the edges and the edge counts from the face lists. It must run after
// the face lists, the element indices and the connectivity are set, since edges are chosen by
// comparing node numbers.
bool KRDataFEMElements::ComputeDerivedPolyhedronData()
{
    // If one of these lists is empty there is nothing to derive, which counts as success.
    if (m_elementPolyhedronIndexArray.empty() || m_polyhedronFaceCounts.empty() || m_polyhedronFaceLocalNodes.empty() ||
        m_polyhedronFaceNodeCounts.empty() || m_polyhedronEdgeCounts.empty())
        return true;
    ZVL_ASSERT_RETURN(m_polyhedronFaceCounts.size() == m_polyhedronFaceNodeCountsStart.size(), false);
    ZVL_ASSERT_RETURN(m_polyhedronFaceCounts.size() == m_polyhedronFaceLocalNodesStart.size(), false);
    ZVL_ASSERT_RETURN(m_polyhedronEdgeCounts.size() == m_polyhedronEdgeLocalNodesStart.size(), false);
    ZVL_ASSERT_RETURN(m_elementPolyhedronIndexArray.size() == static_cast<size_t>(GetNumElements()), false);
    ZVL_ASSERT_RETURN(m_polyhedronEdgeCounts.size() == m_polyhedronFaceCounts.size(), false);
    ZVL_ASSERT_RETURN(m_polyhedronFaceLocalNodes.size() < static_cast<size_t>(INT_MAX) &&
                              m_polyhedronFaceNodeCounts.size() < static_cast<size_t>(INT_MAX),
                      false);

    m_polyhedronEdgeLocalNodes.clear();
    // Just a first estimate to save reallocations; the list grows further when needed.
    m_polyhedronEdgeLocalNodes.reserve(10 * m_polyhedronFaceCounts.size());
    // Both positions run on across all polyhedra, so the face lists must be in the order of the
    // elements and not in the order of the polyhedron indices.
    size_t uiFace = 0;
    size_t uiLocal = 0;
    const int iNumElements = GetNumElements();
    const int* piConnectivity = m_aiElementNodes.GetDataPtr();
    for (int e = 0; e < iNumElements; ++e)
    {
        const int iPoly = m_elementPolyhedronIndexArray[static_cast<size_t>(e)];
        if (iPoly < 0)
            continue;
        ZVL_ASSERT(iPoly < GetNumPolyhedrons());
        if (iPoly >= GetNumPolyhedrons())
            continue;
        int iStart = 0;
        int iNumNodes = 0;
        const int* piNodes = ElementRange(e, &iStart, &iNumNodes) ? piConnectivity + iStart : nullptr;
        ZVL_ASSERT(piNodes);
        if (!piNodes)
            continue;
        const size_t p = static_cast<size_t>(iPoly);
        const size_t uiEdgeStart = m_polyhedronEdgeLocalNodes.size();
        // The running positions at this moment are where the data of this polyhedron begins. The
        // edge start counts single entries, two per edge.
        m_polyhedronFaceNodeCountsStart[p] = static_cast<int>(uiFace);
        m_polyhedronFaceLocalNodesStart[p] = static_cast<int>(uiLocal);
        m_polyhedronEdgeLocalNodesStart[p] = static_cast<int>(uiEdgeStart);
        for (int f = 0; f < m_polyhedronFaceCounts[p] && uiFace < m_polyhedronFaceNodeCounts.size(); ++f)
        {
            const size_t m = m_polyhedronFaceNodeCounts[uiFace];
            // A face that would run past the list ends this polyhedron, and neither position moves
            // on for it.
            if (uiLocal + m > m_polyhedronFaceLocalNodes.size())
                break;
            const unsigned char* pubFace = m_polyhedronFaceLocalNodes.data() + uiLocal;
            for (size_t i = 0; i < m; ++i)
            {
                const unsigned char a = pubFace[i];
                // The last node is paired with the first, which closes the outline: three nodes
                // give the pairs 0-1, 1-2 and 2-0.
                const unsigned char b = pubFace[i + 1 < m ? i + 1 : 0];
                // Each edge of a closed, outward polyhedron is walked once in
                // each direction: keep the direction of rising node index.
                if (a < iNumNodes && b < iNumNodes && piNodes[a] < piNodes[b])
                {
                    // Stored as local indices. For a face with the nodes 7, 3, 9 only the step
                    // from 3 to 9 is kept; 7 to 3 and 9 to 7 fall, and the neighbouring faces,
                    // walking those edges the other way, supply them.
                    m_polyhedronEdgeLocalNodes.push_back(a);
                    m_polyhedronEdgeLocalNodes.push_back(b);
                }
            }
            // Both positions advance only after the whole face has been read, so the next face
            // begins right behind it.
            uiLocal += m;
            ++uiFace;
        }
        // Edge counts are bytes: more than 255 edges are counted as 255.
        const size_t uiNumEdges = (m_polyhedronEdgeLocalNodes.size() - uiEdgeStart) / 2;
        m_polyhedronEdgeCounts[p] = static_cast<unsigned char>(std::min<size_t>(uiNumEdges, 255));
    }
    m_polyhedronEdgeLocalNodes.shrink_to_fit();
    return true;
}
