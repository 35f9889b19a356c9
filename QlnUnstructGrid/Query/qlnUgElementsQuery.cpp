// Element and node questions over one engine element block and its node
// positions. Everything reads the block and the nodes directly; the two
// structures that whole-part questions need are built once, on first need:
//
// - the point-location tree over the elements at the current node
//   positions. It holds plain pointers to the block and the nodes, so it is
//   dropped whenever the nodes are replaced and rebuilt from the new ones;
// - the node-to-elements table, one array of element indices with per-node
//   starts, counted in a first pass over the connectivity and filled in a
//   second. Each node's list is ascending, so the elements of an edge are
//   the merge-intersection of two lists without copies.
//
// A query made from a model frame reads the frame's type and mode-shape
// factor at construction: the model drops its frames at its next update,
// while the query keeps the nodes and the block it took from the frame.

#include "Query/qlnUgElementsQuery_p.h"

#include "Model/qlnUgFrameSet_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataElements_p.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataNodes_p.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartDisplacement_p.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartScalar_p.h"
#include "qlnUgUnstructGridModel.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnConstants.h"

#include "Algorithms/KROBasicParticle.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROShepard.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <iterator>

namespace qln {
namespace ug {

namespace {

// Tells elementSurfaceVertices() that the caller means the whole element rather than one of its
// surfaces. It is the largest value an unsigned char can hold, the type in which surface indices
// are passed to the engine.
const size_t kEqNoSurface = 255;

// The connectivity of one element and its length; null (0) when the block
// has none for it.
const int* ugEqElementNodes(const KRDataFEMElements& elements, int elementIndex, int* count)
{
    *count = elements.GetNumElementNodes(elementIndex);
    // The count and the pointer are kept in step: when either is missing the result is null with
    // 0, so callers can loop up to the count without testing the pointer.
    const int* nodes = *count > 0 ? elements.GetElementNodes(elementIndex) : nullptr;
    if (!nodes) *count = 0;
    return nodes;
}

// The count must not be negative, since the cast to size_t would turn it into a huge allocation. A
// null pointer is fine with a count of 0. A negative entry wraps, so -1 becomes 4294967295.
std::vector<unsigned int> ugEqUnsigned(const int* values, int count)
{
    std::vector<unsigned int> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = static_cast<unsigned int>(values[i]);
    return out;
}

} // namespace

// Reports the error and returns false when the index is out of range. Callers dereference the
// element block right after this succeeds, so they rely on elementCount() being 0 when there is no
// block.
bool ElementsQueryPrivate::checkElement(size_t elementIndex) const
{
    return QLNUG_CHECK_AS(elementIndex < static_cast<size_t>(elementCount()), "elementIndex < elementCount",
                          "Element index out of range");
}

bool ElementsQueryPrivate::checkSurface(size_t elementIndex, size_t localSurfaceIndex) const
{
    // The element has to be checked first, because the surface count is asked of that very
    // element.
    if (!checkElement(elementIndex)) return false;
    const int surfaces = elements->GetNumElementSurfaces(static_cast<int>(elementIndex));
    // A negative count is raised to 0 before the cast; as a size_t it would become huge and let
    // any surface index through.
    return QLNUG_CHECK_AS(localSurfaceIndex < static_cast<size_t>(std::max(surfaces, 0)),
                          "localSurfaceIndex < surfaceCount", "Element surface index out of range");
}

// Gives the position a caller sees, which for a mode shape lies on the line from the undeformed to
// the current position. With undeformed x = 1, current x = 3 and a factor of 0.5 the result is 1 +
// (3 - 1) * 0.5 = 2. An index outside the current nodes gives the origin, not an undefined vector.
KRVector ElementsQueryPrivate::position(int nodeIndex) const
{
    if (!currentNodes || nodeIndex < 0 || nodeIndex >= currentNodes->GetNumNodes()) return KRVector(0, 0, 0);
    const KRVector& current = currentNodes->Get(nodeIndex);
    // Without an undeformed counterpart there is nothing to scale from, so the stored position is
    // returned as it is.
    if (!modeShape || !undeformedNodes || nodeIndex >= undeformedNodes->GetNumNodes()) return current;
    const KRVector& undeformed = undeformedNodes->Get(nodeIndex);
    return undeformed + (current - undeformed) * modeShapeFactor;
}

// Averages the current and the undeformed positions separately and applies the mode-shape factor
// once to the two means. Scaling is linear, so for nodes present in both sets this equals the mean
// of the scaled positions, without scaling node by node. An empty list gives the origin.
KRVector ElementsQueryPrivate::centroid(const int* nodes, int count) const
{
    KRVector current(0, 0, 0), undeformed(0, 0, 0);
    if (count <= 0) return current;
    const int currentCount = nodeCount();
    const int undeformedCount = undeformedNodes ? undeformedNodes->GetNumNodes() : 0;
    for (int i = 0; i < count; ++i)
    {
        const int n = nodes[i];
        if (n >= 0 && n < currentCount) current += currentNodes->Get(n);
        if (modeShape && n >= 0 && n < undeformedCount) undeformed += undeformedNodes->Get(n);
    }
    current /= count;
    if (!modeShape || !undeformedNodes) return current;
    undeformed /= count;
    return undeformed + (current - undeformed) * modeShapeFactor;
}

// Keeps the order and length of the node list, so entry i of the result belongs to nodes[i]. The
// mode-shape scaling comes in through position().
std::vector<qln::Vec3d> ElementsQueryPrivate::positions(const int* nodes, int count) const
{
    std::vector<qln::Vec3d> out(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = Convert::toVec3d(position(nodes[i]));
    return out;
}

// Copies the node indices out of the engine's array, which is local to this call. Callers run
// checkSurface() first; a surface the engine cannot deliver gives an empty list.
std::vector<int> ElementsQueryPrivate::surfaceNodes(int elementIndex, int localSurfaceIndex) const
{
    KRIntArray connects;
    if (!elements->GetElementSurface(elementIndex, static_cast<unsigned char>(localSurfaceIndex), &connects)) return {};
    const int* data = connects.GetDataPtr();
    return data ? std::vector<int>(data, data + connects.GetNumItems()) : std::vector<int>();
}

void ElementsQueryPrivate::buildSearchTree()
{
    // An existing tree is kept, so queries can call this every time and pay for the build once.
    // Without a block or nodes the tree stays null, which callers must test for.
    if (searchTree || !elements || !currentNodes) return;
    searchTree.reset(new KRAABBFEMElementsTree(elements.p(), currentNodes.p()));
    // A tree that failed to build is dropped, so a non-null searchTree is one that built
    // successfully. The next query then tries again.
    if (!searchTree->BuildTree()) searchTree.reset();
}

void ElementsQueryPrivate::buildNodeElementsTable()
{
    if (tableBuilt) return;
    // Set before the work and whatever its outcome, so a block without usable connectivity is not
    // scanned again. Its table then has an empty list for each node.
    tableBuilt = true;
    const size_t nodes = static_cast<size_t>(nodeCount());
    const int count = elementCount();
    // Counted into entry n + 2 and summed, entry n + 1 is where node n's
    // list begins; filling advances it to where the list ends, which is
    // where node n + 1's begins. The extra entry then goes.
    nodeElementStarts.assign(nodes + 2, 0);
    // The element count guards the pointer too: with no elements the block is not touched at all.
    const int* starts = count > 0 ? elements->GetElementStartsPtr() : nullptr;
    const int* connectivity = count > 0 ? elements->GetElementNodes().GetDataPtr() : nullptr;
    const int total = count > 0 ? elements->GetNumElementNodes() : 0;
    if (starts && connectivity)
    {
        // A block either has a type for each element or, when this array is null, one type shared
        // by all of them.
        const KRFEMElementType* types = elements->GetElementTypes();
        const KRFEMElementType single = elements->GetSingleElementType();
        // The node count of each type; 0 for polyhedra, which are left out.
        int typeNodes[KRFEM_NUM_ELEMENT_TYPES];
        for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
            typeNodes[t] = t == KRFEM_POLYHEDRONS ? 0 : KRFEMGetNumElementNodes(static_cast<KRFEMElementType>(t));
        // Every (node, element) entry of the table: the first nodes-per-type
        // entries of each element's connectivity that name a node.
        const auto visit = [&](auto&& take) {
            // Elements are visited in ascending order, which is what makes each node's list
            // ascending. Both passes must yield exactly the same entries, because the second
            // writes into the space the first one counted.
            for (int e = 0; e < count; ++e)
            {
                const KRFEMElementType type = types ? types[e] : single;
                // An invalid type has to be skipped before it is used as an index into typeNodes.
                if (!KRFEMIsValidElementType(type)) continue;
                const int begin = starts[e];
                // The starts have no entry after the last element, so that element's list ends at
                // the total connectivity length.
                const int end = e + 1 < count ? starts[e + 1] : total;
                // An element whose range does not fit inside the connectivity array is left out
                // instead of being read out of bounds.
                if (begin < 0 || end > total || end < begin) continue;
                const int* list = connectivity + begin;
                // The smaller of the stored length and the type's node count, so neither a short
                // list is overrun nor surplus entries counted. Polyhedra have 0 here and so add
                // nothing.
                const int used = std::min(end - begin, typeNodes[type]);
                // The cast to unsigned lets one comparison reject both ends: -1 becomes
                // 4294967295, which is above any node count that came from an int.
                for (int i = 0; i < used; ++i)
                    if (static_cast<unsigned int>(list[i]) < nodes) take(static_cast<size_t>(list[i]), e);
            }
        };
        // Take four nodes and the elements (0, 1, 2) and (1, 3, 2). Counting gives 0 0 1 2 2 1 and
        // summing gives 0 0 1 3 5 6, so node 2's list begins at entry 3, which is 3. Filling turns
        // the starts into 0 1 3 5 6 6 and the table into 0 | 0 1 | 0 1 | 1.
        visit([&](size_t n, int) { ++nodeElementStarts[n + 2]; });
        for (size_t n = 2; n < nodes + 2; ++n) nodeElementStarts[n] += nodeElementStarts[n - 1];
        // The last entry now holds the sum of all counts, which is the size of the whole table.
        nodeElements.resize(nodeElementStarts[nodes + 1]);
        visit([&](size_t n, int e) { nodeElements[nodeElementStarts[n + 1]++] = static_cast<unsigned int>(e); });
    }
    // Leaves one entry per node plus a closing one, so node n's list is the range from entry n up
    // to entry n + 1, also for the last node.
    nodeElementStarts.resize(nodes + 1);
}

ElementsQuery::ElementsQuery(const DataElements* elements, const DataNodes* nodes)
    : m_pimpl(new ElementsQueryPrivate)
{
    // A null argument is reported but does not stop construction. The query then simply has no
    // block, and the methods answer through their own range checks.
    if (QLNUG_CHECK(elements, "elements cannot be NULL")) m_pimpl->elements = elements->m_pimpl->krElements();
    if (QLNUG_CHECK(nodes, "nodes cannot be NULL")) m_pimpl->currentNodes = nodes->m_pimpl->krNodes();
}

ElementsQuery::ElementsQuery(const DataElements* elements, const DataPartDisplacement* displacements)
    : m_pimpl(new ElementsQueryPrivate)
{
    if (QLNUG_CHECK(elements, "elements cannot be NULL")) m_pimpl->elements = elements->m_pimpl->krElements();
    if (QLNUG_CHECK(displacements, "displacements cannot be NULL"))
        m_pimpl->currentNodes = displacements->m_pimpl->krNodes();
}

// Each failed check returns early and leaves a query without nodes or elements. This is the
// constructor that takes the undeformed nodes and the mode-shape state, so queries built from
// plain nodes or displacements get their positions unscaled.
ElementsQuery::ElementsQuery(const UnstructGridModel* model, size_t frameIndex, size_t geometryIndex, int partId)
    : m_pimpl(new ElementsQueryPrivate)
{
    if (!QLNUG_CHECK(model, "model cannot be NULL")) return;
    if (!QLNUG_CHECK(frameIndex < model->frameCount(), "frameIndex out of range")) return;
    if (!QLNUG_CHECK(partId >= 0, "partId cannot be < 0")) return;
    const KRFrameSet* frameSet = model->m_pimpl->krFrameSet();
    const KRFrame* m_krFrame = frameSet ? frameSet->GetFrame(static_cast<int>(frameIndex)) : nullptr;
    if (!QLNUG_CHECK(m_krFrame, nullptr)) return;
    // Limits the index before narrowing it to int. A plain cast could wrap onto a real geometry:
    // 4294967296 would become 0.
    const int modelIndex = geometryIndex > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(geometryIndex);
    const KRPart* part = m_krFrame->GetPartByID(KRPartInstanceID(-1, modelIndex, -1, partId));
    if (!QLNUG_CHECK(part, nullptr)) return;
    m_pimpl->currentNodes = part->GetCurrentNodes();
    m_pimpl->undeformedNodes = part->GetNodes();
    const KRDataFEMPart* dataPart = part->GetDataPart();
    m_pimpl->elements = dataPart ? dataPart->GetElements() : nullptr;
    m_pimpl->modeShape = m_krFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE;
    m_pimpl->modeShapeFactor = m_krFrame->GetModeShapeInterpolationFactor();
}

ElementsQuery::~ElementsQuery() = default;

qln::Vec3d ElementsQuery::nodeCoordinate(size_t nodeIndex)
{
    if (!QLNUG_CHECK_AS(nodeIndex < static_cast<size_t>(m_pimpl->nodeCount()), "nodeIndex < nodeCount",
                        "Node index out of range"))
        return qln::UNDEFINED_VECTOR;
    return Convert::toVec3d(m_pimpl->position(static_cast<int>(nodeIndex)));
}

// An index out of range is reported and gives the undefined vector, whereas an existing element
// without connectivity gives the origin, as centroid() does for an empty list.
qln::Vec3d ElementsQuery::elementCentroid(size_t elementIndex) const
{
    if (!m_pimpl->checkElement(elementIndex)) return qln::UNDEFINED_VECTOR;
    int count = 0;
    const int* nodes = ugEqElementNodes(*m_pimpl->elements, static_cast<int>(elementIndex), &count);
    return Convert::toVec3d(m_pimpl->centroid(nodes, count));
}

// Unlike most element queries this one does not report an index out of range; it quietly answers
// 0.
double ElementsQuery::elementVolume(size_t elementIndex) const
{
    // Outside the block there is no element, hence no volume.
    if (elementIndex >= static_cast<size_t>(m_pimpl->elementCount()) || !m_pimpl->currentNodes) return 0.0;
    return m_pimpl->elements->GetElementVolume(static_cast<int>(elementIndex), m_pimpl->currentNodes.p());
}

// The result has one entry per element, in element order. Without nodes each entry is 0.
std::vector<double> ElementsQuery::elementVolumes() const
{
    std::vector<double> volumes(static_cast<size_t>(m_pimpl->elementCount()));
    for (size_t e = 0; e < volumes.size(); ++e) volumes[e] = elementVolume(e);
    return volumes;
}

// Writes x, y, z for one element after another, so element 2 occupies entries 6, 7 and 8. The
// vector is resized to fit and its former contents are overwritten.
void ElementsQuery::allElementCentroids(std::vector<double>* values) const
{
    if (!QLNUG_CHECK(values, nullptr)) return;
    const int count = m_pimpl->elementCount();
    values->resize(3 * static_cast<size_t>(count));
    for (int e = 0; e < count; ++e)
    {
        int length = 0;
        const int* nodes = ugEqElementNodes(*m_pimpl->elements, e, &length);
        const KRVector c = m_pimpl->centroid(nodes, length);
        double* out = values->data() + 3 * static_cast<size_t>(e);
        out[0] = c.x;
        out[1] = c.y;
        out[2] = c.z;
    }
}

qln::Vec3d ElementsQuery::elementSurfaceCentroid(size_t elementIndex, size_t localSurfaceIndex) const
{
    if (!m_pimpl->checkSurface(elementIndex, localSurfaceIndex)) return qln::UNDEFINED_VECTOR;
    const std::vector<int> nodes =
            m_pimpl->surfaceNodes(static_cast<int>(elementIndex), static_cast<int>(localSurfaceIndex));
    return Convert::toVec3d(m_pimpl->centroid(nodes.data(), static_cast<int>(nodes.size())));
}

// The index counts through the connectivity of all elements laid end to end. With a first element
// of 4 nodes, index 6 is local node 2 of the second element. elementNodeFromElementAndNodeIndex()
// goes the other way.
size_t ElementsQuery::nodeIndexFromElementNodeIndex(size_t elementNodeIndex) const
{
    const int length = m_pimpl->elements ? m_pimpl->elements->GetNumElementNodes() : 0;
    if (!QLNUG_CHECK_AS(elementNodeIndex < static_cast<size_t>(std::max(length, 0)), "elementNodeIndex < elementNodeCount",
                        "Element node index out of range"))
        return qln::UNDEFINED_SIZE_T;
    const int node = m_pimpl->elements->GetElementNode(static_cast<int>(elementNodeIndex));
    return node < 0 ? qln::UNDEFINED_SIZE_T : static_cast<size_t>(node);
}

// Searches the element's connectivity and returns the first match: for nodes 7, 9, 4 the node 4
// gives 2. Not finding the node is an ordinary answer, so neither that nor an index out of range
// is reported.
size_t ElementsQuery::elementLocalNodeIndexFromElementAndNodeIndex(size_t elementIndex, size_t nodeIndex) const
{
    if (elementIndex >= static_cast<size_t>(m_pimpl->elementCount())) return qln::UNDEFINED_SIZE_T;
    int count = 0;
    const int* nodes = ugEqElementNodes(*m_pimpl->elements, static_cast<int>(elementIndex), &count);
    // Negative entries are ruled out before the cast, since they would turn into huge values that
    // could equal a huge nodeIndex.
    for (int i = 0; i < count; ++i)
        if (nodes[i] >= 0 && static_cast<size_t>(nodes[i]) == nodeIndex) return static_cast<size_t>(i);
    return qln::UNDEFINED_SIZE_T;
}

// Adds the local position to the element's start in the connectivity. A local index that was found
// also proves that the block exists and the element is in range, so no further check is needed
// here.
size_t ElementsQuery::elementNodeFromElementAndNodeIndex(size_t elementIndex, size_t nodeIndex) const
{
    const size_t local = elementLocalNodeIndexFromElementAndNodeIndex(elementIndex, nodeIndex);
    if (local == qln::UNDEFINED_SIZE_T) return qln::UNDEFINED_SIZE_T;
    return static_cast<size_t>(m_pimpl->elements->GetElementStart(static_cast<int>(elementIndex))) + local;
}

size_t ElementsQuery::elementStartIndex(size_t elementIndex) const
{
    if (!m_pimpl->checkElement(elementIndex)) return qln::UNDEFINED_SIZE_T;
    const int start = m_pimpl->elements->GetElementStart(static_cast<int>(elementIndex));
    // A negative start from the engine becomes the undefined index instead of wrapping to a huge
    // one.
    return start < 0 ? qln::UNDEFINED_SIZE_T : static_cast<size_t>(start);
}

void ElementsQuery::elementAndSurfaceIndexFromElementSurfaceIndex(size_t elementSurfaceIndex, size_t* elementIndex,
                                                                  size_t* localSurfaceIndex) const
{
    // An element index of -1 asks for the surfaces of the whole block, not of one element.
    const int total = m_pimpl->elements ? m_pimpl->elements->GetNumElementSurfaces(-1) : 0;
    // Both outputs are set to undefined first, so each early return below leaves them in a defined
    // state. Either pointer may be null.
    if (elementIndex) *elementIndex = qln::UNDEFINED_SIZE_T;
    if (localSurfaceIndex) *localSurfaceIndex = qln::UNDEFINED_SIZE_T;
    if (!QLNUG_CHECK_AS(elementSurfaceIndex < static_cast<size_t>(std::max(total, 0)), "elementSurfaceIndex < surfaceCount",
                        "Element surface index out of range"))
        return;
    int element = -1;
    unsigned char surface = 255;
    m_pimpl->elements->GetElementAndSurfaceFromElementSurfaceIndex(static_cast<int>(elementSurfaceIndex), &element,
                                                                   &surface);
    if (element < 0) return;
    if (elementIndex) *elementIndex = static_cast<size_t>(element);
    if (localSurfaceIndex) *localSurfaceIndex = surface;
}

std::vector<qln::Vec3d> ElementsQuery::elementCoordinates(size_t elementIndex) const
{
    if (!m_pimpl->checkElement(elementIndex)) return {};
    int count = 0;
    const int* nodes = ugEqElementNodes(*m_pimpl->elements, static_cast<int>(elementIndex), &count);
    return m_pimpl->positions(nodes, count);
}

// Returns node indices in connectivity order, matching entry for entry the positions from
// elementCoordinates().
std::vector<unsigned int> ElementsQuery::elementVertices(size_t elementIndex) const
{
    if (!m_pimpl->checkElement(elementIndex)) return {};
    int count = 0;
    const int* nodes = ugEqElementNodes(*m_pimpl->elements, static_cast<int>(elementIndex), &count);
    return ugEqUnsigned(nodes, count);
}

std::vector<qln::Vec3d> ElementsQuery::elementSurfaceCoordinates(size_t elementIndex, size_t localSurfaceIndex) const
{
    if (!m_pimpl->checkSurface(elementIndex, localSurfaceIndex)) return {};
    const std::vector<int> nodes =
            m_pimpl->surfaceNodes(static_cast<int>(elementIndex), static_cast<int>(localSurfaceIndex));
    return m_pimpl->positions(nodes.data(), static_cast<int>(nodes.size()));
}

// Returns a flat list in which three consecutive positions form one triangle.
std::vector<qln::Vec3d> ElementsQuery::elementSurfaceTriangles(size_t elementIndex, size_t localSurfaceIndex) const
{
    if (!m_pimpl->checkSurface(elementIndex, localSurfaceIndex)) return {};
    // The engine hands over the array, and the unique_ptr frees it on every return path.
    std::unique_ptr<KRIntArray> corners(m_pimpl->elements->GetElementSurfaceTriangles(
            static_cast<int>(elementIndex), static_cast<unsigned char>(localSurfaceIndex)));
    if (!corners || !corners->GetDataPtr()) return {};
    // The integer division drops an incomplete last triangle: 7 corners become 6.
    return m_pimpl->positions(corners->GetDataPtr(), corners->GetNumItems() / 3 * 3);
}

std::vector<unsigned int> ElementsQuery::elementSurfaceVertices(size_t elementIndex, size_t localSurfaceIndex) const
{
    if (!m_pimpl->checkElement(elementIndex)) return {};
    const int e = static_cast<int>(elementIndex);
    // This must come before checkSurface(), which would reject any surface index for an element
    // with no surfaces. If the element does have surfaces, the value goes through the normal check
    // like any other index.
    if (localSurfaceIndex == kEqNoSurface && m_pimpl->elements->GetNumElementSurfaces(e) <= 0)
        return elementVertices(elementIndex);
    if (!m_pimpl->checkSurface(elementIndex, localSurfaceIndex)) return {};
    const std::vector<int> nodes = m_pimpl->surfaceNodes(e, static_cast<int>(localSurfaceIndex));
    return ugEqUnsigned(nodes.data(), static_cast<int>(nodes.size()));
}

// Numbers surfaces across the whole block: the surfaces of all earlier elements plus the local
// index. The engine's stored start is used when there is one; a negative start means it has to be
// worked out here.
size_t ElementsQuery::elementSurfaceIndex(size_t elementIndex, size_t localSurfaceIndex) const
{
    if (!m_pimpl->checkSurface(elementIndex, localSurfaceIndex)) return qln::UNDEFINED_SIZE_T;
    const KRDataFEMElements& elements = *m_pimpl->elements;
    const int e = static_cast<int>(elementIndex);
    int start = elements.GetElementSurfaceStart(e);
    if (start < 0)
    {
        // Summed numbering: by multiplication in a block of one type, else
        // by walking the counts of the elements before.
        const KRFEMElementType single = elements.GetSingleElementType();
        // With 6 surfaces per element, surface 2 of element 3 is 3 * 6 + 2 = 20. Polyhedra are
        // excluded because their surface count can differ between elements of the same type.
        if (!elements.GetElementTypes() && single != KRFEM_POLYHEDRONS)
            return elementIndex * static_cast<size_t>(elements.GetNumElementSurfaces(0)) + localSurfaceIndex;
        // With counts 6 and 4 before it, surface 1 of element 2 is 6 + 4 + 1 = 11. The cost grows
        // with the element index, so asking for every element of a large mixed block this way is
        // quadratic.
        size_t sum = 0;
        for (int i = 0; i < e; ++i) sum += static_cast<size_t>(std::max(elements.GetNumElementSurfaces(i), 0));
        return sum + localSurfaceIndex;
    }
    return static_cast<size_t>(start) + localSurfaceIndex;
}

// Returns false both for an invalid surface and for one without a neighbour, and leaves the
// outputs untouched in either case. If the neighbour is known but its matching surface is not, the
// result is true with an undefined surface index.
bool ElementsQuery::elementNeighbor(size_t elementIndex, size_t localSurfaceIndex, size_t* neighborElementIndex,
                                    size_t* neighborLocalSurfaceIndex) const
{
    if (!m_pimpl->checkSurface(elementIndex, localSurfaceIndex)) return false;
    int neighbour = -1, neighbourSurface = -1;
    if (!m_pimpl->elements->GetNeighbour(static_cast<int>(elementIndex), static_cast<int>(localSurfaceIndex),
                                         &neighbour, &neighbourSurface) ||
        neighbour < 0)
        return false;
    if (neighborElementIndex) *neighborElementIndex = static_cast<size_t>(neighbour);
    if (neighborLocalSurfaceIndex)
        *neighborLocalSurfaceIndex = neighbourSurface < 0 ? qln::UNDEFINED_SIZE_T : static_cast<size_t>(neighbourSurface);
    return true;
}

// Any failure, and any mapping other than the three handled, returns DBL_MAX, so callers must test
// for it before using the value. A per-element result is returned directly and does not depend on
// the coordinate.
double ElementsQuery::mapScalarResult(size_t elementIndex, const qln::Vec3d& coordinate,
                                      const DataPartScalar* scalarPart, ResultMapping resultMapping) const
{
    double value = DBL_MAX;
    if (!QLNUG_CHECK(scalarPart, nullptr)) return value;
    const KRNodes* pEltNodesVec = m_pimpl->currentNodes.p();
    if (!QLNUG_CHECK(pEltNodesVec, nullptr)) return value;
    if (resultMapping == PER_ELEMENT)
    {
        if (!m_pimpl->checkElement(elementIndex) || !QLNUG_CHECK_AS(elementIndex < scalarPart->count(),
                                                                    "elementIndex < scalarPart->count()",
                                                                    "Element index past the result values"))
            return value;
        return scalarPart->value(elementIndex);
    }
    if (resultMapping != PER_NODE && resultMapping != PER_ELEMENT_NODE) return value;
    if (!m_pimpl->checkElement(elementIndex)) return value;

    const KRDataFEMElements& elements = *m_pimpl->elements;
    const int e = static_cast<int>(elementIndex);
    int iNumVerts = 0;
    const int* connectivity = ugEqElementNodes(elements, e, &iNumVerts);
    // Keeps the fixed-size arrays further down from being overrun; an element with
    // KR_MAX_ELEMENT_NODES nodes or more is refused.
    if (!QLNUG_CHECK(iNumVerts < KR_MAX_ELEMENT_NODES, nullptr)) return value;
    const KRRealArray* raw = scalarPart->m_pimpl->krPart()->GetResults();
    const double* values = raw ? raw->GetDataPtr() : nullptr;
    const size_t valueCount = raw && values ? static_cast<size_t>(raw->GetNumItems()) : 0;
    const int nodeCount = pEltNodesVec->GetNumNodes();
    // The values and node positions each weighted node reads must be there.
    const size_t start = static_cast<size_t>(std::max(elements.GetElementStart(e), 0));
    // Done for all nodes up front because KRShepard3D gets bare pointers and is told neither how
    // many nodes nor how many values there are.
    for (int i = 0; i < iNumVerts; ++i)
    {
        const int n = connectivity[i];
        // Nodal results are indexed by the node itself, element-nodal ones by position in the
        // connectivity. For an element starting at 8 whose local node 2 is node 5, that is value 5
        // in the first case and value 10 in the second.
        const size_t valueIndex = resultMapping == PER_NODE ? static_cast<size_t>(std::max(n, 0)) : start + i;
        if (!QLNUG_CHECK_AS(n >= 0 && n < nodeCount, "node < nodeCount", "Element node outside the nodes") ||
            !QLNUG_CHECK_AS(valueIndex < valueCount, "valueIndex < scalarPart->count()",
                            "Element node past the result values"))
            return value;
    }
    const KRVector point = Convert::toKRVector(coordinate);
    if (resultMapping == PER_NODE)
    {
        // Positions and values share the node numbering here, so the full arrays can be passed
        // with the element's connectivity as the index list.
        KRShepard3D(pEltNodesVec->GetNodePtr(), connectivity, iNumVerts, values, nullptr, 2, &point, &value, nullptr);
        return value;
    }
    // KRShepard3D takes a single index list for positions and values, but element-nodal values are
    // not numbered like the nodes. Both are therefore gathered into local arrays in the element's
    // own order and indexed 0, 1, 2 and so on.
    KRVector positions[KR_MAX_ELEMENT_NODES];
    int indices[KR_MAX_ELEMENT_NODES];
    double nodeValues[KR_MAX_ELEMENT_NODES];
    for (int i = 0; i < iNumVerts; ++i)
    {
        positions[i] = pEltNodesVec->Get(connectivity[i]);
        indices[i] = i;
        nodeValues[i] = values[start + static_cast<size_t>(i)];
    }
    KRShepard3D(positions, indices, iNumVerts, nodeValues, nullptr, 2, &point, &value, nullptr);
    return value;
}

void ElementsQuery::mapScalarResults(const std::vector<qln::Vec3d>& coordinates, const DataPartScalar* scalarPart,
                                     ResultMapping resultMapping, std::vector<double>* mappedResultValues)
{
    if (!QLNUG_CHECK(scalarPart && mappedResultValues, nullptr)) return;
    // Built once before the loop and shared by all points; only the search and the interpolation
    // are repeated for each.
    m_pimpl->buildSearchTree();
    mappedResultValues->resize(coordinates.size(), 0.0);
    const KRAABBFEMElementsTree* tree = m_pimpl->searchTree.get();
    if (!tree) return;
    for (size_t i = 0; i < coordinates.size(); ++i)
    {
        int element = -1;
        // The point's containing element is looked up first, then the value is interpolated within
        // that element alone. A failure in mapScalarResult() stores its DBL_MAX in the entry.
        if (tree->FindElement(Convert::toKRVector(coordinates[i]), &element, KR_REAL_TOLERANCE) && element >= 0)
            (*mappedResultValues)[i] =
                    mapScalarResult(static_cast<size_t>(element), coordinates[i], scalarPart, resultMapping);
    }
}

// The first call may be slow, since it builds the tree. False means that no element was found
// within the tolerance or that there is no tree; the output is then undefined.
bool ElementsQuery::elementContainingCoordinate(const qln::Vec3d& coordinate, size_t* elementIndex)
{
    if (elementIndex) *elementIndex = qln::UNDEFINED_SIZE_T;
    m_pimpl->buildSearchTree();
    int element = -1;
    if (!m_pimpl->searchTree ||
        !m_pimpl->searchTree->FindElement(Convert::toKRVector(coordinate), &element, KR_REAL_TOLERANCE) || element < 0)
        return false;
    if (elementIndex) *elementIndex = static_cast<size_t>(element);
    return true;
}

bool ElementsQuery::elementsContainingEdge(size_t nodeIndex1, size_t nodeIndex2, std::vector<size_t>* elementIndices)
{
    if (!QLNUG_CHECK(elementIndices, nullptr)) return false;
    elementIndices->clear();
    // Has to run before the starts and the list pointer are taken, because building reassigns and
    // resizes both vectors.
    m_pimpl->buildNodeElementsTable();
    const std::vector<size_t>& starts = m_pimpl->nodeElementStarts;
    const unsigned int* list = m_pimpl->nodeElements.data();
    // Out-of-range indices throw the container's own error.
    const size_t a0 = starts.at(nodeIndex1), a1 = starts.at(nodeIndex1 + 1);
    // The lookup at index + 1 is what rejects an index equal to the node count, since that entry
    // itself still exists as the closing one.
    const size_t b0 = starts.at(nodeIndex2), b1 = starts.at(nodeIndex2 + 1);
    // Needs both lists sorted, which the table guarantees. If node 1 has elements 0 1 and node 2
    // has 0 1, the edge 1-2 gives both; nodes with lists 0 and 1 share nothing, and the result is
    // false.
    std::set_intersection(list + a0, list + a1, list + b0, list + b1, std::back_inserter(*elementIndices));
    return !elementIndices->empty();
}

bool ElementsQuery::elementsContainingNode(size_t nodeIndex, std::vector<size_t>* elementIndices)
{
    if (!QLNUG_CHECK(elementIndices, nullptr)) return false;
    elementIndices->clear();
    m_pimpl->buildNodeElementsTable();
    const std::vector<size_t>& starts = m_pimpl->nodeElementStarts;
    const size_t begin = starts.at(nodeIndex), end = starts.at(nodeIndex + 1);
    // Copies the node's slice of the table and widens the indices to size_t. A node used by no
    // element has an empty slice, which gives false; an index out of range throws in the lookup
    // above instead.
    elementIndices->assign(m_pimpl->nodeElements.begin() + static_cast<std::ptrdiff_t>(begin),
                           m_pimpl->nodeElements.begin() + static_cast<std::ptrdiff_t>(end));
    return !elementIndices->empty();
}

std::vector<unsigned int> ElementsQuery::elementEdges(size_t elementIndex)
{
    if (!m_pimpl->checkElement(elementIndex)) return {};
    // The returned array belongs to this call and is freed after its entries are copied out.
    std::unique_ptr<KRIntArray> edges(m_pimpl->elements->GetElementEdges(static_cast<int>(elementIndex)));
    if (!edges || !edges->GetDataPtr()) return {};
    return ugEqUnsigned(edges->GetDataPtr(), edges->GetNumItems());
}

void ElementsQuery::setDisplacements(const DataPartDisplacement* displacements)
{
    // A null argument is reported and leaves the query exactly as it was, with its nodes and tree
    // still in place.
    if (!QLNUG_CHECK(displacements, "displacements cannot be NULL")) return;
    // The tree points at the nodes it was built from: it goes with them.
    m_pimpl->searchTree.reset();
    m_pimpl->currentNodes = displacements->m_pimpl->krNodes();
}

} // namespace ug
} // namespace qln
