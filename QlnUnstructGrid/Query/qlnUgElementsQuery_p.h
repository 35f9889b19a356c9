#pragma once

#include "qlnUgElementsQuery.h"

#include "DataModel/KROAABBFEMElementsTree.h"
#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROVector.h"

#include "zvlRef.h"

#include <memory>
#include <vector>

namespace qln {
namespace ug {

class ElementsQueryPrivate
{
public:
    int elementCount() const { return elements.notNull() ? elements->GetNumElements() : 0; }
    int nodeCount() const { return currentNodes.notNull() ? currentNodes->GetNumNodes() : 0; }
    // Reported checks of an element index and of a local surface index.
    bool checkElement(size_t elementIndex) const;
    bool checkSurface(size_t elementIndex, size_t localSurfaceIndex) const;
    // The shown position of a node: the current one, or in a mode-shape
    // frame the undeformed one moved by the factor towards it. The node
    // index is one the element block holds; one past the nodes gives the
    // origin.
    KRVector position(int nodeIndex) const;
    // Mean of the positions of the nodes, frame-aware as a whole.
    KRVector centroid(const int* nodes, int count) const;
    // The positions of the nodes in order, frame-aware.
    std::vector<qln::Vec3d> positions(const int* nodes, int count) const;
    // Global node indices of one surface; empty when it has none.
    std::vector<int> surfaceNodes(int elementIndex, int localSurfaceIndex) const;
    void buildSearchTree();
    void buildNodeElementsTable();

    zvl::ref<const KRDataFEMElements> elements;
    zvl::ref<const KRNodes> currentNodes;
    zvl::ref<const KRNodes> undeformedNodes;
    // Read from the frame at construction: the frame may be gone later.
    bool modeShape = false;
    double modeShapeFactor = 1.0;
    // Built over the current nodes; dropped when they are replaced.
    std::unique_ptr<KRAABBFEMElementsTree> searchTree;
    // Node-to-elements table: the elements of node n are
    // nodeElements[nodeElementStarts[n] .. nodeElementStarts[n + 1]).
    std::vector<size_t> nodeElementStarts;
    std::vector<unsigned int> nodeElements;
    bool tableBuilt = false;
};

} // namespace ug
} // namespace qln
