// Indexed face set storage, appending, editing and derived arrays.
//
// Strategy: all node indices live in one contiguous int array and each
// polygon costs an int start and a byte count (nothing at all for a set of
// one fixed type), so a set of millions of polygons is a handful of
// allocations. Bulk producers count first, Allocate once and then append
// without growth per polygon; the growing appends serve incremental producers
// and grow geometrically.
//
// Sets are also installed whole from file data (SetConnects, SetPolygonStart,
// ComputeNumPolygonVertices), so starts and counts cannot be trusted: every
// read of a polygon's node indices goes through GetPolygonExtent, which
// checks the polygon against the node-index array, and the loops over many
// polygons report a bad polygon once and skip it instead of reporting per
// polygon.

#include "Foundation/KROIFS.h"

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROPolygon.h"
#include "Foundation/KROString.h"
#include "zvlAssert.h"

#include <climits>
#include <cstring>
#include <memory>

namespace {

// The condition a readable polygon meets; reported where one is not.
const char* const kPolygonInside = "polygon inside m_aiConnects";

// Removes the entries of polygons iFirst .. iFirst + iNum - 1 from a
// per-polygon array, as far as the array reaches.
template <class ArrayT>
void DeletePolygonEntries(ArrayT* pArray, int iFirst, int iNum)
{
    // The per-polygon arrays are optional and may be shorter than the polygon count, so a missing
    // array or one that ends before the range is left alone.
    if (!pArray || pArray->GetNumItems() <= iFirst)
        return;
    // Clamps the range to the entries present: deleting 3 entries from index 3 of a 5-entry array
    // removes 2.
    const int iAvailable = pArray->GetNumItems() - iFirst;
    pArray->Delete(iFirst, iNum < iAvailable ? iNum : iAvailable);
}

// Widens the box by the nodes at the given indices; indices outside the
// nodes are skipped and clear *pbAllInside.
bool AddNodesToBox(const KRNodes& nodes, const int* piIndices, int iNumIndices, KRBox* pBox, bool* pbAllInside)
{
    const KRVector* pPositions = nodes.GetNodePtr();
    const unsigned int uiNumNodes = static_cast<unsigned int>(nodes.GetNumNodes());
    bool bChanged = false;
    for (int k = 0; k < iNumIndices; ++k)
    {
        // As unsigned, a negative index becomes a huge number, so the single comparison below
        // rejects both ends: -1 turns into 4294967295.
        const unsigned int uiNode = static_cast<unsigned int>(piIndices[k]);
        // Add stands on the left of the or, so it runs for every valid node; with bChanged first,
        // the short circuit would stop widening the box after the first change.
        if (uiNode < uiNumNodes)
            bChanged = pBox->Add(pPositions[uiNode]) || bChanged;
        else
            *pbAllInside = false;
    }
    return bChanged;
}

} // namespace

KRIFS::KRIFS()
    : m_iNumPolygons(0),
      m_polygonType(KR_POLYTYPE_UNKNOWN),
      m_paiPolygonStart(nullptr),
      m_paubNumVerticesInPolygon(nullptr),
      m_paiSourceIndices(nullptr),
      m_paubSourceSubIndices(nullptr),
      m_paubSourceFlags(nullptr)
{
}

// Delegates to the default constructor first, because Copy deletes the optional arrays and needs
// their pointers to be null by then.
KRIFS::KRIFS(const KRIFS& other) : KRIFS()
{
    Copy(other);
}

KRIFS::~KRIFS()
{
    DeleteOptionalArrays();
}

// The pointers are nulled as well as deleted, since Copy and Free go on using the object and null
// means that the array is not in use.
void KRIFS::DeleteOptionalArrays()
{
    delete m_paiPolygonStart;
    delete m_paubNumVerticesInPolygon;
    delete m_paiSourceIndices;
    delete m_paubSourceSubIndices;
    delete m_paubSourceFlags;
    m_paiPolygonStart = nullptr;
    m_paubNumVerticesInPolygon = nullptr;
    m_paiSourceIndices = nullptr;
    m_paubSourceSubIndices = nullptr;
    m_paubSourceFlags = nullptr;
}

// Makes deep copies, so the two sets share no arrays. Vertex counts are taken over only along with
// starts, and source sub-indices only along with source indices.
bool KRIFS::Copy(const KRIFS& other)
{
    // Without this test a self-copy would delete the optional arrays before reading them.
    if (&other == this)
        return true;
    DeleteOptionalArrays();
    m_aiConnects = other.m_aiConnects;
    if (other.m_paiPolygonStart)
    {
        m_paiPolygonStart = new KRIntArray(*other.m_paiPolygonStart);
        if (other.m_paubNumVerticesInPolygon)
            m_paubNumVerticesInPolygon = new KRUbyteArray(*other.m_paubNumVerticesInPolygon);
    }
    if (other.m_paiSourceIndices)
    {
        m_paiSourceIndices = new KRIntArray(*other.m_paiSourceIndices);
        if (other.m_paubSourceSubIndices)
            m_paubSourceSubIndices = new KRUbyteArray(*other.m_paubSourceSubIndices);
    }
    if (other.m_paubSourceFlags)
        m_paubSourceFlags = new KRUbyteArray(*other.m_paubSourceFlags);
    m_iNumPolygons = other.m_iNumPolygons;
    m_polygonType = other.m_polygonType;
    return true;
}

// Prepares a fill by the appending methods that do not grow: AddPolygon, AddElementPolygon and
// AddPolygonFilterCollapsed refuse what does not fit the room requested here. The polygon type is
// left as it is. With bNoPolygonArrays the polygons must all have one vertex count, which
// FitsFixedLayout enforces.
bool KRIFS::Allocate(int iNumPolygons, int iNumConnects, bool bWithSourceIndices, int iNumSourceFlags,
                     bool bWithSourceSubIndices, bool bNoPolygonArrays, bool bSetNumPolygons)
{
    ZVL_ASSERT_RETURN(iNumPolygons > 0, false);
    ZVL_ASSERT_RETURN(iNumConnects > 0, false);
    ZVL_ASSERT_RETURN(!bWithSourceSubIndices || bWithSourceIndices, false);

    // Appending counts up from 0. Presetting the full number is for a caller that fills the arrays
    // itself; appending after that would count on top of it.
    m_iNumPolygons = bSetNumPolygons ? iNumPolygons : 0;
    if (bNoPolygonArrays)
    {
        delete m_paiPolygonStart;
        delete m_paubNumVerticesInPolygon;
        m_paiPolygonStart = nullptr;
        m_paubNumVerticesInPolygon = nullptr;
    }
    else
    {
        if (!m_paiPolygonStart)
            m_paiPolygonStart = new KRIntArray;
        if (!m_paubNumVerticesInPolygon)
            m_paubNumVerticesInPolygon = new KRUbyteArray;
        m_paiPolygonStart->Alloc(iNumPolygons, -1, false);
        m_paubNumVerticesInPolygon->Alloc(iNumPolygons, -1, false);
    }

    if (bWithSourceIndices)
    {
        if (!m_paiSourceIndices)
            m_paiSourceIndices = new KRIntArray;
        m_paiSourceIndices->Alloc(iNumPolygons, -1, false);
    }
    else
    {
        delete m_paiSourceIndices;
        m_paiSourceIndices = nullptr;
    }
    // The sub-indices exist exactly when asked for: a kept array would hold
    // the previous fill's entries ahead of the new polygons' ones.
    delete m_paubSourceSubIndices;
    m_paubSourceSubIndices = nullptr;
    if (bWithSourceSubIndices)
    {
        m_paubSourceSubIndices = new KRUbyteArray;
        m_paubSourceSubIndices->Alloc(iNumPolygons, -1, false);
    }

    m_aiConnects.Alloc(iNumConnects, -1, false);

    // Flags have a length of their own, unrelated to the polygon count. A request for 0 flags
    // leaves an existing flag array in place, while a positive one replaces it with zeroed flags.
    if (iNumSourceFlags > 0)
    {
        delete m_paubSourceFlags;
        m_paubSourceFlags = new KRUbyteArray;
        m_paubSourceFlags->Alloc(iNumSourceFlags, -1, true);
        m_paubSourceFlags->SetAllItems(0);
    }
    return true;
}

// iNumPolygons is the new total, not the number to add, and may not be below the present count.
// Only the per-polygon arrays get room; the node-index array is not touched, so its own room still
// limits the appends that do not grow.
bool KRIFS::ReallocGrow(int iNumPolygons)
{
    ZVL_ASSERT_RETURN(iNumPolygons > 0, false);
    ZVL_ASSERT_RETURN(iNumPolygons >= m_iNumPolygons, false);
    if (iNumPolygons == m_iNumPolygons)
        return true;
    // Room alone would leave the polygons of a fixed-type set without
    // entries: they get theirs first.
    if (!EnsurePolygonArrays())
        return false;
    m_paiPolygonStart->Realloc(iNumPolygons, -1, false);
    m_paubNumVerticesInPolygon->Realloc(iNumPolygons, -1, false);
    if (m_paiSourceIndices)
        m_paiSourceIndices->Realloc(iNumPolygons, -1, false);
    if (m_paubSourceSubIndices)
        m_paubSourceSubIndices->Realloc(iNumPolygons, -1, false);
    return true;
}

// Drops the node indices and all optional arrays, source flags included. The polygon type stays as
// it was.
void KRIFS::Free()
{
    m_aiConnects.Free();
    DeleteOptionalArrays();
    m_iNumPolygons = 0;
}

// The enum values from points to quads double as the vertex count per polygon, so the type can be
// returned directly. Zero tells callers that the type describes no layout and that starts or
// counts are needed.
int KRIFS::GetFixedVertexCount() const
{
    return (m_polygonType >= KR_POLYTYPE_POINTS && m_polygonType <= KR_POLYTYPE_QUADS) ? m_polygonType : 0;
}

// When this returns true, both starts and counts exist, which AddGrowPolygonEntries relies on when
// it dereferences them. Whichever array is missing is derived from the other; with neither, both
// come from the fixed type.
bool KRIFS::EnsurePolygonArrays()
{
    if (m_paiPolygonStart && m_paubNumVerticesInPolygon)
        return true;
    if (m_paiPolygonStart)
    {
        if (m_iNumPolygons > 0 && !ComputeNumPolygonVertices())
            return false;
        // With no polygons the computation above is skipped, so the empty count array has to be
        // created here.
        if (!m_paubNumVerticesInPolygon)
            m_paubNumVerticesInPolygon = new KRUbyteArray;
        return true;
    }
    if (m_paubNumVerticesInPolygon)
        return ComputePolygonStart();

    // Neither array: the fixed type is the layout of the polygons there are.
    const int iNumVerts = GetFixedVertexCount();
    if (m_iNumPolygons > 0)
    {
        ZVL_ASSERT_RETURN(m_polygonType != KR_POLYTYPE_MIXED, false);
        if (!iNumVerts)
        {
            ZVL_FAIL_MSG("Unhandled polygon type");
            return false;
        }
        // The product is taken in 64 bits so that it cannot wrap. The layout implied by the type
        // must fit into the node indices present before it is written down as explicit starts.
        ZVL_ASSERT_RETURN(static_cast<long long>(m_iNumPolygons) * iNumVerts <= GetNumConnects(), false);
    }
    m_paiPolygonStart = new KRIntArray;
    m_paubNumVerticesInPolygon = new KRUbyteArray;
    if (m_iNumPolygons > 0)
    {
        m_paiPolygonStart->Alloc(m_iNumPolygons, -1, true);
        m_paubNumVerticesInPolygon->Alloc(m_iNumPolygons, -1, true);
        int* piStart = m_paiPolygonStart->GetDataPtr();
        // With 3 vertices per polygon the starts become 0, 3, 6 and so on. The check above bounds
        // these products by the int number of node indices.
        for (int i = 0; i < m_iNumPolygons; ++i)
            piStart[i] = i * iNumVerts;
        m_paubNumVerticesInPolygon->SetAllItems(static_cast<unsigned char>(iNumVerts));
    }
    return true;
}

// Checks every per-polygon array in use before any of them is written, so a refused polygon cannot
// leave one array longer than the others. The loop goes on after a full array so that each one is
// reported.
bool KRIFS::HasPolygonRoom() const
{
    const KRArray* apArrays[] = {m_paiPolygonStart, m_paubNumVerticesInPolygon, m_paiSourceIndices,
                                 m_paubSourceSubIndices};
    bool bRoom = true;
    for (const KRArray* pArray : apArrays)
    {
        if (pArray && pArray->GetNumItems() >= pArray->GetNumAllocated())
        {
            ZVL_ASSERT_AS(false, "m_iNumItems < m_iNumAllocated");
            bRoom = false;
        }
    }
    return bRoom;
}

// Without starts and counts, polygons can only be told apart by a common vertex count. The first
// polygon sets it and the later ones must match: after a first polygon of 3 vertices, one of 4 is
// refused. Call it last among the checks, because it may change m_polygonType.
bool KRIFS::FitsFixedLayout(int iNumVertices)
{
    if (m_paiPolygonStart || m_paubNumVerticesInPolygon)
        return true;
    // A first polygon with more vertices than a quad leaves the type unchanged, so the comparison
    // below refuses it.
    if (m_iNumPolygons == 0 && iNumVertices >= KR_POLYTYPE_POINTS && iNumVertices <= KR_POLYTYPE_QUADS)
        m_polygonType = static_cast<KRPolygonType>(iNumVertices);
    ZVL_ASSERT_RETURN(iNumVertices == m_polygonType, false);
    return true;
}

// Final step of the appends that do not grow. The caller has already written the node indices just
// behind the used ones and has checked the room in every array; raising the item count here makes
// them part of the set. Nothing in this step can refuse, so do all validation before calling it.
void KRIFS::CommitPolygon(int iNumVertices, int iSourceIndex, unsigned char ubSourceSubIndex)
{
    // Read before the item count is raised: the old end of the node indices is the start of the
    // new polygon.
    const int iStart = GetNumConnects();
    if (m_paiPolygonStart)
        m_paiPolygonStart->Add(iStart);
    if (m_paubNumVerticesInPolygon)
        m_paubNumVerticesInPolygon->Add(static_cast<unsigned char>(iNumVertices));
    // Any negative source index is stored as -1, the same value GetSourceIndex gives for a set
    // without source indices.
    if (m_paiSourceIndices)
        m_paiSourceIndices->Add(iSourceIndex >= 0 ? iSourceIndex : -1);
    if (m_paubSourceSubIndices)
        m_paubSourceSubIndices->Add(ubSourceSubIndex);
    m_aiConnects.SetNumItems(iStart + iNumVertices);
    ++m_iNumPolygons;
}

// Appends into room made beforehand and refuses instead of growing; AddGrowPolygon is the growing
// form.
bool KRIFS::AddPolygon(const int* piConnects, unsigned char iNumVerticesInPolygon, int iSourceIndex)
{
    ZVL_ASSERT_RETURN(piConnects, false);
    ZVL_ASSERT_RETURN(iNumVerticesInPolygon > 0, false);
    ZVL_ASSERT_RETURN(m_aiConnects.GetNumAllocated() >= GetNumConnects() + iNumVerticesInPolygon, false);
    if (!HasPolygonRoom() || !FitsFixedLayout(iNumVerticesInPolygon))
        return false;
    // memmove: the indices may come from this set's own buffer.
    std::memmove(m_aiConnects.GetDataPtr() + GetNumConnects(), piConnects, sizeof(int) * iNumVerticesInPolygon);
    // 255 stands for no sub-index, matching what GetSourceSubIndex returns when there is no such
    // array.
    CommitPolygon(iNumVerticesInPolygon, iSourceIndex, 255);
    return true;
}

// Picks the polygon's nodes out of an element's node list: piVertices holds positions in piNodes,
// not node indices. Nodes 10, 20, 30, 40 with vertices 0, 2, 3 give the polygon 10, 30, 40. The
// caller must make sure that each position lies inside piNodes, whose length is not passed.
bool KRIFS::AddElementPolygon(const int* piNodes, const unsigned char* piVertices, unsigned char iNumVerticesInPolygon,
                              int iSourceIndex, unsigned char ubSourceSubIndex)
{
    ZVL_ASSERT_RETURN(piNodes, false);
    ZVL_ASSERT_RETURN(piVertices, false);
    ZVL_ASSERT_RETURN(iNumVerticesInPolygon > 0, false);
    ZVL_ASSERT_RETURN(m_aiConnects.GetNumAllocated() >= GetNumConnects() + iNumVerticesInPolygon, false);
    if (!HasPolygonRoom() || !FitsFixedLayout(iNumVerticesInPolygon))
        return false;
    int* piDst = m_aiConnects.GetDataPtr() + GetNumConnects();
    for (int k = 0; k < iNumVerticesInPolygon; ++k)
        piDst[k] = piNodes[piVertices[k]];
    CommitPolygon(iNumVerticesInPolygon, iSourceIndex, ubSourceSubIndex);
    return true;
}

// False does not only mean an error: a polygon dropped because it collapsed gives the same result,
// without a report from this method. Callers that count polygons should therefore use the set's
// own count.
bool KRIFS::AddPolygonFilterCollapsed(bool bRemoveRepeatedVertices, bool bKeepCollapsedToLine, const int* piConnects,
                                      unsigned char ubNumVerticesInPolygon, int iSourceIndex)
{
    ZVL_ASSERT_RETURN(piConnects, false);
    ZVL_ASSERT_RETURN(ubNumVerticesInPolygon > 0, false);
    // The room must hold the polygon before cleaning, even if fewer vertices are kept in the end.
    ZVL_ASSERT_RETURN(m_aiConnects.GetNumAllocated() >= GetNumConnects() + ubNumVerticesInPolygon, false);
    // Cleaned straight into the free room after the used indices: nothing
    // there is observable until the polygon is committed.
    int* piDst = m_aiConnects.GetDataPtr() + GetNumConnects();
    const int iNumKept = KRCleanCollapsedPolygon(piConnects, ubNumVerticesInPolygon, bRemoveRepeatedVertices, piDst);
    if (iNumKept < 2)
        return false;
    // Only a polygon that shrank to a line is dropped here; input that already had two vertices
    // passes.
    if (iNumKept == 2 && ubNumVerticesInPolygon >= 3 && !bKeepCollapsedToLine)
        return false;
    // Tested only now because the number of vertices kept, not the number passed in, decides
    // whether the polygon fits a fixed layout.
    if (!HasPolygonRoom() || !FitsFixedLayout(iNumKept))
        return false;
    CommitPolygon(iNumKept, iSourceIndex, 255);
    return true;
}

// Growing counterpart of CommitPolygon for the per-polygon arrays. It expects EnsurePolygonArrays
// to have succeeded and the node indices to be appended already, which is why the start is passed
// in rather than read from the array's end.
void KRIFS::AddGrowPolygonEntries(int iStart, int iNumVertices, int iSourceIndex)
{
    m_paiPolygonStart->AddGrow(iStart);
    m_paubNumVerticesInPolygon->AddGrow(static_cast<unsigned char>(iNumVertices));
    if (m_paiSourceIndices)
        m_paiSourceIndices->AddGrow(iSourceIndex >= 0 ? iSourceIndex : -1);
    if (m_paubSourceSubIndices)
        m_paubSourceSubIndices->AddGrow(255);
    ++m_iNumPolygons;
}

bool KRIFS::AddGrowPolygon(const int* piConnects, unsigned char iNumVerticesInPolygon, int iSourceIndex)
{
    ZVL_ASSERT_RETURN(piConnects, false);
    ZVL_ASSERT_RETURN(iNumVerticesInPolygon > 0, false);
    // Must come before the node indices are appended, because missing starts or counts are derived
    // from the polygons and indices present at this moment. Afterwards the set can take any vertex
    // count up to 255.
    if (!EnsurePolygonArrays())
        return false;
    // Kept so that the growth can be verified: the entries are added only if the item count rose
    // by exactly the new vertices.
    const int iStart = GetNumConnects();
    m_aiConnects.AddGrow(piConnects, iNumVerticesInPolygon);
    if (GetNumConnects() != iStart + iNumVerticesInPolygon)
        return false;   // a borrowed node-index buffer cannot grow
    AddGrowPolygonEntries(iStart, iNumVerticesInPolygon, iSourceIndex);
    return true;
}

int KRIFS::AddPolygon(const KRPolygon& polygon)
{
    return AddPolygons(&polygon, 1);
}

// Returns the set's total number of polygons, not the number added, and on refused input the
// unchanged total. Polygons without connects or with more than 255 vertices are skipped, so
// compare the totals before and after to see what was taken.
int KRIFS::AddPolygons(const KRPolygon* pPolygons, int iNumPolygons)
{
    ZVL_ASSERT_RETURN(pPolygons && (iNumPolygons > 0), m_iNumPolygons);
    if (!EnsurePolygonArrays())
        return m_iNumPolygons;
    // Only the first polygon decides whether a set without source indices gets them. If it has no
    // source, the source indices of the others in this call are not stored.
    if (!m_paiSourceIndices && pPolygons[0].GetSourceIndex() >= 0)
    {
        // The polygons already in the set have no source.
        m_paiSourceIndices = new KRIntArray;
        for (int i = 0; i < m_iNumPolygons; ++i)
            m_paiSourceIndices->AddGrow(-1);
    }
    for (int i = 0; i < iNumPolygons; ++i)
    {
        const KRIntArray* paiConnects = pPolygons[i].GetConnects();
        ZVL_ASSERT(pPolygons[i].GetConnects());
        if (!paiConnects)
            continue;
        const int iNumVerts = paiConnects->GetNumItems();
        ZVL_ASSERT(iNumVerts <= 255);
        // Vertex counts are stored in one byte, so a larger count would wrap: 256 would be stored
        // as 0.
        if (iNumVerts > 255)
            continue;
        const int iStart = GetNumConnects();
        // A polygon without vertices still gets its entries; it only has no node indices to
        // append.
        if (iNumVerts > 0)
        {
            m_aiConnects.AddGrow(paiConnects->GetDataPtr(), iNumVerts);
            // A buffer that could not grow for this polygon ends the loop; the polygons appended
            // before it stay in the set.
            if (GetNumConnects() != iStart + iNumVerts)
                break;
        }
        AddGrowPolygonEntries(iStart, iNumVerts, pPolygons[i].GetSourceIndex());
        // Any count that differs from the current type makes the set mixed. That includes a set of
        // unknown type, even if all its polygons have the same count; ComputePolygonType can find
        // the common type again from the starts.
        if (iNumVerts != m_polygonType)
            m_polygonType = KR_POLYTYPE_MIXED;
    }
    return m_iNumPolygons;
}

// Replaces the node indices alone. Starts, counts, type and number of polygons stay, so the caller
// has to bring them into line with the new indices.
void KRIFS::SetConnects(const KRIntArray& aiConnects)
{
    if (&aiConnects != &m_aiConnects)
        m_aiConnects = aiConnects;
}

// Finds where a polygon's node indices lie, from starts and counts, from starts alone, or from the
// fixed type. It fails silently so that loops can report once, and leaves the outputs untouched
// when it fails. Either output pointer may be null.
bool KRIFS::GetPolygonExtent(int iPolyIndex, int* piStart, int* piNumVertices) const
{
    if (iPolyIndex < 0 || iPolyIndex >= m_iNumPolygons)
        return false;
    // Worked out in 64 bits because starts may come from a file: a start near INT_MAX plus the
    // vertex count would overflow an int and could slip past the range check below.
    long long llStart = 0;
    long long llNumVerts = 0;
    if (m_paiPolygonStart)
    {
        const int iNumStarts = m_paiPolygonStart->GetNumItems();
        if (iPolyIndex >= iNumStarts)
            return false;
        const int* piStarts = m_paiPolygonStart->GetDataPtr();
        llStart = piStarts[iPolyIndex];
        if (m_paubNumVerticesInPolygon)
        {
            if (iPolyIndex >= m_paubNumVerticesInPolygon->GetNumItems())
                return false;
            llNumVerts = m_paubNumVerticesInPolygon->GetDataPtr()[iPolyIndex];
        }
        else
        {
            // Without counts a polygon reaches to the next start, and the last one to the end of
            // the node indices. Starts 0, 3, 7 with 12 node indices give 3, 4 and 5 vertices.
            const bool bLast = iPolyIndex + 1 >= m_iNumPolygons || iPolyIndex + 1 >= iNumStarts;
            const long long llEnd = bLast ? GetNumConnects() : piStarts[iPolyIndex + 1];
            llNumVerts = llEnd - llStart;
            if (llNumVerts < 0 || llNumVerts > 255)
                return false;
        }
    }
    else
    {
        llNumVerts = GetFixedVertexCount();
        if (!llNumVerts)
            return false;
        llStart = iPolyIndex * llNumVerts;
    }
    // The end may equal the number of node indices, which admits the last polygon and also an
    // empty one placed at the very end.
    if (llStart < 0 || llStart + llNumVerts > GetNumConnects())
        return false;
    if (piStart)
        *piStart = static_cast<int>(llStart);
    if (piNumVertices)
        *piNumVertices = static_cast<int>(llNumVerts);
    return true;
}

const int* KRIFS::GetConnects(int iPolyIndex) const
{
    ZVL_ASSERT_RETURN(iPolyIndex >= 0, nullptr);
    ZVL_ASSERT_RETURN(iPolyIndex < m_iNumPolygons, nullptr);
    int iStart = 0;
    const bool bInside = GetPolygonExtent(iPolyIndex, &iStart, nullptr);
    // The report alone need not leave the method, so the result is tested again before the start
    // is used.
    ZVL_ASSERT_AS(bInside, kPolygonInside);
    if (!bInside)
        return nullptr;
    return m_aiConnects.GetDataPtr() + iStart;
}

int* KRIFS::GetConnects(int iPolyIndex)
{
    // Shares the checks of the const form. Casting const away is legitimate because this overload
    // is called on a non-const object.
    return const_cast<int*>(static_cast<const KRIFS*>(this)->GetConnects(iPolyIndex));
}

// Gives the start as stored or as implied by the type, without checking it against the node
// indices. To read the indices themselves use GetConnects or GetPolygonExtent.
int KRIFS::GetPolygonStart(int iPolyIndex) const
{
    ZVL_ASSERT_RETURN(iPolyIndex >= 0, 0);
    ZVL_ASSERT_RETURN(iPolyIndex < m_iNumPolygons, 0);
    if (m_paiPolygonStart)
        return m_paiPolygonStart->Get(iPolyIndex);
    ZVL_ASSERT_RETURN(m_polygonType != KR_POLYTYPE_MIXED, 0);
    const int iNumVerts = GetFixedVertexCount();
    if (!iNumVerts)
    {
        ZVL_FAIL_MSG("Unhandled polygon type");
        return 0;
    }
    // Multiplied in 64 bits so that the limit can be tested before the result is narrowed to int.
    const long long llStart = static_cast<long long>(iPolyIndex) * iNumVerts;
    ZVL_ASSERT_RETURN(llStart <= INT_MAX, 0);
    return static_cast<int>(llStart);
}

// Prefers stored counts, then the distance between starts, then the fixed type. A 0 can mean an
// empty polygon as well as a reported failure.
int KRIFS::GetNumPolygonVertices(int iPolyIndex) const
{
    ZVL_ASSERT_RETURN(iPolyIndex >= 0, 0);
    ZVL_ASSERT_RETURN(iPolyIndex < m_iNumPolygons, 0);
    if (m_paubNumVerticesInPolygon)
        return m_paubNumVerticesInPolygon->Get(iPolyIndex);
    if (m_paiPolygonStart)
    {
        // Starts without counts: the count is the distance to the next start.
        int iNumVerts = 0;
        const bool bInside = GetPolygonExtent(iPolyIndex, nullptr, &iNumVerts);
        ZVL_ASSERT_AS(bInside, kPolygonInside);
        return bInside ? iNumVerts : 0;
    }
    ZVL_ASSERT_RETURN(m_polygonType != KR_POLYTYPE_MIXED, 0);
    ZVL_ASSERT_RETURN(m_polygonType != KR_POLYTYPE_UNKNOWN, 0);
    const int iNumVerts = GetFixedVertexCount();
    if (!iNumVerts)
        ZVL_FAIL_MSG("Unhandled polygon type");
    return iNumVerts;
}

// Takes ownership of the array and deletes the previous one. The polygon count follows the array's
// length, so null leaves the set with 0 polygons. Vertex counts are not adjusted; install them
// with SetNumPolygonVertices or derive them with ComputeNumPolygonVertices afterwards.
void KRIFS::SetPolygonStart(KRIntArray* paiPolygonStart)
{
    ZVL_ASSERT(paiPolygonStart != m_paiPolygonStart);
    if (paiPolygonStart != m_paiPolygonStart)
    {
        delete m_paiPolygonStart;
        m_paiPolygonStart = paiPolygonStart;
    }
    m_iNumPolygons = m_paiPolygonStart ? m_paiPolygonStart->GetNumItems() : 0;
}

// Takes ownership of the array; null removes the counts. Unlike SetPolygonStart it does not change
// the number of polygons.
void KRIFS::SetNumPolygonVertices(KRUbyteArray* paubNumVertices)
{
    if (paubNumVertices != m_paubNumVerticesInPolygon)
    {
        delete m_paubNumVerticesInPolygon;
        m_paubNumVerticesInPolygon = paubNumVertices;
    }
}

// Takes ownership of the array; null removes the source indices. Passing the array already
// installed changes nothing, as deleting it would leave a dangling pointer.
void KRIFS::SetSourceIndices(KRIntArray* paiSourceIndices)
{
    if (paiSourceIndices != m_paiSourceIndices)
    {
        delete m_paiSourceIndices;
        m_paiSourceIndices = paiSourceIndices;
    }
    // Sub-indices only ever come with source indices.
    if (!m_paiSourceIndices)
    {
        delete m_paubSourceSubIndices;
        m_paubSourceSubIndices = nullptr;
    }
}

int KRIFS::GetSourceIndex(int iPolyIndex) const
{
    if (!m_paiSourceIndices)
        return -1;
    ZVL_ASSERT_RETURN(m_paiSourceIndices->IsValidIndex(iPolyIndex), -1);
    return m_paiSourceIndices->GetDataPtr()[iPolyIndex];
}

const unsigned char* KRIFS::GetSourceSubIndices() const
{
    return m_paubSourceSubIndices ? m_paubSourceSubIndices->GetDataPtr() : nullptr;
}

unsigned char KRIFS::GetSourceSubIndex(int iPolyIndex) const
{
    if (!m_paubSourceSubIndices)
        return 255;
    ZVL_ASSERT_RETURN(m_paubSourceSubIndices->IsValidIndex(iPolyIndex), 255);
    return m_paubSourceSubIndices->GetDataPtr()[iPolyIndex];
}

void KRIFS::SetSourceFlags(unsigned char* pubFlags, int iNumFlags)
{
    // A set without flags takes the buffer too rather than leak it.
    if (!m_paubSourceFlags)
        m_paubSourceFlags = new KRUbyteArray;
    m_paubSourceFlags->SetDataPtr(pubFlags, iNumFlags);
}

void KRIFS::SetSourceFlag(int iIndex, unsigned char ubValue)
{
    ZVL_ASSERT_RETURN(m_paubSourceFlags, );
    m_paubSourceFlags->Set(iIndex, ubValue);
}

bool KRIFS::GetPolygon(int iIndex, KRPolygon* pPolygon) const
{
    ZVL_ASSERT_RETURN(pPolygon, false);
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < m_iNumPolygons), false);
    int iStart = 0;
    int iNumVerts = 0;
    const bool bInside = GetPolygonExtent(iIndex, &iStart, &iNumVerts);
    ZVL_ASSERT_AS(bInside, kPolygonInside);
    if (!bInside)
        return false;
    // The cast loses nothing: each way GetPolygonExtent finds a count keeps it within 0 to 255.
    pPolygon->Set(m_aiConnects.GetDataPtr() + iStart, static_cast<unsigned char>(iNumVerts));
    pPolygon->SetSourceIndex(GetSourceIndex(iIndex));
    return true;
}

// Builds a histogram in which entry n is the number of polygons with n vertices: polygons of 3, 3
// and 4 vertices give 0, 0, 0, 2, 1. Unreadable polygons are left out and turn the result to
// false, but the counts of the others are still delivered.
bool KRIFS::GetPolygonCounts(KRIntArray* paiPolyCounts) const
{
    ZVL_ASSERT_RETURN(paiPolyCounts, false);
    paiPolyCounts->Free();
    // Even an empty set yields one entry of 0, so the result has at least one item.
    paiPolyCounts->Alloc(1, -1, true);
    paiPolyCounts->Set(0, 0);
    if (m_iNumPolygons <= 0)
        return true;
    // A fixed-type set is readable without starts.
    ZVL_ASSERT_AS(m_paiPolygonStart || GetFixedVertexCount(), "m_paiPolygonStart");
    bool bAllInside = true;
    for (int i = 0; i < m_iNumPolygons; ++i)
    {
        int iNumVerts = 0;
        if (!GetPolygonExtent(i, nullptr, &iNumVerts))
        {
            bAllInside = false;
            continue;
        }
        // The array grows only as far as the largest vertex count met, so its length is that count
        // plus one.
        if (iNumVerts >= paiPolyCounts->GetNumItems())
            paiPolyCounts->Realloc(iNumVerts + 1, -1, true);
        ++paiPolyCounts->GetDataPtr()[iNumVerts];
    }
    ZVL_ASSERT_AS(bAllInside, kPolygonInside);
    return bAllInside;
}

// Replaces a polygon in place. Its old node indices are cut out and the new ones inserted at the
// same start, then the polygons behind it are shifted. Everything that can refuse comes before the
// first edit, so a refusal leaves the node indices unchanged.
bool KRIFS::SetPolygon(int iIndex, const KRPolygon& polygon)
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < m_iNumPolygons), false);
    const KRIntArray* paiNew = polygon.GetConnects();
    ZVL_ASSERT_RETURN(polygon.GetConnects(), false);
    const int iNewNum = paiNew->GetNumItems();
    ZVL_ASSERT_RETURN(iNewNum <= 255, false);
    int iStart = 0;
    int iOldNum = 0;
    const bool bInside = GetPolygonExtent(iIndex, &iStart, &iOldNum);
    ZVL_ASSERT_AS(bInside, kPolygonInside);
    if (!bInside)
        return false;
    // A fixed-type layout cannot hold another count: give the polygons their
    // entries first.
    if (iNewNum != iOldNum && !m_paiPolygonStart && !EnsurePolygonArrays())
        return false;

    m_aiConnects.Delete(iStart, iOldNum);
    m_aiConnects.Insert(iStart, *paiNew);
    // Replacing 3 vertices by 5 gives +2, so each later start moves up by 2; the polygon's own
    // start stays.
    const int iDiff = iNewNum - iOldNum;
    if (m_paiPolygonStart && iDiff != 0)
    {
        int* piStarts = m_paiPolygonStart->GetDataPtr();
        const int iNumStarts = m_paiPolygonStart->GetNumItems();
        for (int i = iIndex + 1; i < iNumStarts && i < m_iNumPolygons; ++i)
            piStarts[i] += iDiff;
    }
    if (m_paubNumVerticesInPolygon && m_paubNumVerticesInPolygon->IsValidIndex(iIndex))
        m_paubNumVerticesInPolygon->Set(iIndex, static_cast<unsigned char>(iNewNum));
    if (m_paiSourceIndices && m_paiSourceIndices->IsValidIndex(iIndex))
        m_paiSourceIndices->Set(iIndex, polygon.GetSourceIndex());
    if (iNewNum != m_polygonType)
        m_polygonType = KR_POLYTYPE_MIXED;
    return true;
}

bool KRIFS::DeletePolygon(int iIndex)
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < m_iNumPolygons), false);
    return DeleteRange(iIndex, 1);
}

bool KRIFS::DeletePolygons(int iStartIndex, int iNumPolygons)
{
    ZVL_ASSERT_RETURN(iNumPolygons >= 0, false);
    // Added in 64 bits so that a large start plus a large number cannot wrap to a value that
    // passes the test.
    const bool bInside = (iStartIndex >= 0) && (static_cast<long long>(iStartIndex) + iNumPolygons <= m_iNumPolygons);
    ZVL_ASSERT_AS(bInside, "(iStartIndex >= 0) && (iStartIndex + iNumPolygons <= m_iNumPolygons)");
    if (!bInside)
        return false;
    return DeleteRange(iStartIndex, iNumPolygons);
}

// Cuts out one contiguous block, from the start of the first polygon to the end of the last, so it
// relies on the polygons lying in the node indices in order. With starts 0, 3, 7, deleting polygon
// 1 removes 4 node indices and the start 7 becomes 3. A fixed-type set only needs its polygon
// count lowered.
bool KRIFS::DeleteRange(int iStartIndex, int iNumPolygons)
{
    // An empty range has no last polygon to look up, so it has to leave before the extents are
    // read.
    if (iNumPolygons == 0)
        return true;
    int iBegin = 0;
    int iNumFirst = 0;
    int iLastStart = 0;
    int iNumLast = 0;
    // Only the two ends of the range are examined. The last condition rejects a last polygon that
    // ends before the first begins, which would make the number to remove negative.
    const bool bInside = GetPolygonExtent(iStartIndex, &iBegin, &iNumFirst) &&
                         GetPolygonExtent(iStartIndex + iNumPolygons - 1, &iLastStart, &iNumLast) &&
                         iLastStart + iNumLast >= iBegin;
    ZVL_ASSERT_AS(bInside, kPolygonInside);
    if (!bInside)
        return false;
    const int iNumRemoved = iLastStart + iNumLast - iBegin;
    m_aiConnects.Delete(iBegin, iNumRemoved);
    if (m_paiPolygonStart)
    {
        int* piStarts = m_paiPolygonStart->GetDataPtr();
        const int iNumStarts = m_paiPolygonStart->GetNumItems();
        // Done before the entries are deleted, because the loop addresses the following polygons
        // by their old positions.
        for (int i = iStartIndex + iNumPolygons; i < iNumStarts; ++i)
            piStarts[i] -= iNumRemoved;
    }
    // Each per-polygon array loses the same range so that one index keeps naming the same polygon
    // in all of them. The source flags are not per polygon and stay.
    DeletePolygonEntries(m_paiPolygonStart, iStartIndex, iNumPolygons);
    DeletePolygonEntries(m_paubNumVerticesInPolygon, iStartIndex, iNumPolygons);
    DeletePolygonEntries(m_paiSourceIndices, iStartIndex, iNumPolygons);
    DeletePolygonEntries(m_paubSourceSubIndices, iStartIndex, iNumPolygons);
    m_iNumPolygons -= iNumPolygons;
    return true;
}

// Changes nothing and stops at the first problem, which it describes in psError if given; on
// success psError is untouched. It is stricter than the readers: GetPolygonExtent accepts gaps
// between polygons and starts without counts, while this check accepts neither.
bool KRIFS::CheckConsistency(int iNumNodes, KRString* psError) const
{
    auto fail = [psError](const KRString& text) {
        if (psError)
            *psError = text;
        return false;
    };
    const int iNumConnects = GetNumConnects();
    const int* piConnects = m_aiConnects.GetDataPtr();
    for (int i = 0; i < iNumConnects; ++i)
        if (piConnects[i] < 0 || piConnects[i] >= iNumNodes)
            return fail(KRString::MakeForm("node index entry %d holds node %d, outside 0 .. %d", i, piConnects[i],
                                           iNumNodes - 1));
    if (m_iNumPolygons < 0)
        return fail(KRString::MakeForm("%d polygons", m_iNumPolygons));

    if (!m_paiPolygonStart || !m_paubNumVerticesInPolygon)
    {
        if (m_paiPolygonStart || m_paubNumVerticesInPolygon)
            return fail(KRString("polygon starts and vertex counts come only together"));
        const int iNumVerts = GetFixedVertexCount();
        if (m_iNumPolygons > 0 && !iNumVerts)
            return fail(KRString::MakeForm("%d polygons without starts and of polygon type %d", m_iNumPolygons,
                                           static_cast<int>(m_polygonType)));
        // Every node index must belong to a polygon: 4 polygons of 3 vertices need exactly 12.
        // With no polygons the product is 0, so there may be no node indices either.
        if (static_cast<long long>(m_iNumPolygons) * iNumVerts != iNumConnects)
            return fail(KRString::MakeForm("%d polygons of %d vertices for %d node indices", m_iNumPolygons, iNumVerts,
                                           iNumConnects));
    }
    else
    {
        if (m_paiPolygonStart->GetNumItems() != m_iNumPolygons ||
            m_paubNumVerticesInPolygon->GetNumItems() != m_iNumPolygons)
            return fail(KRString::MakeForm("%d starts and %d vertex counts for %d polygons",
                                           m_paiPolygonStart->GetNumItems(),
                                           m_paubNumVerticesInPolygon->GetNumItems(), m_iNumPolygons));
        const int* piStarts = m_paiPolygonStart->GetDataPtr();
        const unsigned char* pubCounts = m_paubNumVerticesInPolygon->GetDataPtr();
        // Running sum of the counts, which each start must equal. Counts 3, 4, 5 require the
        // starts 0, 3, 7 and 12 node indices in total, which rules out gaps, overlaps and polygons
        // out of order.
        long long llEnd = 0;
        for (int i = 0; i < m_iNumPolygons; ++i)
        {
            if (piStarts[i] != llEnd)
                return fail(KRString::MakeForm("polygon %d starts at %d, not at %d", i, piStarts[i],
                                               static_cast<int>(llEnd)));
            llEnd += pubCounts[i];
        }
        if (llEnd != iNumConnects)
            return fail(KRString::MakeForm("the polygons end at %d, the node indices at %d", static_cast<int>(llEnd),
                                           iNumConnects));
    }

    if (m_paiSourceIndices && m_paiSourceIndices->GetNumItems() != m_iNumPolygons)
        return fail(KRString::MakeForm("%d source indices for %d polygons", m_paiSourceIndices->GetNumItems(),
                                       m_iNumPolygons));
    // Sub-indices without source indices fail whatever their number; the message then names 0
    // polygons.
    if (m_paubSourceSubIndices &&
        (!m_paiSourceIndices || m_paubSourceSubIndices->GetNumItems() != m_iNumPolygons))
        return fail(KRString::MakeForm("%d source sub-indices for %d polygons", m_paubSourceSubIndices->GetNumItems(),
                                       m_paiSourceIndices ? m_iNumPolygons : 0));
    return true;
}

// Derives the type from the starts alone, ignoring stored counts. Every polygon is compared with
// the last one, and the first difference settles the answer as mixed.
bool KRIFS::ComputePolygonType()
{
    // Without starts the type is the only description of the layout: keep it.
    if (m_iNumPolygons > 0 && !m_paiPolygonStart)
        return false;
    // Set up front so that each return below, a failed check included, leaves the set mixed unless
    // a common count is proven.
    m_polygonType = KR_POLYTYPE_MIXED;
    if (m_iNumPolygons <= 0)
        return true;
    ZVL_ASSERT_RETURN(m_paiPolygonStart->GetNumItems() >= m_iNumPolygons, false);
    const int* piStarts = m_paiPolygonStart->GetDataPtr();
    // The last polygon has no following start, so its count is measured to the end of the node
    // indices.
    const long long iNumVertsLastPoly = static_cast<long long>(GetNumConnects()) - piStarts[m_iNumPolygons - 1];
    ZVL_ASSERT_RETURN(iNumVertsLastPoly >= 0 && iNumVertsLastPoly <256, false);
    for (int i = 0; i + 1 < m_iNumPolygons; ++i)
    {
        const long long iNumVerts = static_cast<long long>(piStarts[i + 1]) - piStarts[i];
        ZVL_ASSERT_RETURN(iNumVerts >= 0 && iNumVerts <256, false);
        if (iNumVerts != iNumVertsLastPoly)
            return true;
    }
    // Uniform polygons still count as mixed when no type stands for their size. Starts 0, 4, 8
    // with 12 node indices give type 4, but uniform polygons of 5 vertices stay mixed.
    if (iNumVertsLastPoly >= KR_POLYTYPE_POINTS && iNumVertsLastPoly <= KR_POLYTYPE_QUADS)
        m_polygonType = static_cast<KRPolygonType>(iNumVertsLastPoly);
    return true;
}

// Decides only a type that is still unknown; one already set is not checked against the starts.
// The result is true even if the type could not be decided.
bool KRIFS::Prepare()
{
    // A type the starts cannot decide stays mixed, which readers walk polygon
    // by polygon.
    if (m_polygonType == KR_POLYTYPE_UNKNOWN)
        static_cast<void>(ComputePolygonType());
    return true;
}

// Builds the starts as a running sum of the counts, or of the fixed vertex count if there are
// none: counts 3, 4, 5 give 0, 3, 7. The end of the last polygon is not compared with the node
// indices here; GetPolygonExtent does that on reading.
bool KRIFS::ComputePolygonStart()
{
    ZVL_ASSERT_RETURN(m_paubNumVerticesInPolygon || (m_polygonType != KR_POLYTYPE_MIXED), false);
    const int iFixedNumVerts = GetFixedVertexCount();
    if (!m_paubNumVerticesInPolygon && !iFixedNumVerts)
    {
        ZVL_FAIL_MSG("Unhandled polygon type");
        return false;
    }
    if (m_paubNumVerticesInPolygon && m_iNumPolygons > 0)
        ZVL_ASSERT_RETURN(m_paubNumVerticesInPolygon->GetNumItems() >= m_iNumPolygons, false);
    if (!m_paiPolygonStart)
        m_paiPolygonStart = new KRIntArray;
    if (m_iNumPolygons <= 0)
    {
        m_paiPolygonStart->SetNumItems(0);
        return true;
    }
    m_paiPolygonStart->Alloc(m_iNumPolygons, -1, true);
    int* piStarts = m_paiPolygonStart->GetDataPtr();
    const unsigned char* pubCounts =
        m_paubNumVerticesInPolygon ? m_paubNumVerticesInPolygon->GetDataPtr() : nullptr;
    long long llStart = 0;
    for (int i = 0; i < m_iNumPolygons; ++i)
    {
        // Tested before the value is narrowed, as the 64-bit sum may exceed what a start can hold.
        ZVL_ASSERT_RETURN(llStart <= INT_MAX, false);
        piStarts[i] = static_cast<int>(llStart);
        llStart += pubCounts ? pubCounts[i] : iFixedNumVerts;
    }
    return true;
}

// The reverse of ComputePolygonStart: each count is the distance to the next start, and the last
// one reaches to the end of the node indices. Existing counts are replaced.
bool KRIFS::ComputeNumPolygonVertices()
{
    ZVL_ASSERT_RETURN(m_paiPolygonStart, false);
    if (m_iNumPolygons <= 0)
        return true;
    ZVL_ASSERT_RETURN(m_paiPolygonStart->GetNumItems() >= m_iNumPolygons, false);
    const int* piStarts = m_paiPolygonStart->GetDataPtr();
    // Held until complete: a report under the throw action leaves the set as it was.
    std::unique_ptr<KRUbyteArray> paubCounts(new KRUbyteArray);
    paubCounts->Alloc(m_iNumPolygons, -1, true);
    unsigned char* pubCounts = paubCounts->GetDataPtr();
    bool bAllValid = true;
    for (int i = 0; i < m_iNumPolygons; ++i)
    {
        const long long llEnd = (i + 1 < m_iNumPolygons) ? piStarts[i + 1] : GetNumConnects();
        const long long iNumVerts = llEnd - piStarts[i];
        const bool bValid = iNumVerts >= 0 && iNumVerts <256;
        // A bad count becomes 0 and is reported once, not per polygon.
        if (!bValid && bAllValid)
            ZVL_ASSERT_AS(false, "iNumVerts >= 0 && iNumVerts <256");
        bAllValid = bAllValid && bValid;
        // A bad polygon keeps its entry, so the counts behind it stay aligned with their polygons.
        pubCounts[i] = bValid ? static_cast<unsigned char>(iNumVerts) : 0;
    }
    // The new counts are installed even if some were bad; the return value tells the caller so.
    delete m_paubNumVerticesInPolygon;
    m_paubNumVerticesInPolygon = paubCounts.release();
    return bAllValid;
}

// Works on the whole node-index array without looking at polygons, so it needs neither starts nor
// a type. Nodes that no index refers to do not affect the box. Indices outside the nodes are
// skipped and make the result false, with the box still covering the rest.
bool KRIFS::ComputeBoundingBox(const KRNodes* pNodes, KRBox* pBox) const
{
    ZVL_ASSERT_RETURN(pNodes && pBox, false);
    pBox->Reset();
    bool bAllInside = true;
    AddNodesToBox(*pNodes, m_aiConnects.GetDataPtr(), GetNumConnects(), pBox, &bAllInside);
    ZVL_ASSERT_AS(bAllInside, "node index inside pNodes");
    pBox->SetDirty(false);
    return bAllInside;
}

// Widens the box passed in instead of resetting it, so one box can collect several polygons; reset
// it first for the box of a single one. The result tells whether the box changed: false also comes
// back for a polygon that already lies inside it.
bool KRIFS::GetBoundingBox(int iPolyIndex, const KRNodes* pNodes, KRBox* pBox) const
{
    ZVL_ASSERT_RETURN(pNodes, false);
    ZVL_ASSERT_RETURN(pBox, false);
    ZVL_ASSERT_RETURN((iPolyIndex >= 0) && (iPolyIndex < GetNumPolygons()), false);
    int iStart = 0;
    int iNumVerts = 0;
    const bool bInside = GetPolygonExtent(iPolyIndex, &iStart, &iNumVerts);
    ZVL_ASSERT_AS(bInside, kPolygonInside);
    if (!bInside)
        return false;
    bool bAllInside = true;
    const bool bChanged = AddNodesToBox(*pNodes, m_aiConnects.GetDataPtr() + iStart, iNumVerts, pBox, &bAllInside);
    ZVL_ASSERT_AS(bAllInside, "node index inside pNodes");
    return bChanged;
}
