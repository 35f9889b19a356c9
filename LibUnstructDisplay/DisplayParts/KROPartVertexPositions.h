#pragma once

// Vertex positions of a display part from its nodes, one home for the build
// (fresh arrays) and the quick update (arrays rewritten in place).
// (KROPart.cpp)

#include "DisplayParts/KROVizDataVertices.h"

#include "zvlArray.h"

class KRNodes;

// Overwrites vertex i with the node origIndices[i]: D[o], or with the
// mode-shape blend U[o] + (D[o] - U[o])·factor when undeformed nodes are
// given. An index beyond the nodes (never made by the builders) gives the
// origin. Writes the shorter of the two lengths.
void KRPartFillVerticesFromNodes(const zvl::Array<unsigned int>& origIndices, const KRNodes& displaced,
                                 const KRNodes* pUndeformed, double fFactor,
                                 KRVizDataVertices::VertexArray* pVertices);
