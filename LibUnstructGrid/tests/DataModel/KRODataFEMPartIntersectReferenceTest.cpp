// Cutting planes and isosurfaces pinned to recorded checksums: every case
// hashes the whole result (float vertices, triangle and line indices, their
// source elements, mapped scalars with their node averages, contour values,
// vectors) and compares with the checksum the cut gave when the case was
// recorded. A faster scan, polygon builder or merge must not change one bit
// of them. The meshes are built from integer arithmetic only (no library
// random distributions), so they are the same under every standard library.
//
// Cases: planes exactly through node layers and through single nodes,
// between layers, oblique, touching no element and touching only the outer
// face; iso values between node values, equal to node values, at both ends
// of the field's range and beyond it, with undefined nodes; per-node and
// per-element-node iso fields; element flags; hexahedra, tetrahedra,
// twenty-node hexahedra, a mixed block (hexahedra, tetrahedra, pentahedra,
// polyhedra), degenerate hexahedra (collapsed faces and edges) and shells.

#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A named namespace: the unity build joins this file with others whose
// unnamed namespaces hold helpers of the same names.
namespace krintersectref {

using krtest::ElementSpec;
using krtest::HexGrid;
using PartRef = zvl::ref<KRDataFEMPart>;
using ResultPtr = std::unique_ptr<KRFeatureExtractionResult>;

// FNV-1a over the bytes of the result's arrays.
class Checksum
{
public:
    // Folds n bytes into the running value, in address order. The state carries on between calls,
    // so the checksum depends on the order of the calls but not on where one call ends and the
    // next begins. That is why the array methods below hash a length first: without it, moving an
    // item from the end of one array to the start of the next could leave the byte stream
    // unchanged.
    void Bytes(const void* p, size_t n)
    {
        const unsigned char* pub = static_cast<const unsigned char*>(p);
        // The xor comes before the multiplication, which is what makes this the 1a variant;
        // swapping them changes every checksum. The product wraps modulo 2^64, which is well
        // defined for unsigned types and part of the hash.
        for (size_t i = 0; i < n; ++i)
            m_ul = (m_ul ^ pub[i]) * 1099511628211ull;
    }
    // Hashes the object's bytes as they lie in memory, so the comparison is bit for bit: 0.0 and
    // -0.0 count as different. The width of the type and the byte order of the machine enter too.
    // Use it only for types without padding, whose bytes have no set value.
    template <class T>
    void Value(const T& value)
    {
        Bytes(&value, sizeof(value));
    }
    // A null array and an empty one both hash as length 0 and cannot be told apart afterwards. The
    // length goes in as a size_t, so its width is part of the byte stream; changing it to int
    // would change the checksums.
    template <class T>
    void Array(const zvl::ref<zvl::Array<T>>& array)
    {
        const size_t n = array.isNull() ? 0 : array->size();
        Value(n);
        for (size_t i = 0; i < n; ++i)
            Value(array->get(i));
    }
    // Unlike Array, this separates a missing array from an empty one: null hashes the int -1 and
    // no values, an empty array hashes 0. A result that begins to return an empty array in place
    // of none therefore shows up as a mismatch.
    void Reals(const KRRealArray* pValues)
    {
        const int n = pValues ? pValues->GetNumItems() : -1;
        Value(n);
        for (int i = 0; i < n; ++i)
            Value(pValues->GetDataPtr()[i]);
    }
    // Starts with a presence flag, so a missing scalar result still leaves its mark on the sum and
    // later parts cannot slide into its place. When there is a result, its mapping, its values and
    // its node averages follow in that order.
    void Scalars(const KRDataPartScalarResult* pResult)
    {
        Value(pResult != nullptr);
        if (!pResult)
            return;
        // The cast to int fixes the number of bytes hashed, whatever underlying type the
        // enumeration has.
        Value(static_cast<int>(pResult->GetResultMapping()));
        Reals(pResult->GetResults());
        Reals(pResult->GetNodeAverageResults());
    }
    // Reads the running value without a closing step, so it can be called at any point and further
    // values can still be added afterwards.
    uint64_t Get() const { return m_ul; }

private:
    // The standard 64-bit FNV start value. Since it is not zero, a checksum that has seen no bytes
    // differs from the 0 that ResultChecksum keeps for a missing result.
    uint64_t m_ul = 14695981039346656037ull;
};

// Reduces one cut to one number by feeding its parts to a single Checksum in a fixed order. The
// order is part of the recorded values: moving, adding or dropping one part here changes the
// checksum of every case that yields a result, although the surfaces are the same.
uint64_t ResultChecksum(const ResultPtr& pResult)
{
    // Zero stands for "no result object". A result whose arrays are all empty still hashes its
    // counts and flags, so it does not take this path, and the test can count the nonzero
    // checksums as surfaces.
    if (!pResult)
        return 0;
    Checksum sum;
    // A missing vertex array counts as zero vertices, the same convention as Checksum::Array. The
    // vertices are not passed to Array because they are hashed by component below.
    const size_t n = pResult->vertexArray.isNull() ? 0 : pResult->vertexArray->size();
    sum.Value(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Only the three coordinates enter the hash, one by one, so the checksum does not depend
        // on how the vector type lays out its storage.
        const zvl::Vec3f v = pResult->vertexArray->get(i);
        sum.Value(v.x());
        sum.Value(v.y());
        sum.Value(v.z());
    }
    // Indices are hashed in the order the result holds them. A surface with the same triangles in
    // another order, or with a triangle's corners rotated, is therefore a mismatch even if it
    // looks identical when drawn.
    sum.Array(pResult->trianglesIndices);
    sum.Array(pResult->trianglesSourceElementIndices);
    sum.Array(pResult->linesIndices);
    sum.Array(pResult->linesSourceElementIndices);
    sum.Scalars(pResult->pDataScl);
    sum.Scalars(pResult->pDataContour);
    // Vectors follow the same scheme as Scalars: a presence flag, then a count, then the values.
    // The flag is hashed even when there are none.
    sum.Value(pResult->pDataVec != nullptr);
    if (pResult->pDataVec)
    {
        const KRVectorArray* paVectors = pResult->pDataVec->GetVectors();
        // A vector result without an array gives -1 and one with an empty array gives 0, as in
        // Checksum::Reals. The loop below runs zero times in both cases.
        const int iNum = paVectors ? paVectors->GetNumItems() : -1;
        sum.Value(iNum);
        for (int i = 0; i < iNum; ++i)
        {
            sum.Value(paVectors->GetDataPtr()[i].x);
            sum.Value(paVectors->GetDataPtr()[i].y);
            sum.Value(paVectors->GetDataPtr()[i].z);
        }
    }
    return sum.Get();
}

// A small deterministic jitter in [-0.2, 0.2] from integers alone.
double Jitter(int i, int j, int k, int c)
{
    // The casts come before the products, so an overflow wraps modulo 2^32; in signed int it would
    // be undefined behaviour. The last factor c is the axis, so the three coordinates of one node
    // get different displacements.
    const uint32_t h = (static_cast<uint32_t>(i) * 73856093u) ^ (static_cast<uint32_t>(j) * 19349663u) ^
                       (static_cast<uint32_t>(k) * 83492791u) ^ (static_cast<uint32_t>(c) * 2654435761u);
    // The remainder lies in 0..1000, the quotient in 0..0.4 and the result in -0.2..0.2. Node
    // (0,0,0) with c = 0 has h = 0 and moves by -0.2. With c = 1, h is 2654435761, h >> 8 is
    // 10368889, the remainder is 531 and the shift is 531 / 2500 - 0.2 = 0.0124. Two neighbours
    // one unit apart thus keep at least 0.6 between them along that axis, and node layers stay in
    // order.
    return static_cast<double>((h >> 8) % 1001u) / 2500.0 - 0.2;
}

// A mesh before it becomes a part: the node numbers inside the elements are indices into
// positions. The builders below fill it, MakeBlock turns the elements into a block, and MakeFields
// derives one field value per position or per element from it.
struct Mesh
{
    // The first part of every case name, so it has to agree with the names in kRecorded.
    std::string name;
    std::vector<ElementSpec> elements;
    std::vector<KRVector> positions;
    // True promises that all elements have one type and the same number of nodes, because
    // MakeBlock reads both from the first element alone. A builder that mixes types has to clear
    // it.
    bool bTyped = true;
};

// The x index runs fastest, then y, then z, so node (i, j, k) gets the number i + (nx + 1) * (j +
// (ny + 1) * k). The grid's own node numbering has to agree with this order, since the elements
// use its numbers as indices here. Without jitter the coordinates are exact whole numbers, which
// is what lets a plane at z = 3 pass exactly through a node layer.
std::vector<KRVector> GridPositions(const HexGrid& grid, bool bJitter)
{
    std::vector<KRVector> positions;
    // The bounds are inclusive because there is one more node than cells along each axis: a 9 x 8
    // x 7 grid has 10 * 9 * 8 = 720 nodes.
    for (int k = 0; k <= grid.nz; ++k)
        for (int j = 0; j <= grid.ny; ++j)
            for (int i = 0; i <= grid.nx; ++i)
                positions.emplace_back(i + (bJitter ? Jitter(i, j, k, 0) : 0.0),
                                       j + (bJitter ? Jitter(i, j, k, 1) : 0.0),
                                       k + (bJitter ? Jitter(i, j, k, 2) : 0.0));
    return positions;
}

// Calls f(cell nodes, running cell number) for the grid's cells in element
// order.
template <class F>
void ForEachCell(const HexGrid& grid, F f)
{
    // The number runs on across rows and layers. In a grid nine cells wide, the cell (0, 1, 0) has
    // number 9, so a pattern chosen by c % 4 starts that row at 1 and neighbouring rows do not
    // line up. The mixed and the degenerate mesh get varied neighbours this way.
    int c = 0;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i, ++c)
                f(grid.Cell(i, j, k), c);
}

// All six tetrahedra share the diagonal from corner 0 to corner 6, and the other corners form the
// ring 1, 2, 3, 7, 4, 5 around it. With corners 4 to 7 facing 0 to 3, opposite faces are split
// along matching diagonals, such as 0-2 and 4-6. Cells side by side therefore split their common
// face the same way, and the tetrahedra meet face to face.
const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};

// Translates local corner numbers into the node numbers of one cell and keeps the order given,
// which decides the orientation of the new element. The local numbers are not checked, so each has
// to be below the size of the cell.
std::vector<int> Pick(const std::vector<int>& cell, std::initializer_list<int> locals)
{
    std::vector<int> nodes;
    for (int l : locals)
        nodes.push_back(cell[static_cast<size_t>(l)]);
    return nodes;
}

// The only builder that leaves the jitter to its caller, so the same topology is cut once with
// nodes exactly on whole coordinates and once with nodes moved off them. Each cell becomes one
// element and uses the grid's node numbers unchanged.
Mesh HexMesh(const std::string& name, const HexGrid& grid, bool bJitter)
{
    Mesh mesh;
    mesh.name = name;
    mesh.positions = GridPositions(grid, bJitter);
    ForEachCell(grid, [&](const std::vector<int>& cell, int) { mesh.elements.push_back({KRFEM_HEXAHEDRONS, cell}); });
    return mesh;
}

// Splits each cell by kTets without adding nodes, so the 504 cells of a 9 x 8 x 7 grid give 3024
// elements on the same 720 positions. Elements of one cell are consecutive, which matters because
// the source element indices are part of the checksum.
Mesh TetMesh(const HexGrid& grid)
{
    Mesh mesh;
    mesh.name = "tetrahedra";
    mesh.positions = GridPositions(grid, true);
    ForEachCell(grid, [&](const std::vector<int>& cell, int) {
        for (const auto& tet : kTets)
            mesh.elements.push_back({KRFEM_TETRAHEDRONS, Pick(cell, {tet[0], tet[1], tet[2], tet[3]})});
    });
    return mesh;
}

// Twenty-node hexahedra: a midside node per edge, shared between the
// elements of the edge.
Mesh QuadraticHexMesh(const HexGrid& grid)
{
    Mesh mesh;
    mesh.name = "hexahedra20";
    // The corners come first and keep their grid numbers; the midside nodes are appended behind
    // them, so the cells' node numbers stay valid while positions grows.
    mesh.positions = GridPositions(grid, true);
    // The library's own edge table decides the order in which midside nodes are appended, so each
    // one lands in the local slot that this element type expects for its edge.
    const KRFEMElementDescription& desc = KRFEM_ELEMENT_DESCRIPTIONS[KRFEM_HEXAHEDRONS_20];
    // Maps an edge, given by its two corner numbers, to the midside node already made for it. It
    // is only searched and not walked, so the new numbers follow the order in which edges are
    // first met, not the order of the keys.
    std::map<std::pair<int, int>, int> midside;
    // The node list is taken by value because it is extended here: edge e of the eight-node cell
    // becomes local node 8 + e.
    ForEachCell(grid, [&](std::vector<int> nodes, int) {
        for (int e = 0; e < 12; ++e)
        {
            const int a = nodes[desc.pEdges[e].aubNodes[0]];
            const int b = nodes[desc.pEdges[e].aubNodes[1]];
            // The smaller number goes first, so that a neighbour that runs the edge the other way
            // finds the same entry: 12 to 3 and 3 to 12 both give (3, 12). Without this, one edge
            // would get two nodes at the same place and the elements would no longer be joined
            // there.
            const std::pair<int, int> key(std::min(a, b), std::max(a, b));
            auto it = midside.find(key);
            if (it == midside.end())
            {
                const KRVector& pa = mesh.positions[static_cast<size_t>(a)];
                const KRVector& pb = mesh.positions[static_cast<size_t>(b)];
                // The midpoint is computed before push_back can move the vector's storage. The
                // references pa and pb may be dangling after this line and must not be used below
                // it.
                mesh.positions.push_back((pa + pb) * 0.5);
                // The new node is the last position, hence size minus one. A 9 x 8 x 7 grid has
                // 648 + 640 + 630 = 1918 edges, so the mesh ends up with 720 + 1918 = 2638
                // positions.
                it = midside.emplace(key, static_cast<int>(mesh.positions.size()) - 1).first;
            }
            nodes.push_back(it->second);
        }
        mesh.elements.push_back({KRFEM_HEXAHEDRONS_20, nodes});
    });
    return mesh;
}

// Cubes in turn as a hexahedron, six tetrahedra, two pentahedra and a
// polyhedron: one block with a type per element.
Mesh MixedMesh(const HexGrid& grid)
{
    Mesh mesh;
    mesh.name = "mixed";
    // Sends MakeBlock down the path that stores a type for each element; the typed path would give
    // all of them the type and node count of the first hexahedron.
    mesh.bTyped = false;
    mesh.positions = GridPositions(grid, true);
    ForEachCell(grid, [&](const std::vector<int>& cell, int c) {
        // Four consecutive cells yield 1 + 6 + 2 + 1 = 10 elements, so 504 cells give 1260. The
        // element number and the cell number therefore drift apart; flags and element values go by
        // the element.
        switch (c % 4)
        {
            case 0: mesh.elements.push_back({KRFEM_HEXAHEDRONS, cell}); break;
            case 1:
                for (const auto& tet : kTets)
                    mesh.elements.push_back({KRFEM_TETRAHEDRONS, Pick(cell, {tet[0], tet[1], tet[2], tet[3]})});
                break;
            case 2:
                // The two pentahedra divide the cell along the plane through corners 0, 2, 4 and
                // 6. Each lists one triangle and then the matching triangle on the opposite face:
                // 0, 1, 2 with 4, 5, 6, and 0, 2, 3 with 4, 6, 7.
                mesh.elements.push_back({KRFEM_PENTAHEDRONS, Pick(cell, {0, 1, 2, 4, 5, 6})});
                mesh.elements.push_back({KRFEM_PENTAHEDRONS, Pick(cell, {0, 2, 3, 4, 6, 7})});
                break;
            // The polyhedron is described by the cell's node list alone; no faces are given in the
            // element description.
            default: mesh.elements.push_back({KRFEM_POLYHEDRONS, cell}); break;
        }
    });
    return mesh;
}

// Hexahedra of one type whose faces or edges collapse: the top face to an
// edge, to a point, the whole element to a face; between them regular ones.
Mesh DegenerateMesh(const HexGrid& grid)
{
    Mesh mesh;
    mesh.name = "degenerate";
    // No jitter here, so that flattened elements lie exactly in a node layer, where the planes at
    // whole coordinates meet them.
    mesh.positions = GridPositions(grid, false);
    // One row per shape, in the order of c % 4: the top collapsed to the edge 4-5, the top
    // collapsed to corner 6, the top laid onto the bottom so that the element has no volume, and
    // the regular cell. A collapse repeats a node number instead of adding a node at the same
    // place. Every row still has eight entries, which the typed path of MakeBlock relies on.
    static const int kShapes[4][8] = {
        {0, 1, 2, 3, 4, 5, 5, 4}, {0, 1, 2, 3, 6, 6, 6, 6}, {0, 1, 2, 3, 0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7}};
    ForEachCell(grid, [&](const std::vector<int>& cell, int c) {
        std::vector<int> nodes;
        for (int l : kShapes[c % 4])
            nodes.push_back(cell[static_cast<size_t>(l)]);
        mesh.elements.push_back({KRFEM_HEXAHEDRONS, nodes});
    });
    return mesh;
}

// Quadrilateral shells on the layers z = 0 .. nz of a grid: cuts give lines.
Mesh ShellMesh(const HexGrid& grid)
{
    Mesh mesh;
    mesh.name = "shells";
    mesh.positions = GridPositions(grid, true);
    // The layers are node layers, so there is one more of them than cells in z: a 9 x 8 x 7 grid
    // gives 8 * 72 = 576 quadrilaterals. Nothing joins one layer to the next. With nodes at most
    // 0.2 off their layer, a plane at z = 2.5025 passes between the layers around 2 and 3, which
    // is why the shells have no surface for it.
    for (int k = 0; k <= grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
                mesh.elements.push_back(
                    {KRFEM_QUADS, {grid.Node(i, j, k), grid.Node(i + 1, j, k), grid.Node(i + 1, j + 1, k),
                                   grid.Node(i, j + 1, k)}});
    return mesh;
}

// Turns the element list into the block a part is built from, keeping the element order. The
// fields of MakeFields are indexed by that order. The block is returned as a raw pointer, which
// the caller passes on to MakePart.
KRDataFEMElements* MakeBlock(const Mesh& mesh)
{
    if (!mesh.bTyped)
        return krtest::MakeMixedBlock(mesh.elements);
    const int n = static_cast<int>(mesh.elements.size());
    // The first element speaks for all, so a typed mesh needs at least one element and a constant
    // node count. An element with fewer nodes than p would be read past its end further down.
    const int p = static_cast<int>(mesh.elements.front().nodes.size());
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    // The connectivity has room for n * p node numbers. The call stands inside the expectation and
    // runs in every build, unlike the argument of an assert. A failure is reported but does not
    // stop the function.
    EXPECT_TRUE(pBlock->Allocate(n, n * p, false, false, false, 0, true));
    pBlock->SetSingleElementType(mesh.elements.front().type);
    for (int e = 0; e < n; ++e)
    {
        // With a constant node count the starts are plain multiples: with twenty nodes per
        // element, element 3 starts at 60.
        pBlock->SetElementStart(e, p * e);
        pBlock->SetElementNodes(e, p, mesh.elements[static_cast<size_t>(e)].nodes.data());
    }
    // The element count is set after the loop, once each element has its start and its nodes.
    pBlock->SetNumElements(n);
    return pBlock;
}

// The inputs for the cuts of one mesh. Arrays per node have one entry per position, arrays per
// element one per element, in the order of Mesh. The cuts receive pointers into this object, so it
// has to outlive them.
struct Fields
{
    // The iso field: the distance from a centre, some nodes undefined.
    KRRealArray distance;
    // The same without undefined nodes: its range ends are node values.
    KRRealArray defined;
    // Linear in the position and unrelated to the iso field, so a mix-up of the mapped field and
    // the iso field would show in the checksum.
    KRRealArray mapped;
    KRVectorArray vectors;
    // One value for each node of each element, element after element. For hexahedra, node k of
    // element e is at 8 * e + k; in the mixed mesh the offset is the sum of the node counts before
    // it.
    KRRealArray elementNodeField;
    KRRealArray elementValues;
    std::vector<unsigned char> flags;
};

// Fills the arrays by appending in the order of the mesh, so a value's index is its node or
// element number. Adding values in another order would attach them to the wrong nodes without an
// error.
Fields MakeFields(const Mesh& mesh, const KRVector& centre)
{
    Fields fields;
    int i = 0;
    for (const KRVector& p : mesh.positions)
    {
        const double d = (p - centre).Length();
        fields.defined.AddGrow(d);
        // DBL_MAX marks a node as undefined. Nodes 5, 42, 79 and so on get it, which makes 20 of
        // the 720 nodes of the small grid. The array defined keeps the true distance for the same
        // nodes.
        fields.distance.AddGrow(i % 37 == 5 ? DBL_MAX : d);
        fields.mapped.AddGrow(p.x * 0.25 - p.y + 0.125 * p.z);
        fields.vectors.AddGrow(KRVector(p.y, -p.x, 0.5 * p.z));
        ++i;
    }
    int e = 0;
    for (const ElementSpec& element : mesh.elements)
    {
        // The second term depends on the local number k, so one node gets different values in
        // different elements: at z = 2 it is 1.00 where it is local node 0 and 1.03 where it is
        // local node 3. Treating this field as a node field would therefore change the result.
        for (size_t k = 0; k < element.nodes.size(); ++k)
            fields.elementNodeField.AddGrow(mesh.positions[static_cast<size_t>(element.nodes[k])].z * 0.5 +
                                            0.01 * static_cast<double>(k));
        fields.elementValues.AddGrow(0.5 * e);
        // Elements 3, 10, 17 and so on get 0 and the others 4. The flagged cases set their mask to
        // 4, so one element in seven lacks the bit they ask for.
        fields.flags.push_back(static_cast<unsigned char>(e % 7 == 3 ? 0 : 4));
        ++e;
    }
    return fields;
}

// A plane by one of its points and its normal. The normals are not of unit length, for example (1,
// 2, 3).
struct PlaneCase
{
    const char* name;
    KRVector pos;
    KRVector normal;
    // Switches on two things together: the visibility mask in the parameters and the array of
    // flags it applies to.
    bool bFlags;
};

// One iso value and the field to cut. Of the three sources for the value, iEnd takes precedence
// over iNode and iNode over fValue.
struct IsoCase
{
    const char* name;
    // Taken from the field's node values when bFromNode (that node), or at
    // the range ends (iEnd -1 the smallest, +1 the largest), else fValue.
    double fValue;
    // A node number, or -1 for none. Zero is a valid node, so it cannot serve as "none".
    int iNode;
    int iEnd;
    // Chooses the field and its mapping together. The two have to agree, because the arrays differ
    // in length: one value per node against one per node of each element.
    bool bElementNodes;
    bool bFlags;
};

// Builds one part and runs all cases on it. Each of the 12 planes and 11 iso values gives two
// checksums, so a mesh contributes 46 entries, planes first. The test compares by position, so a
// new case in the middle shifts the entries behind it, in this mesh and in those that follow.
std::vector<std::pair<std::string, uint64_t>> ComputeChecksums(const Mesh& mesh, const HexGrid& grid)
{
    std::vector<std::pair<std::string, uint64_t>> out;
    // The nodes come from a lambda that is called on the spot, so their bounding box is computed
    // before the part receives them. Block and nodes may be built in either order, since both only
    // read the mesh.
    PartRef part(krtest::MakePart(1, MakeBlock(mesh), [&] {
        KRNodes* pNodes = krtest::MakeNodes(mesh.positions);
        pNodes->ComputeBoundingBox();
        return pNodes;
    }()));
    // Kept off the nodes of the regular grid: the small grid gives (4.5, 3.2, 3.85), and the
    // nearest whole coordinates, such as (4, 3, 4), are about 0.56 away. The smallest distance in
    // the field is therefore above zero.
    const KRVector centre(grid.nx * 0.5, grid.ny * 0.4, grid.nz * 0.55);
    const Fields fields = MakeFields(mesh, centre);
    // Half the height: 8.5 for the large grid and 3.5 for the small one.
    const double fMid = grid.nz * 0.5;

    // The fixed coordinates fit both grids, as each has at least 9 x 8 x 7 cells. "Exactly through
    // nodes" holds for unjittered meshes; in jittered ones the same planes pass close by. The
    // outer face comes with both normals because the side matters: regular hexahedra give a
    // surface for one and none for the other. The planes that touch nothing stay clear of the
    // jitter: z = 12 against a highest node of at most 7.2 in the small grid.
    const PlaneCase kPlanes[] = {
        {"oblique", centre, KRVector(1, 2, 3), false},
        {"oblique flags", centre, KRVector(1, 2, 3), true},
        {"node layer", KRVector(0, 0, 3.0), KRVector(0, 0, 1), false},
        {"node layer x", KRVector(4.0, 0, 0), KRVector(1, 0, 0), false},
        {"between layers", KRVector(0, 0, 2.5025), KRVector(0, 0, 1), false},
        {"through node oblique", KRVector(3, 2, 2), KRVector(1, -1, 1), false},
        {"through node diagonal", KRVector(2, 2, 2), KRVector(1, 1, 0), true},
        {"outer face", KRVector(0, 0, 0), KRVector(0, 0, 1), false},
        {"outer face reversed", KRVector(0, 0, 0), KRVector(0, 0, -1), false},
        {"touches nothing", KRVector(0, 0, grid.nz + 5.0), KRVector(0, 0, 1), false},
        {"touches nothing oblique", KRVector(-50, -50, -50), KRVector(1, 1, 1), false},
        {"steep", KRVector(grid.nx * 0.3, 0, fMid), KRVector(0.05, 0.001, 1), false},
    };
    for (const PlaneCase& c : kPlanes)
    {
        KRCutPlaneParameters params;
        params.SetPos(c.pos);
        params.SetNormal(c.normal);
        // Without flags the mask is left as the parameters set it by default, and the array passed
        // below is null.
        if (c.bFlags)
            params.SetElementVisibleMask(4, 4);
        const unsigned char* pubFlags = c.bFlags ? fields.flags.data() : nullptr;
        // Node scalars, vectors and element-node contours; a second cut
        // with element scalars.
        ResultPtr pResult(part->ComputeCutPlane(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                                *part->GetNodes(), pubFlags, &fields.mapped, &fields.vectors,
                                                KRFEM_RESMAPPING_NODES, &fields.distance));
        out.emplace_back(mesh.name + " plane " + c.name, ResultChecksum(pResult));
        // The second cut uses the other kinds of input: scalars per element, no vectors, and
        // contour values per element node, where the first took them per node from the distance
        // field with its undefined nodes. Each mapping argument has to match the length of its
        // array.
        ResultPtr pElementResult(part->ComputeCutPlane(params, KRFEM_RESMAPPING_ELEMENT, KRFEM_RESMAPPING_NODES,
                                                       *part->GetNodes(), pubFlags, &fields.elementValues, nullptr,
                                                       KRFEM_RESMAPPING_ELEMENT_NODES, &fields.elementNodeField));
        out.emplace_back(mesh.name + " plane " + c.name + " element values", ResultChecksum(pElementResult));
    }

    // Two nodes well inside the numbering, for iso values that equal a node value. With 720
    // positions they are nodes 240 and 361. Neither leaves the remainder 5 when divided by 37, so
    // both are also defined in the distance field, and the surface really meets the node it is
    // named after.
    const int iNodeA = static_cast<int>(mesh.positions.size()) / 3;
    const int iNodeB = static_cast<int>(mesh.positions.size()) / 2 + 1;
    // The value 1e9 lies above all distances but far below DBL_MAX. If undefined nodes were
    // treated as numbers, the surface would pass between them and their neighbours; the recorded
    // result is no surface. For the small grid, "element nodes" works out as 1.75 + 0.013 = 1.763,
    // which in the shell mesh falls between the values of layers 3 (at most 1.63) and 4 (at least
    // 1.9), so the shells give nothing.
    const IsoCase kIsos[] = {
        {"between", 2.37, -1, 0, false, false},
        {"between flags", 2.37, -1, 0, false, true},
        {"node value", 0.0, iNodeA, 0, false, false},
        {"other node value", 0.0, iNodeB, 0, false, true},
        {"integer distance", 3.0, -1, 0, false, false},
        {"range low end", 0.0, -1, -1, false, false},
        {"range high end", 0.0, -1, 1, false, false},
        {"below range", -1.0, -1, 0, false, false},
        {"above range", 1e9, -1, 0, false, false},
        {"element nodes", fMid * 0.5 + 0.013, -1, 0, true, false},
        {"element nodes at a value", 1.0, -1, 0, true, true},
    };
    // The start values are the wrong way round on purpose, so the first node replaces both. The
    // search runs over the field without undefined nodes; in the other one the largest value would
    // be DBL_MAX.
    double fLow = DBL_MAX;
    double fHigh = -DBL_MAX;
    for (int i = 0; i < fields.defined.GetNumItems(); ++i)
    {
        fLow = std::min(fLow, fields.defined.GetDataPtr()[i]);
        fHigh = std::max(fHigh, fields.defined.GetDataPtr()[i]);
    }
    for (const IsoCase& c : kIsos)
    {
        double fIso = c.fValue;
        if (c.iNode >= 0)
            fIso = fields.defined.GetDataPtr()[c.iNode];
        // Comes after the node lookup and so overrides it. The bits of the value are taken from
        // the field unchanged, so it equals a node value exactly.
        if (c.iEnd != 0)
            fIso = c.iEnd < 0 ? fLow : fHigh;
        // The range ends on the field without undefined nodes, so that its
        // extremes are node values the classification meets.
        const KRRealArray& field =
            c.bElementNodes ? fields.elementNodeField : (c.iEnd != 0 ? fields.defined : fields.distance);
        KRIsoSurfaceParameters params;
        params.SetIsoScalarValue(fIso);
        // The iso field and the mapped field get different identifiers here, which tells the cut
        // that the mapped scalars are a field of their own.
        params.SetIsoScalarID(KRResultID(1, 0));
        params.SetMapScalarID(KRResultID(2, 0));
        if (c.bFlags)
            params.SetElementVisibleMask(4, 4);
        const unsigned char* pubFlags = c.bFlags ? fields.flags.data() : nullptr;
        // Follows the same condition as the choice of the field above; the two have to change
        // together.
        const KRFEMResultMappingType mapping =
            c.bElementNodes ? KRFEM_RESMAPPING_ELEMENT_NODES : KRFEM_RESMAPPING_NODES;
        ResultPtr pResult(part->ComputeIsoSurface(params, mapping, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                                  *part->GetNodes(), &field, pubFlags, &fields.mapped,
                                                  &fields.vectors, KRFEM_RESMAPPING_NODES, &fields.defined));
        out.emplace_back(mesh.name + " iso " + c.name, ResultChecksum(pResult));
        // The iso field mapped onto itself, as a display shows it.
        KRIsoSurfaceParameters same = params;
        // Only this identifier differs from the first cut; the iso value and the mask come with
        // the copy. It now equals the iso identifier, which is how the cut is told that both are
        // one field, and so no mapped array is passed below and the iso mapping is given for both.
        same.SetMapScalarID(KRResultID(1, 0));
        ResultPtr pSame(part->ComputeIsoSurface(same, mapping, mapping, KRFEM_RESMAPPING_UNKNOWN, *part->GetNodes(),
                                                &field, pubFlags, nullptr, nullptr, KRFEM_RESMAPPING_NODES, nullptr));
        out.emplace_back(mesh.name + " iso " + c.name + " self", ResultChecksum(pSame));
    }
    return out;
}

// One expected entry. The table is matched by position, not looked up by name, so its rows have to
// follow the order in which the test runs the meshes and ComputeChecksums adds its cases.
struct Recorded
{
    // Serves as a check on the position: if it differs from the computed name, the order of the
    // cases has changed, and the checksum beside it says nothing about the surface.
    const char* name;
    uint64_t checksum;
};

// The checksums as recorded; 0 where the case yields no surface.
const Recorded kRecorded[] = {
    {"hexahedra plane oblique", 0x15cee31b4569b928ull},
    {"hexahedra plane oblique element values", 0xfeb13144794251fbull},
    {"hexahedra plane oblique flags", 0xc2384b1b3708a951ull},
    {"hexahedra plane oblique flags element values", 0x4b1ebf6fff6a8050ull},
    {"hexahedra plane node layer", 0x4b00d60b756bcfcbull},
    {"hexahedra plane node layer element values", 0x2b355c28b0a4294full},
    {"hexahedra plane node layer x", 0x6c0b8971e53cf4ecull},
    {"hexahedra plane node layer x element values", 0x40e34f2a161b3e08ull},
    {"hexahedra plane between layers", 0x4e0c27c332d2a0aeull},
    {"hexahedra plane between layers element values", 0xeb852f493ba8c342ull},
    {"hexahedra plane through node oblique", 0xe57b3746a36b014full},
    {"hexahedra plane through node oblique element values", 0xa93c6a6da719631eull},
    {"hexahedra plane through node diagonal", 0x9e59afff48e4cde6ull},
    {"hexahedra plane through node diagonal element values", 0xabcd51c5a288a6d4ull},
    {"hexahedra plane outer face", 0x89c9cc3c248e6a9dull},
    {"hexahedra plane outer face element values", 0x41c7c41288735c16ull},
    {"hexahedra plane outer face reversed", 0x0ull},
    {"hexahedra plane outer face reversed element values", 0x0ull},
    {"hexahedra plane touches nothing", 0x0ull},
    {"hexahedra plane touches nothing element values", 0x0ull},
    {"hexahedra plane touches nothing oblique", 0x0ull},
    {"hexahedra plane touches nothing oblique element values", 0x0ull},
    {"hexahedra plane steep", 0xada8288a6373041dull},
    {"hexahedra plane steep element values", 0xbaf76d5f452859c6ull},
    {"hexahedra iso between", 0x3fa323db09b9b248ull},
    {"hexahedra iso between self", 0xb24dce43d3a64796ull},
    {"hexahedra iso between flags", 0x4166882973f812dbull},
    {"hexahedra iso between flags self", 0xef98485072ffa530ull},
    {"hexahedra iso node value", 0xf387ffa085763c67ull},
    {"hexahedra iso node value self", 0xb3a551347c73cb96ull},
    {"hexahedra iso other node value", 0x66108ba3ea5b5588ull},
    {"hexahedra iso other node value self", 0xfe8ede6f02287ba3ull},
    {"hexahedra iso integer distance", 0xc5636fb067d846cfull},
    {"hexahedra iso integer distance self", 0x984067d01bfcf77full},
    {"hexahedra iso range low end", 0x0ull},
    {"hexahedra iso range low end self", 0x0ull},
    {"hexahedra iso range high end", 0x0ull},
    {"hexahedra iso range high end self", 0x0ull},
    {"hexahedra iso below range", 0x0ull},
    {"hexahedra iso below range self", 0x0ull},
    {"hexahedra iso above range", 0x0ull},
    {"hexahedra iso above range self", 0x0ull},
    {"hexahedra iso element nodes", 0x5383c7d60501c7ecull},
    {"hexahedra iso element nodes self", 0x1fbe30a96bc181c7ull},
    {"hexahedra iso element nodes at a value", 0x58bd3fa99f54f1b8ull},
    {"hexahedra iso element nodes at a value self", 0xf4591d3507b5e1c2ull},
    {"jittered hexahedra plane oblique", 0x1295d2ab3194dd18ull},
    {"jittered hexahedra plane oblique element values", 0xe72b4210419d75acull},
    {"jittered hexahedra plane oblique flags", 0x55fea98e4f1f935full},
    {"jittered hexahedra plane oblique flags element values", 0x42081f693830b3daull},
    {"jittered hexahedra plane node layer", 0x5b15107abc79570full},
    {"jittered hexahedra plane node layer element values", 0x297791f3dce9194dull},
    {"jittered hexahedra plane node layer x", 0x3696f675e2107c50ull},
    {"jittered hexahedra plane node layer x element values", 0xa6e5c7d630654ce2ull},
    {"jittered hexahedra plane between layers", 0x86690e7a53978553ull},
    {"jittered hexahedra plane between layers element values", 0x819397740e5356dbull},
    {"jittered hexahedra plane through node oblique", 0xe3d5b81f1ec90948ull},
    {"jittered hexahedra plane through node oblique element values", 0x254ca2bebb11d492ull},
    {"jittered hexahedra plane through node diagonal", 0xd2b0aac2f7715fa7ull},
    {"jittered hexahedra plane through node diagonal element values", 0xab2029b675404cb9ull},
    {"jittered hexahedra plane outer face", 0x3f11afee957012e9ull},
    {"jittered hexahedra plane outer face element values", 0x3340acdb851147dfull},
    {"jittered hexahedra plane outer face reversed", 0x456aceca78604e88ull},
    {"jittered hexahedra plane outer face reversed element values", 0x2782eeaa044cd64cull},
    {"jittered hexahedra plane touches nothing", 0x0ull},
    {"jittered hexahedra plane touches nothing element values", 0x0ull},
    {"jittered hexahedra plane touches nothing oblique", 0x0ull},
    {"jittered hexahedra plane touches nothing oblique element values", 0x0ull},
    {"jittered hexahedra plane steep", 0x6288c7bfe8b97262ull},
    {"jittered hexahedra plane steep element values", 0x64d2000a42461f46ull},
    {"jittered hexahedra iso between", 0x98eb11434c0049c3ull},
    {"jittered hexahedra iso between self", 0x1d247c10eaf0f2ddull},
    {"jittered hexahedra iso between flags", 0x9df631b843ddc32ull},
    {"jittered hexahedra iso between flags self", 0xaeb28f1e0079fd1aull},
    {"jittered hexahedra iso node value", 0xafa358357bc5f57eull},
    {"jittered hexahedra iso node value self", 0x3e3b8bcac7e7ad7eull},
    {"jittered hexahedra iso other node value", 0x2c5c0f66de03540full},
    {"jittered hexahedra iso other node value self", 0xdb8ec3638661e227ull},
    {"jittered hexahedra iso integer distance", 0x38342633be31397eull},
    {"jittered hexahedra iso integer distance self", 0xd8c02e96b3510e3ull},
    {"jittered hexahedra iso range low end", 0x0ull},
    {"jittered hexahedra iso range low end self", 0x0ull},
    {"jittered hexahedra iso range high end", 0x0ull},
    {"jittered hexahedra iso range high end self", 0x0ull},
    {"jittered hexahedra iso below range", 0x0ull},
    {"jittered hexahedra iso below range self", 0x0ull},
    {"jittered hexahedra iso above range", 0x0ull},
    {"jittered hexahedra iso above range self", 0x0ull},
    {"jittered hexahedra iso element nodes", 0x3ab3353ff94c6318ull},
    {"jittered hexahedra iso element nodes self", 0x578889d3e0e0a166ull},
    {"jittered hexahedra iso element nodes at a value", 0x4c4e63a265a068d5ull},
    {"jittered hexahedra iso element nodes at a value self", 0x3cdb2ea5305e2d1aull},
    {"tetrahedra plane oblique", 0x9d8c8bfef6590d94ull},
    {"tetrahedra plane oblique element values", 0xa1af9fcd031bdcc8ull},
    {"tetrahedra plane oblique flags", 0x7432f06a8c398469ull},
    {"tetrahedra plane oblique flags element values", 0xf2ee9e8ce2660734ull},
    {"tetrahedra plane node layer", 0xa7fb149b54139044ull},
    {"tetrahedra plane node layer element values", 0x868eeab6e210af39ull},
    {"tetrahedra plane node layer x", 0xce4bcb33e83680acull},
    {"tetrahedra plane node layer x element values", 0xa2e54666729feeabull},
    {"tetrahedra plane between layers", 0x2c0006031727e42dull},
    {"tetrahedra plane between layers element values", 0x59212fe9ae427686ull},
    {"tetrahedra plane through node oblique", 0xf051ce0207921014ull},
    {"tetrahedra plane through node oblique element values", 0x6c2d753c27cb7b9cull},
    {"tetrahedra plane through node diagonal", 0x64902b2c43b4fbb2ull},
    {"tetrahedra plane through node diagonal element values", 0x3c2ccf9406bebff5ull},
    {"tetrahedra plane outer face", 0x8564a5f2056a2448ull},
    {"tetrahedra plane outer face element values", 0x9c2344a50e6bdddfull},
    {"tetrahedra plane outer face reversed", 0x120b61abbea8d8c1ull},
    {"tetrahedra plane outer face reversed element values", 0xee5e69d0d4a744b7ull},
    {"tetrahedra plane touches nothing", 0x0ull},
    {"tetrahedra plane touches nothing element values", 0x0ull},
    {"tetrahedra plane touches nothing oblique", 0x0ull},
    {"tetrahedra plane touches nothing oblique element values", 0x0ull},
    {"tetrahedra plane steep", 0xb3f26ac4d1785899ull},
    {"tetrahedra plane steep element values", 0x52b5921f0ca6b15dull},
    {"tetrahedra iso between", 0x62e116675c7315ddull},
    {"tetrahedra iso between self", 0x9c214d1fd2e499ffull},
    {"tetrahedra iso between flags", 0x8e76dd0952951930ull},
    {"tetrahedra iso between flags self", 0xdc02d68c3b05bcbaull},
    {"tetrahedra iso node value", 0xc9c93e44c31de1e1ull},
    {"tetrahedra iso node value self", 0xcb3bd383e1f5ece5ull},
    {"tetrahedra iso other node value", 0x7d5e4ed54d47596eull},
    {"tetrahedra iso other node value self", 0x70b70d66455e0652ull},
    {"tetrahedra iso integer distance", 0xeca15ffeae169fd6ull},
    {"tetrahedra iso integer distance self", 0x3df04860685629a3ull},
    {"tetrahedra iso range low end", 0x0ull},
    {"tetrahedra iso range low end self", 0x0ull},
    {"tetrahedra iso range high end", 0x0ull},
    {"tetrahedra iso range high end self", 0x0ull},
    {"tetrahedra iso below range", 0x0ull},
    {"tetrahedra iso below range self", 0x0ull},
    {"tetrahedra iso above range", 0x0ull},
    {"tetrahedra iso above range self", 0x0ull},
    {"tetrahedra iso element nodes", 0x496dc103125f015cull},
    {"tetrahedra iso element nodes self", 0x292557dbf90f46f0ull},
    {"tetrahedra iso element nodes at a value", 0xe212653a5701e601ull},
    {"tetrahedra iso element nodes at a value self", 0x4da55bca1408cd84ull},
    {"hexahedra20 plane oblique", 0x11376ddf479d419dull},
    {"hexahedra20 plane oblique element values", 0x349f0d6977ba6c7cull},
    {"hexahedra20 plane oblique flags", 0x81fdaf77c0478ea7ull},
    {"hexahedra20 plane oblique flags element values", 0x5c8312a78f2f1970ull},
    {"hexahedra20 plane node layer", 0xfaf97f68b3100be3ull},
    {"hexahedra20 plane node layer element values", 0x8e700c48d4353b8bull},
    {"hexahedra20 plane node layer x", 0xe6102ac6bb24759dull},
    {"hexahedra20 plane node layer x element values", 0xc53a1b09a2cbe047ull},
    {"hexahedra20 plane between layers", 0x682206cf32f7d697ull},
    {"hexahedra20 plane between layers element values", 0x960323fd9b64e788ull},
    {"hexahedra20 plane through node oblique", 0xfdff1c3290249c88ull},
    {"hexahedra20 plane through node oblique element values", 0xddb96c0a1a58262full},
    {"hexahedra20 plane through node diagonal", 0x528e86870e42ba5full},
    {"hexahedra20 plane through node diagonal element values", 0xd66861e35fc45f89ull},
    {"hexahedra20 plane outer face", 0x94f21d4f8de08db5ull},
    {"hexahedra20 plane outer face element values", 0xdab6c2be32b8114full},
    {"hexahedra20 plane outer face reversed", 0x88d416d420504131ull},
    {"hexahedra20 plane outer face reversed element values", 0xe5c2a611d6bd8664ull},
    {"hexahedra20 plane touches nothing", 0x0ull},
    {"hexahedra20 plane touches nothing element values", 0x0ull},
    {"hexahedra20 plane touches nothing oblique", 0x0ull},
    {"hexahedra20 plane touches nothing oblique element values", 0x0ull},
    {"hexahedra20 plane steep", 0xbba71219ca823d36ull},
    {"hexahedra20 plane steep element values", 0x8b2ced4b58c37137ull},
    {"hexahedra20 iso between", 0xe1c265593f68b3aaull},
    {"hexahedra20 iso between self", 0x23f83ebb1bab10c3ull},
    {"hexahedra20 iso between flags", 0xa19daddf18ee217ull},
    {"hexahedra20 iso between flags self", 0x71e58ae614a8c272ull},
    {"hexahedra20 iso node value", 0x164e00d72c5837e5ull},
    {"hexahedra20 iso node value self", 0x686bd4dc2ded19c5ull},
    {"hexahedra20 iso other node value", 0x68651c99fd73e89eull},
    {"hexahedra20 iso other node value self", 0x322de00eecbb93f2ull},
    {"hexahedra20 iso integer distance", 0xd0451e9fa7ba21b5ull},
    {"hexahedra20 iso integer distance self", 0xe72869bd14348d26ull},
    {"hexahedra20 iso range low end", 0x0ull},
    {"hexahedra20 iso range low end self", 0x0ull},
    {"hexahedra20 iso range high end", 0x0ull},
    {"hexahedra20 iso range high end self", 0x0ull},
    {"hexahedra20 iso below range", 0x0ull},
    {"hexahedra20 iso below range self", 0x0ull},
    {"hexahedra20 iso above range", 0x0ull},
    {"hexahedra20 iso above range self", 0x0ull},
    {"hexahedra20 iso element nodes", 0x775c422302da2010ull},
    {"hexahedra20 iso element nodes self", 0xf44a878e73031a84ull},
    {"hexahedra20 iso element nodes at a value", 0xcd9724d089afc837ull},
    {"hexahedra20 iso element nodes at a value self", 0xa7dad46c9b9c58ceull},
    {"mixed plane oblique", 0x3312421de0adbcf5ull},
    {"mixed plane oblique element values", 0xf9ab425ad14222f4ull},
    {"mixed plane oblique flags", 0x62fca78baafa4d2full},
    {"mixed plane oblique flags element values", 0x76fca9d64586cae1ull},
    {"mixed plane node layer", 0x347e9a6ec1e9acfbull},
    {"mixed plane node layer element values", 0x30f192a4d7f082a4ull},
    {"mixed plane node layer x", 0xa9c2eec15eb9310full},
    {"mixed plane node layer x element values", 0xf977e4725f32f684ull},
    {"mixed plane between layers", 0xe323d7b17ad2469bull},
    {"mixed plane between layers element values", 0x7c55472568848799ull},
    {"mixed plane through node oblique", 0x25d0804b3cfdaa6aull},
    {"mixed plane through node oblique element values", 0xf7af97ea38ac0d99ull},
    {"mixed plane through node diagonal", 0x4d91d33465602f3ull},
    {"mixed plane through node diagonal element values", 0x9a23b3826539c0deull},
    {"mixed plane outer face", 0x97b123d35c7a7a40ull},
    {"mixed plane outer face element values", 0xa63d9ba3762e105bull},
    {"mixed plane outer face reversed", 0x767d4d016faf9a9cull},
    {"mixed plane outer face reversed element values", 0x64651880972d12dcull},
    {"mixed plane touches nothing", 0x0ull},
    {"mixed plane touches nothing element values", 0x0ull},
    {"mixed plane touches nothing oblique", 0x0ull},
    {"mixed plane touches nothing oblique element values", 0x0ull},
    {"mixed plane steep", 0x6e684c5881e62c7aull},
    {"mixed plane steep element values", 0x774c6af8a8d9e59aull},
    {"mixed iso between", 0xab7568d126b93b16ull},
    {"mixed iso between self", 0x71c0b866b34e3073ull},
    {"mixed iso between flags", 0x5e844b9ad1f51befull},
    {"mixed iso between flags self", 0x9abc6eb393f833ceull},
    {"mixed iso node value", 0x353d1615b597180cull},
    {"mixed iso node value self", 0xaa54d64cd531f6c2ull},
    {"mixed iso other node value", 0xd17390d5b0a286ceull},
    {"mixed iso other node value self", 0xcc45012f8fc6f292ull},
    {"mixed iso integer distance", 0xd129d8adbd02b67full},
    {"mixed iso integer distance self", 0xd255d9ae35c10472ull},
    {"mixed iso range low end", 0x0ull},
    {"mixed iso range low end self", 0x0ull},
    {"mixed iso range high end", 0x0ull},
    {"mixed iso range high end self", 0x0ull},
    {"mixed iso below range", 0x0ull},
    {"mixed iso below range self", 0x0ull},
    {"mixed iso above range", 0x0ull},
    {"mixed iso above range self", 0x0ull},
    {"mixed iso element nodes", 0xece6b6677d4a16b3ull},
    {"mixed iso element nodes self", 0xd44466043759cdabull},
    {"mixed iso element nodes at a value", 0xfd51965d5f364a1eull},
    {"mixed iso element nodes at a value self", 0x9be7e887474a2809ull},
    {"degenerate plane oblique", 0x2d270f3bc201cc64ull},
    {"degenerate plane oblique element values", 0x1bf076ee4525d613ull},
    {"degenerate plane oblique flags", 0xeb5ac562b1bfda80ull},
    {"degenerate plane oblique flags element values", 0xc1a7d812023eb18full},
    {"degenerate plane node layer", 0xe8cf2edf9b2331c5ull},
    {"degenerate plane node layer element values", 0xb0e7aba5430066ecull},
    {"degenerate plane node layer x", 0xfa9d0a7601cd9e30ull},
    {"degenerate plane node layer x element values", 0xba50d35517cf7bf9ull},
    {"degenerate plane between layers", 0xf353c7a33511a765ull},
    {"degenerate plane between layers element values", 0xad793d82d65ac86ull},
    {"degenerate plane through node oblique", 0x7f52a40a77b8a248ull},
    {"degenerate plane through node oblique element values", 0x60cdcf004bc91cb0ull},
    {"degenerate plane through node diagonal", 0xc3ff695a46faada6ull},
    {"degenerate plane through node diagonal element values", 0x556ffcd23ed3f8eeull},
    {"degenerate plane outer face", 0x86c551946818687eull},
    {"degenerate plane outer face element values", 0x8846f45e9d80822cull},
    {"degenerate plane outer face reversed", 0x0ull},
    {"degenerate plane outer face reversed element values", 0x0ull},
    {"degenerate plane touches nothing", 0x0ull},
    {"degenerate plane touches nothing element values", 0x0ull},
    {"degenerate plane touches nothing oblique", 0x0ull},
    {"degenerate plane touches nothing oblique element values", 0x0ull},
    {"degenerate plane steep", 0xa5add51c23e351deull},
    {"degenerate plane steep element values", 0x77f620ed94fe0c9bull},
    {"degenerate iso between", 0x93256fc042a59846ull},
    {"degenerate iso between self", 0xd511062486185da8ull},
    {"degenerate iso between flags", 0xfbf6daad39ddd8b1ull},
    {"degenerate iso between flags self", 0xe12b9b5b0e8b829aull},
    {"degenerate iso node value", 0x2b8bf991270a5e4dull},
    {"degenerate iso node value self", 0xa261b3e0e1d8df88ull},
    {"degenerate iso other node value", 0x463f0c635c17febeull},
    {"degenerate iso other node value self", 0xa1d5eae5ed603c53ull},
    {"degenerate iso integer distance", 0xb20dd1642c40c58cull},
    {"degenerate iso integer distance self", 0xdf0d223bd37bbe13ull},
    {"degenerate iso range low end", 0x0ull},
    {"degenerate iso range low end self", 0x0ull},
    {"degenerate iso range high end", 0x0ull},
    {"degenerate iso range high end self", 0x0ull},
    {"degenerate iso below range", 0x0ull},
    {"degenerate iso below range self", 0x0ull},
    {"degenerate iso above range", 0x0ull},
    {"degenerate iso above range self", 0x0ull},
    {"degenerate iso element nodes", 0x32ef6f83667f7748ull},
    {"degenerate iso element nodes self", 0xe6686892773ebbull},
    {"degenerate iso element nodes at a value", 0x9e20e7bfaaf7f16bull},
    {"degenerate iso element nodes at a value self", 0x19b8f3a2931cda66ull},
    {"shells plane oblique", 0x1fae6965a612217dull},
    {"shells plane oblique element values", 0x36257235bfa71a2ull},
    {"shells plane oblique flags", 0xea9ca20cf6703ff2ull},
    {"shells plane oblique flags element values", 0xb6fd44da88c4dd9full},
    {"shells plane node layer", 0x424228ca087bba75ull},
    {"shells plane node layer element values", 0xb19c21bab28b25f0ull},
    {"shells plane node layer x", 0x4e0b1f1051826276ull},
    {"shells plane node layer x element values", 0xcad028c0fd316504ull},
    {"shells plane between layers", 0x0ull},
    {"shells plane between layers element values", 0x0ull},
    {"shells plane through node oblique", 0x54fd879de273ff81ull},
    {"shells plane through node oblique element values", 0xc0477c5510648d60ull},
    {"shells plane through node diagonal", 0xf25d468b923142deull},
    {"shells plane through node diagonal element values", 0xf3db6528ce0f8021ull},
    {"shells plane outer face", 0x1e5b9a7888e78254ull},
    {"shells plane outer face element values", 0x1c472e935b7987c0ull},
    {"shells plane outer face reversed", 0xa189a592a4c1235ull},
    {"shells plane outer face reversed element values", 0x3c4baf5b05dd9256ull},
    {"shells plane touches nothing", 0x0ull},
    {"shells plane touches nothing element values", 0x0ull},
    {"shells plane touches nothing oblique", 0x0ull},
    {"shells plane touches nothing oblique element values", 0x0ull},
    {"shells plane steep", 0x0ull},
    {"shells plane steep element values", 0x0ull},
    {"shells iso between", 0xa8b922d2ae28a231ull},
    {"shells iso between self", 0xf7afcff09fa700a8ull},
    {"shells iso between flags", 0x54211b92fa41a7d1ull},
    {"shells iso between flags self", 0x92bd8416d76580a7ull},
    {"shells iso node value", 0x3ef17acc100fbfadull},
    {"shells iso node value self", 0x9e87e55b64dcc4b4ull},
    {"shells iso other node value", 0x7bc76047531677ddull},
    {"shells iso other node value self", 0xb79e42eb7b16bcd1ull},
    {"shells iso integer distance", 0x1af74efab664caf4ull},
    {"shells iso integer distance self", 0x23743fe022380723ull},
    {"shells iso range low end", 0x0ull},
    {"shells iso range low end self", 0x0ull},
    {"shells iso range high end", 0x0ull},
    {"shells iso range high end self", 0x0ull},
    {"shells iso below range", 0x0ull},
    {"shells iso below range self", 0x0ull},
    {"shells iso above range", 0x0ull},
    {"shells iso above range self", 0x0ull},
    {"shells iso element nodes", 0x0ull},
    {"shells iso element nodes self", 0x0ull},
    {"shells iso element nodes at a value", 0xb9f268c23469cb8dull},
    {"shells iso element nodes at a value self", 0xa5ac17f779ca2e7bull},
};

// Computes all checksums first and then compares them with the table row by row. All expectations
// are non-fatal, so one run reports every difference, and the pattern of failing names shows which
// mesh type or kind of cut has changed.
TEST(KRDataFEMPartIntersectReference, SurfacesMatchTheirRecordedChecksums)
{
    // The large grid has 9282 cells and is used only for the two meshes with one hexahedron per
    // cell. The small one has 504, which the other builders split or extend.
    const HexGrid large{26, 21, 17};
    const HexGrid small{9, 8, 7};
    // The order of the meshes is the order of the blocks in kRecorded. Each mesh goes with the
    // grid it was built from, because ComputeChecksums places the planes and the centre by the
    // grid's size; a wrong pairing would put them elsewhere in the mesh.
    const std::pair<Mesh, HexGrid> meshes[] = {
        {HexMesh("hexahedra", large, false), large}, {HexMesh("jittered hexahedra", large, true), large},
        {TetMesh(small), small},                     {QuadraticHexMesh(small), small},
        {MixedMesh(small), small},                   {DegenerateMesh(small), small},
        {ShellMesh(small), small},
    };
    std::vector<std::pair<std::string, uint64_t>> computed;
    for (const auto& mesh : meshes)
    {
        const auto checksums = ComputeChecksums(mesh.first, mesh.second);
        computed.insert(computed.end(), checksums.begin(), checksums.end());
    }
    // Guards against a table full of zeros, which a cut that returns nothing would match. The
    // seven meshes give 7 * 46 = 322 entries, of which 228 are recorded as nonzero; the check at
    // the end asks for more than 161.
    int iNumSurfaces = 0;
    const size_t uiNumRecorded = sizeof(kRecorded) / sizeof(kRecorded[0]);
    for (size_t i = 0; i < computed.size(); ++i)
    {
        iNumSurfaces += computed[i].second != 0 ? 1 : 0;
        // Cases beyond the end of the table are reported as a row ready to be entered, and skipped
        // so that the table is not read past its end. The hexadecimal output drops leading zeros,
        // so a row can have fewer than sixteen digits.
        if (i >= uiNumRecorded)
        {
            ADD_FAILURE() << "not recorded: {\"" << computed[i].first << "\", 0x" << std::hex << computed[i].second
                          << "ull},";
            continue;
        }
        // Compares the text, since one side is a std::string. It comes before the checksum, so a
        // shifted table is reported as such first.
        EXPECT_EQ(computed[i].first, kRecorded[i].name);
        EXPECT_EQ(computed[i].second, kRecorded[i].checksum) << computed[i].first;
    }
    // The loop runs over the computed entries only, so rows left over in the table would go
    // unnoticed without this comparison.
    EXPECT_EQ(computed.size(), uiNumRecorded);
    // Most cases cut something; those that touch nothing give no surface.
    EXPECT_GT(iNumSurfaces, static_cast<int>(computed.size()) / 2);
}

} // namespace krintersectref
