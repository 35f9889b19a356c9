#pragma once

// KRFxElementBlockGroup: the elements of one element type in an element
// block: connects (node indices or node IDs), optional IDs and element
// indices, beam cross-section data and polyhedron face data. A plain record
// filled by writers and by the reader; the element block owns it.

#include "Foundation/KROFEMElement.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROTemplateArray.h"
#include "Foundation/KROVectorArray.h"

class KRFxElementBlockGroup
{
public:
    KRFxElementBlockGroup() = default;

    KRFEMElementType elementType = KRFEM_NULL_ELEMENT;
    int iNumElements = 0;
    KRIntArray aiConnects;
    KRIntArray aiIDs;
    KRIntArray aiElementIndices;
    KRIntArray aiPolyhedronElementNodeCounts;
    KRIntArray aiPolyhedronFaceCounts;
    KRIntArray aiPolyhedronFaceLocalNodes;
    KRIntArray aiPolyhedronFaceNodeCounts;
    KRIntArray aiCrossSectionMapping;
    KRVectorFloatArray avDirections;
    KRVectorFloatArray avEccentricities;
};

// Free only their pointer storage; the element block deletes the entries.
class KRFxElementBlockGroupPtrArray : public KROArray<KRFxElementBlockGroup*, KRFxElementBlockGroup*>
{
};
class KRFxElementPropertiesPtrArray : public KROArray<KRIntArray*, KRIntArray*>
{
};
