/*
 * Turns the drawn triangles, segments and points of one part back into surface elements that a
 * node block and an element block can hold. The first query runs processPart(), which may first
 * rebuild the triangles with vertices split at sharp edges, then gathers triangles face by face
 * and appends the segments and points. The results lie in parallel arrays with one entry per
 * generated element, beside flat lists with one entry per element corner. Vertices are numbered
 * triangles first, then segments, then points; setNodeIndices() and addNodeBlock() list the nodes
 * in that same order, so the connectivity from addElementBlocks() fits them.
 */
#include "KRFxExport/KROPartSurfaceElementGenerator.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataFEMSurfaceExtractor.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRONodesValueArray.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"

#include "zvlAssert.h"
#include "zvlTriangleVertexSplitter.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace {

// Marks a position of the face table that no triangle has reached yet. It must not get into the
// connectivity, which is why addSurface() looks for it before adding an element.
const unsigned int kSurfGenNone = 0xFFFFFFFFu;
// Bounds both the face table and the node buffer handed to GetElementSurface(). The corner count
// of an element is kept as an unsigned char, so addSurface() caps it at 255; 256 would wrap to 0.
const int kSurfGenTableSize = 256;
const double kSurfGenPi = 3.14159265358979323846;

// The order in which a face's table positions become element nodes: the
// element type table lists quadratic faces as corner, mid-edge, corner, ...,
// and Triangle_6 and Quad_8 want the corners first.
const unsigned char kSurfGenOrder6[6] = {0, 2, 4, 1, 3, 5};
const unsigned char kSurfGenOrder8[8] = {0, 2, 4, 6, 1, 3, 5, 7};
// The same walk round the face as kSurfGenOrder8, begun one corner later: corners 2, 4, 6, 0, then
// mid-edges 3, 5, 7, 1. Position 3 lies between corners 2 and 4, so mid-edge i still follows
// corner i and the winding is unchanged.
const unsigned char kSurfGenOrderHex20Ends[8] = {2, 4, 6, 0, 3, 5, 7, 1};

// The first position of the node among the face's nodes, -1 when absent.
int KRSurfGenFind(const int* piFaceNodes, int iNumFaceNodes, int iNode)
{
    for (int p = 0; p < iNumFaceNodes; ++p)
    {
        if (piFaceNodes[p] == iNode) return p;
    }
    return -1;
}

// A missing vertex array counts as empty, so offsets and totals can be summed without a test at
// the caller.
size_t KRSurfGenSize(const zvl::ref<KRVizDataVertices::VertexArray>& a)
{
    return a.notNull() ? a->size() : 0;
}

} // namespace

// Nothing is computed here; the work waits for the first query. The part is later dereferenced
// without a null test, so it must be a valid one that outlives the queries.
PartSurfaceElementGenerator::PartSurfaceElementGenerator(const KRPart* part) : m_part(part), m_processed(false) {}

PartSurfaceElementGenerator::~PartSurfaceElementGenerator() = default;

// The split triangles when they were generated, else the part's own. The split index set and split
// vertices are set and reset together, so this and triangleVertices() answer from the same source
// and the indices fit the vertices.
const KRVizDataIFS* PartSurfaceElementGenerator::triangleIFS() const
{
    return m_splitIFS.notNull() ? m_splitIFS.p() : m_part->GetVizDataIFS();
}

const KRVizDataVertices* PartSurfaceElementGenerator::triangleVertices() const
{
    return m_splitVertices.notNull() ? m_splitVertices.p() : m_part->GetVizDataVertices();
}

// Also the offset at which segment vertices start in the exported numbering, so it has to be asked
// after the split has been decided.
size_t PartSurfaceElementGenerator::triangleVertexCount() const
{
    const KRVizDataVertices* pVertices = triangleVertices();
    return pVertices && pVertices->trianglesVertexArray() ? pVertices->trianglesVertexArray()->size() : 0;
}

// Extracts the surface triangles from the elements again and splits their vertices where
// neighbouring faces meet at more than the crease angle. On an early return both split members
// stay null, and the accessors above fall back on the part's own drawing data.
void PartSurfaceElementGenerator::generateSharpEdgeVerticesIfNeeded()
{
    m_splitIFS = nullptr;
    m_splitVertices = nullptr;
    const KRFrameSetPartAttributes* pAttributes = m_part->GetPartAttributes();
    const KRFrameSet* pFrameSet = m_part->GetParentFrameSet();
    const KRDataFEMPart* pDataPart = m_part->GetDataPart();
    const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    if (!pAttributes || !pFrameSet || !pElements || !m_part->GetNodes()) return;
    // A smooth part keeps its own vertices, except when fringes are drawn from a result that is
    // not mapped to nodes; such a part is split like one that is not smooth.
    const bool bFringesNotPerNode = m_part->GetScalarResult() && pAttributes->GetScalarAttributes().GetFringes() &&
                                    m_part->GetFringesResultMapping() != KRFEM_RESMAPPING_NODES;
    if (pAttributes->GetPartAttributes().GetSmooth() && !bFringesNotPerNode) return;

    const KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
    // The extractor is given the frame generator's surface options, element filter and visibility
    // masks. A setting left out here could bring out faces that the generator keeps hidden.
    KRDataFEMSurfaceExtractor extractor(*pElements);
    extractor.setRemoveInnerSurfaces(pGenerator->GetRemoveInnerSurfaces());
    extractor.setUseFirstOrderSurfaces(pGenerator->GetUseFirstOrderSurfaces());
    const bool bVisibleSets = pGenerator->GetVisibleSetIDs().GetNumItems() > 0;
    const bool bFilter =
        bVisibleSets || pGenerator->IsScalarFilteringEnabledForPart(m_part->GetFrameSetPartIdent()) ||
        pGenerator->GetVisibilityResultID() >= 0;
    // Declared outside the block below because the extractor gets only a pointer to the flags, and
    // they must still exist when generateTriangles() runs.
    std::vector<unsigned char> flags;
    if (bFilter && m_part->GetParentFrame() && pElements->GetNumElements() > 0)
    {
        flags.assign(static_cast<size_t>(pElements->GetNumElements()), 0);
        (void)pGenerator->ComputeElementFlags(m_part->GetParentFrame(), m_part, flags.data());
        extractor.setElementFlagsFilter(flags.data(), pGenerator->GetElementVisibleMask(),
                                        pGenerator->GetElementVisibleCriterion());
    }
    if (m_part->GetElementSurfaceVisibilityMasks().GetNumItems() > 0)
        extractor.setElementSurfaceVisibilityMasks(m_part->GetElementSurfaceVisibilityMasks());

    m_splitIFS = new KRVizDataIFS;
    m_splitVertices = new KRVizDataVertices;
    zvl::ref<zvl::Array<unsigned int>> sourceElements = new zvl::Array<unsigned int>;
    zvl::ref<zvl::Array<unsigned int>> surfaceNumbers = new zvl::Array<unsigned int>;
    zvl::ref<zvl::Array<unsigned char>> localFaces = new zvl::Array<unsigned char>;
    zvl::ref<zvl::Array<unsigned int>> nodeTriangles =
        extractor.generateTriangles(sourceElements.p(), surfaceNumbers.p(), localFaces.p());
    // The splitter takes the array by reference, so an extraction without a result is replaced by
    // an empty array.
    if (nodeTriangles.isNull()) nodeTriangles = new zvl::Array<unsigned int>;
    // Source elements and local faces come from the extractor, the triangle indices from the
    // splitter. processPart() reads entry t of all three as one triangle, so the triangle order
    // must be the same in them.
    m_splitIFS->trianglesSourceElementIndices = sourceElements;
    m_splitIFS->trianglesSourceElementSurfaceLocalIndices = localFaces;

    // The threshold is set in degrees and passed on in radians: 30 degrees becomes about 0.524.
    const double dCrease = pFrameSet->GetAttributes().GetNormalEdgeThresholdDegrees() * kSurfGenPi / 180.0;
    const KRNodesValueArray nodePositions(*m_part->GetNodes());
    zvl::TriangleVertexSplitter splitter(dCrease, *nodeTriangles, nodePositions);
    zvl::ref<KRVizDataVertices::VertexArray> vertices = splitter.vertexArray();
    const size_t nVertices = vertices.notNull() ? vertices->size() : 0;
    // The second argument is the highest vertex index. With no vertices it is 0, since 0 - 1 would
    // wrap round in size_t.
    m_splitIFS->setTriangleIndices(splitter.triangleIndices().p(), nVertices > 0 ? nVertices - 1 : 0);
    // Leads from a split vertex back to the node it was made from. processPart() needs it to find
    // triangle corners among the nodes of a face.
    m_splitIFS->trianglesVertexOrigIndices = splitter.perVertexOriginalIndices();
    m_splitVertices->setTrianglesVertexArray(vertices.p());
    m_splitVertices->trianglesVertexNormals = splitter.vertexNormals();
}

// Opens an element by noting where its corners will start. The caller must then push exactly
// nodeCount entries to both m_elementVertices and m_elementNodeIndices before the next call. A
// quad followed by a triangle gives starts 0 and 4 and counts 4 and 3.
void PartSurfaceElementGenerator::beginElement(int sourceElement, unsigned char localFace, unsigned char nodeCount)
{
    m_elementStarts.push_back(m_elementVertices.size());
    m_nodeCounts.push_back(nodeCount);
    m_sourceElementIndices.push_back(sourceElement);
    m_surfaceIndices.push_back(localFace);
}

// Makes one element of a finished face. Entry p of the table is the drawn vertex for faceNodes[p],
// so the element's corners follow the face definition and not the order of the triangles. The
// table may be changed here; processPart() clears it before the next face.
void PartSurfaceElementGenerator::addSurface(unsigned int* faceVertexTable, const KRIntArray& faceNodes,
                                             int sourceElement, int localFace)
{
    const int numSurfaceConnects = faceNodes.GetNumItems();
    ZVL_ASSERT_RETURN(numSurfaceConnects >= 3, );
    const int n = numSurfaceConnects < kSurfGenTableSize ? numSurfaceConnects : kSurfGenTableSize - 1;
    // A quadrilateral drawn as one triangle becomes a quad whose last corner
    // repeats the third.
    if (n == 4 && faceVertexTable[3] == kSurfGenNone) faceVertexTable[3] = faceVertexTable[2];
    // One position without a vertex drops the whole face, since an element with a gap could not be
    // written.
    for (int p = 0; p < n; ++p)
    {
        if (faceVertexTable[p] == kSurfGenNone) return;
    }
    const KRDataFEMElements* pElements = m_part->GetDataPart()->GetElements();
    const KRFEMElementType sourceType = pElements->GetElementType(sourceElement);
    // Null keeps the table order. Polyhedron faces with 6 or 8 nodes are plain polygons whose
    // nodes are all corners, so they are left out of the reordering for quadratic faces.
    const unsigned char* pubOrder = nullptr;
    if (sourceType != KRFEM_POLYHEDRONS && n == 6)
        pubOrder = kSurfGenOrder6;
    else if (sourceType != KRFEM_POLYHEDRONS && n == 8)
        pubOrder = sourceType == KRFEM_HEXAHEDRONS_20 && (localFace == 0 || localFace == 5) ? kSurfGenOrderHex20Ends
                                                                                             : kSurfGenOrder8;
    beginElement(sourceElement, static_cast<unsigned char>(localFace), static_cast<unsigned char>(n));
    const int* piFaceNodes = faceNodes.GetDataPtr();
    for (int i = 0; i < n; ++i)
    {
        // Vertex and element node are taken from the same position p, so the two flat lists stay
        // in step. For a Quad_8 in kSurfGenOrder8, i = 1 takes position 2, the second corner, and
        // i = 4 takes position 1, the first mid-edge.
        const int p = pubOrder ? pubOrder[i] : i;
        m_elementVertices.push_back(faceVertexTable[p]);
        m_elementNodeIndices.push_back(pElements->GetElementNodeFromElementAndNodeIndex(sourceElement, piFaceNodes[p]));
    }
}

// Fills the element arrays for all queries. Triangles are collected in the table until the element
// or local face changes, and the finished face then goes to addSurface(). This relies on the
// triangles of a face being consecutive; a face met again later would start a new element.
void PartSurfaceElementGenerator::processPart()
{
    if (m_processed) return;
    // Set before the work, so a part without elements or drawing data is not tried again either
    // and simply answers with no elements.
    m_processed = true;
    // Has to come before triangleIFS() is asked below, as it decides which triangles that returns.
    generateSharpEdgeVerticesIfNeeded();
    const KRDataFEMPart* pDataPart = m_part->GetDataPart();
    const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    const KRVizDataIFS* pOwnIFS = m_part->GetVizDataIFS();
    const KRVizDataIFS* pTriIFS = triangleIFS();
    if (!pElements || !pTriIFS) return;
    const int iNumElements = pElements->GetNumElements();

    // Drawn triangles, face by face.
    const zvl::Array<unsigned int>* pTriangles = pTriIFS->trianglesIndices();
    const zvl::Array<unsigned int>* pSourceElements = pTriIFS->trianglesSourceElementIndices.p();
    const zvl::Array<unsigned char>* pLocalFaces = pTriIFS->trianglesSourceElementSurfaceLocalIndices.p();
    const zvl::Array<unsigned int>* pVertexNodes = pTriIFS->trianglesVertexOrigIndices.p();
    const size_t nTriangles = pTriangles ? pTriangles->size() / 3 : 0;
    // The source element and local face are read for triangle t without a further check, so arrays
    // shorter than the triangle count rule out the whole pass.
    if (nTriangles > 0 && pSourceElements && pLocalFaces && pVertexNodes && pSourceElements->size() >= nTriangles &&
        pLocalFaces->size() >= nTriangles)
    {
        m_sourceElementIndices.reserve(nTriangles);
        m_elementVertices.reserve(nTriangles * 2);
        unsigned int table[kSurfGenTableSize];
        for (unsigned int& v : table)
            v = kSurfGenNone;
        KRIntArray faceNodes;
        faceNodes.Alloc(kSurfGenTableSize, -1, true);
        int iNumFaceNodes = 0;
        KRIntArray currentFace;
        currentFace.Alloc(kSurfGenTableSize, -1, false);
        int iCurrentElement = -1;
        int iCurrentFace = -1;
        const unsigned int* puiTriangles = pTriangles->ptr();
        const size_t nVertexNodes = pVertexNodes->size();
        for (size_t t = 0; t < nTriangles; ++t)
        {
            const int e = static_cast<int>((*pSourceElements)[t]);
            const int s = (*pLocalFaces)[t];
            const unsigned int v[3] = {puiTriangles[3 * t], puiTriangles[3 * t + 1], puiTriangles[3 * t + 2]};
            // A triangle with an unknown element or vertex is passed over without ending the
            // current face. A source index beyond the int range has turned negative and is caught
            // here too.
            if (e < 0 || e >= iNumElements || v[0] >= nVertexNodes || v[1] >= nVertexNodes || v[2] >= nVertexNodes)
                continue;
            const int node[3] = {static_cast<int>((*pVertexNodes)[v[0]]), static_cast<int>((*pVertexNodes)[v[1]]),
                                 static_cast<int>((*pVertexNodes)[v[2]])};
            // Such a triangle has no area. Take a quad with nodes 5, 6, 7, 7 drawn as (5, 6, 7)
            // and (5, 7, 7): the second triangle is skipped, position 3 stays empty, and
            // addSurface() fills it with the vertex of position 2.
            if (node[1] == node[2]) continue;
            if (e != iCurrentElement || s != iCurrentFace)
            {
                // The table still belongs to the previous face, so that face is handed over before
                // the table is cleared. The test keeps the first triangle from handing over a face
                // that does not exist.
                if (iCurrentElement >= 0) addSurface(table, currentFace, iCurrentElement, iCurrentFace);
                for (unsigned int& entry : table)
                    entry = kSurfGenNone;
                iCurrentElement = e;
                iCurrentFace = s;
                iNumFaceNodes = 0;
                if (!pElements->GetElementSurface(e, static_cast<unsigned char>(s), faceNodes.GetDataPtr(),
                                                  kSurfGenTableSize, &iNumFaceNodes, false))
                    iNumFaceNodes = 0;
                // currentFace holds just the nodes of this face, because addSurface() takes the
                // corner count from its length; faceNodes stays a buffer of full size.
                currentFace.SetNumItems(0);
                currentFace.Add(faceNodes.GetDataPtr(), iNumFaceNodes);
            }
            const int localSurfConn0 = KRSurfGenFind(currentFace.GetDataPtr(), iNumFaceNodes, node[0]);
            const int localSurfConn1 = KRSurfGenFind(currentFace.GetDataPtr(), iNumFaceNodes, node[1]);
            const int localSurfConn2 = KRSurfGenFind(currentFace.GetDataPtr(), iNumFaceNodes, node[2]);
            // A Quad_9 face lists its eight edge nodes only: its centre is
            // never found.
            if (pElements->GetElementType(e) != KRFEM_QUADS_9)
                ZVL_ASSERT((localSurfConn0 >= 0) && (localSurfConn1 >= 0) && (localSurfConn2 >= 0));
            // Triangles of one face share corners and write the same position again; the last
            // vertex written stays. A quad drawn as (0, 1, 2) and (0, 2, 3) thus fills four
            // positions and becomes one element.
            if (localSurfConn0 >= 0) table[localSurfConn0] = v[0];
            if (localSurfConn1 >= 0) table[localSurfConn1] = v[1];
            if (localSurfConn2 >= 0) table[localSurfConn2] = v[2];
        }
        // The last face has no change of face after it and is handed over here.
        if (iCurrentElement >= 0) addSurface(table, currentFace, iCurrentElement, iCurrentFace);
    }

    // Drawn segments and points, over the vertices after the triangles'.
    unsigned int uiOffset = static_cast<unsigned int>(triangleVertexCount());
    const KRVizDataVertices* pOwnVertices = m_part->GetVizDataVertices();
    if (pOwnIFS && pOwnIFS->hasLines() && pOwnIFS->linesSourceElementIndices.notNull() &&
        pOwnIFS->linesVertexOrigIndices.notNull())
    {
        const zvl::Array<unsigned int>& lines = *pOwnIFS->linesIndices;
        const zvl::Array<unsigned int>& sources = *pOwnIFS->linesSourceElementIndices;
        const zvl::Array<unsigned int>& nodes = *pOwnIFS->linesVertexOrigIndices;
        // Segments are index pairs with one source element each; the shorter of the two arrays
        // ends the loop.
        for (size_t l = 0; l < lines.size() / 2 && l < sources.size(); ++l)
        {
            const int e = static_cast<int>(sources[l]);
            if (e < 0 || e >= iNumElements || lines[2 * l] >= nodes.size() || lines[2 * l + 1] >= nodes.size())
                continue;
            // Segments have no face of their own and record local face 0, as points do.
            // setElementSurfaceIndices() then gives them the first surface number of their
            // element.
            beginElement(e, 0, 2);
            for (int k = 0; k < 2; ++k)
            {
                const unsigned int uiVertex = lines[2 * l + static_cast<size_t>(k)];
                m_elementVertices.push_back(uiVertex + uiOffset);
                m_elementNodeIndices.push_back(
                    pElements->GetElementNodeFromElementAndNodeIndex(e, static_cast<int>(nodes[uiVertex])));
            }
        }
    }
    // Moves on past the segment vertices even when no segment was added, because setNodeIndices()
    // lists them regardless. With 100 triangle and 20 segment vertices, segment vertex 3 becomes
    // 103 and point vertex 3 becomes 123. This needs linesVertexArray and linesVertexOrigIndices
    // to be equally long.
    if (pOwnVertices) uiOffset += static_cast<unsigned int>(KRSurfGenSize(pOwnVertices->linesVertexArray));
    if (pOwnIFS && pOwnIFS->hasPoints() && pOwnIFS->pointsSourceElementIndices.notNull() &&
        pOwnIFS->pointsVertexOrigIndices.notNull())
    {
        const zvl::Array<unsigned int>& points = *pOwnIFS->pointsIndices;
        const zvl::Array<unsigned int>& sources = *pOwnIFS->pointsSourceElementIndices;
        const zvl::Array<unsigned int>& nodes = *pOwnIFS->pointsVertexOrigIndices;
        for (size_t p = 0; p < points.size() && p < sources.size(); ++p)
        {
            const int e = static_cast<int>(sources[p]);
            if (e < 0 || e >= iNumElements || points[p] >= nodes.size()) continue;
            beginElement(e, 0, 1);
            m_elementVertices.push_back(points[p] + uiOffset);
            m_elementNodeIndices.push_back(
                pElements->GetElementNodeFromElementAndNodeIndex(e, static_cast<int>(nodes[points[p]])));
        }
    }
}

unsigned int PartSurfaceElementGenerator::elementCount()
{
    processPart();
    return static_cast<unsigned int>(m_sourceElementIndices.size());
}

// Counts element corners, not distinct vertices: a quad and a triangle that share an edge give 7.
unsigned int PartSurfaceElementGenerator::elementNodeCount()
{
    processPart();
    return static_cast<unsigned int>(m_elementVertices.size());
}

// Replaces the target's content by the source in one run. Nothing is written for an empty source,
// so the polyhedron arrays of other groups stay as constructed in addElementBlocks().
void PartSurfaceElementGenerator::copyData(KRIntArray* target, const std::vector<int>& source)
{
    if (source.empty()) return;
    target->SetNumItems(0);
    target->Alloc(static_cast<int>(source.size()), -1, true);
    std::copy(source.begin(), source.end(), target->GetDataPtr());
}

// Maps the exported vertices to the part's nodes. The three arrays must be joined in the order
// triangles, segments, points, since the offsets in processPart() count on it. A node split at a
// sharp edge appears once per split vertex.
void PartSurfaceElementGenerator::setNodeIndices(KRIntArray* nodeIndices)
{
    ZVL_ASSERT_RETURN(nodeIndices, );
    processPart();
    const KRVizDataIFS* pTriIFS = triangleIFS();
    const KRVizDataIFS* pOwnIFS = m_part->GetVizDataIFS();
    const KRVizDataVertices* pOwnVertices = m_part->GetVizDataVertices();
    const size_t nLines = pOwnVertices ? KRSurfGenSize(pOwnVertices->linesVertexArray) : 0;
    const size_t nPoints = pOwnVertices ? KRSurfGenSize(pOwnVertices->pointsVertexArray) : 0;
    nodeIndices->SetNumItems(0);
    nodeIndices->Alloc(static_cast<int>(triangleVertexCount() + nLines + nPoints), -1, false);
    const zvl::Array<unsigned int>* arrays[3] = {pTriIFS ? pTriIFS->trianglesVertexOrigIndices.p() : nullptr,
                                                 pOwnIFS ? pOwnIFS->linesVertexOrigIndices.p() : nullptr,
                                                 pOwnIFS ? pOwnIFS->pointsVertexOrigIndices.p() : nullptr};
    // The arrays' own lengths make the map (the counts above only size it
    // first); each is copied as one run, not an item at a time.
    size_t nTotal = 0;
    for (const zvl::Array<unsigned int>* pArray : arrays)
        nTotal += pArray ? pArray->size() : 0;
    if (nTotal == 0) return;
    // The target counts in int, so a larger total is refused in the same way as a failed
    // allocation, before anything is written.
    if (nTotal > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !nodeIndices->SizeUnfilled(static_cast<int>(nTotal)))
        throw std::bad_alloc();
    int* piOut = nodeIndices->GetDataPtr();
    for (const zvl::Array<unsigned int>* pArray : arrays)
    {
        if (!pArray) continue;
        // transform returns the position after the last entry written, which is where the next
        // array begins.
        piOut = std::transform(pArray->begin(), pArray->end(), piOut,
                               [](unsigned int uiIndex) { return static_cast<int>(uiIndex); });
    }
}

// Gives the source element of each generated element. A solid with three drawn faces is therefore
// listed three times.
void PartSurfaceElementGenerator::setElementIndices(KRIntArray* elementIndices)
{
    ZVL_ASSERT_RETURN(elementIndices, );
    processPart();
    copyData(elementIndices, m_sourceElementIndices);
}

// One entry per element corner, in the same order as the vertices gathered by processPart(),
// including the corners-first order of quadratic faces.
void PartSurfaceElementGenerator::setElementNodeIndices(KRIntArray* elementNodeIndices)
{
    ZVL_ASSERT_RETURN(elementNodeIndices, );
    processPart();
    copyData(elementNodeIndices, m_elementNodeIndices);
}

// Turns element and local face into a surface number that runs through the whole part: an element
// whose surfaces start at 12 gives 15 for its local face 3. The elements passed in must be those
// of this part, as the stored indices refer to them.
void PartSurfaceElementGenerator::setElementSurfaceIndices(KRIntArray* elementSurfaceIndices,
                                                           const KRDataFEMElements* elements)
{
    ZVL_ASSERT_RETURN(elementSurfaceIndices && elements, );
    processPart();
    const size_t n = m_sourceElementIndices.size();
    elementSurfaceIndices->SetNumItems(0);
    if (n == 0) return;
    elementSurfaceIndices->Alloc(static_cast<int>(n), -1, true);
    int* piOut = elementSurfaceIndices->GetDataPtr();
    for (size_t k = 0; k < n; ++k)
        piOut[k] = elements->GetElementSurfaceStart(m_sourceElementIndices[k]) + m_surfaceIndices[k];
}

// Writes one node per exported vertex in the order of setNodeIndices(), which the element
// connectivity relies on. An empty map or a failed allocation leaves the block without nodes from
// here.
void PartSurfaceElementGenerator::addNodeBlock(KRFxNodeBlock* nodeBlock, const KRIntArray* nodeIDs,
                                               KRMatrix4* transform)
{
    ZVL_ASSERT_RETURN(nodeBlock, );
    processPart();
    const KRNodes* pNodes = m_part->GetNodes();
    if (!pNodes) return;
    KRIntArray aiNodes;
    setNodeIndices(&aiNodes);
    const int iCount = aiNodes.GetNumItems();
    if (iCount <= 0 || !nodeBlock->Allocate(iCount, nodeIDs != nullptr)) return;
    const int iNumNodes = pNodes->GetNumNodes();
    const int iNumIDs = nodeIDs ? nodeIDs->GetNumItems() : 0;
    for (int i = 0; i < iCount; ++i)
    {
        const int iNode = aiNodes.Get(i);
        // A node index out of range still gets a node, at the origin. Skipping it would shift all
        // later vertices against the connectivity.
        const KRVector position = iNode >= 0 && iNode < iNumNodes ? pNodes->Get(iNode) : KRVector(0.0, 0.0, 0.0);
        // Room was made for every node above.
        static_cast<void>(nodeBlock->AddNode(KRVectorFloat(position),
                                             nodeIDs && iNode >= 0 && iNode < iNumIDs ? nodeIDs->Get(iNode) : -1));
    }
    // Applied to the block's copy once all nodes are in it; the part's own nodes keep their
    // positions.
    if (transform) nodeBlock->TransformNodes(*transform);
}

// Sorts the generated elements into one group per element type, as a group carries a single type,
// and then hands the groups to the block.
void PartSurfaceElementGenerator::addElementBlocks(KRFxElementBlock* elementBlock)
{
    ZVL_ASSERT_RETURN(elementBlock, );
    processPart();
    const KRDataFEMPart* pDataPart = m_part->GetDataPart();
    const KRDataFEMElements* elements = pDataPart ? pDataPart->GetElements() : nullptr;
    ZVL_ASSERT_RETURN(elements, );
    const KRIntArray* paiIDs = elements->GetIDArray();
    // IDs are used only when there is exactly one for each source element; otherwise the groups go
    // without IDs.
    const bool bIDs = paiIDs && paiIDs->GetNumItems() == elements->GetNumElements();
    GroupMap groups;
    const size_t nElements = m_sourceElementIndices.size();
    for (size_t k = 0; k < nElements; ++k)
    {
        const int iSource = m_sourceElementIndices[k];
        const int n = m_nodeCounts[k];
        // Up to four corners, the count alone decides, so a four-sided polyhedron face becomes a
        // plain quad. Beyond that the polyhedron test must come first, or a hexagonal face would
        // pass for a Triangle_6.
        KRFEMElementType type = KRFEM_UNKNOWN_ELEMENT;
        if (n >= 1 && n <= 4)
            type = n == 1 ? KRFEM_POINTS : n == 2 ? KRFEM_BEAMS : n == 3 ? KRFEM_TRIANGLES : KRFEM_QUADS;
        else if (elements->GetElementType(iSource) == KRFEM_POLYHEDRONS)
            type = KRFEM_POLYHEDRONS;
        else if (n == 6)
            type = KRFEM_TRIANGLES_6;
        else if (n == 8)
            type = KRFEM_QUADS_8;
        else
            ZVL_FAIL_MSG("Unhandled element type!");
        // A reference into the map, so the group created on the first element of a type is kept
        // there for the later ones.
        zvl::ref<GroupData>& group = groups[type];
        if (group.isNull()) group = new GroupData;
        ++group->elementCount;
        // Grouping changes the order of the elements. Storing k keeps the link to the arrays from
        // setElementIndices() and the other setters, which stay in generated order.
        group->elementIndices.push_back(static_cast<int>(k));
        if (bIDs) group->elementIDs.push_back(paiIDs->Get(iSource));
        const size_t nStart = m_elementStarts[k];
        for (int i = 0; i < n; ++i)
            group->connectivity.push_back(static_cast<int>(m_elementVertices[nStart + static_cast<size_t>(i)]));
        if (type == KRFEM_POLYHEDRONS)
        {
            // A polygon with more than four sides is stored as a polyhedron with a single face.
            // For five corners that is node count 5, face count 1, face node count 5 and local
            // nodes 0 to 4.
            group->polyhedronNodeCounts.push_back(n);
            group->polyhedronFaceCounts.push_back(1);
            group->polyhedronFaceNodeCounts.push_back(n);
            for (int i = 0; i < n; ++i)
                group->polyhedronFaceLocalNodes.push_back(i);
        }
    }
    for (const auto& entry : groups)
    {
        const GroupData& data = *entry.second;
        std::unique_ptr<KRFxElementBlockGroup> group(new KRFxElementBlockGroup);
        group->elementType = entry.first;
        group->iNumElements = data.elementCount;
        copyData(&group->aiElementIndices, data.elementIndices);
        copyData(&group->aiConnects, data.connectivity);
        copyData(&group->aiIDs, data.elementIDs);
        copyData(&group->aiPolyhedronElementNodeCounts, data.polyhedronNodeCounts);
        copyData(&group->aiPolyhedronFaceCounts, data.polyhedronFaceCounts);
        copyData(&group->aiPolyhedronFaceNodeCounts, data.polyhedronFaceNodeCounts);
        copyData(&group->aiPolyhedronFaceLocalNodes, data.polyhedronFaceLocalNodes);
        // The block owns the group only if it accepted it; a refused group stays with the
        // unique_ptr and is deleted here.
        if (elementBlock->AddElementGroup(group.get())) (void)group.release();
    }
}
