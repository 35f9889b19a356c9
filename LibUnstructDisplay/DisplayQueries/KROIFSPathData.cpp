/*
 * Maintains the per-point record that a surface walk leaves behind: emptying it, turning it round,
 * shortening it and measuring it. The methods work on parallel lists with one entry per point,
 * except the edge list, which has two. Each polygon range is addressed through a first index and a
 * count, so points can move or go without the flat lists being touched.
 */
#include "DisplayQueries/KROIFSPathData.h"

#include <algorithm>

void KRIFSPathData::Reset()
{
    avPoints.SetNumItems(0);
    aiEdgeIndices.SetNumItems(0);
    aiNodeIndices.SetNumItems(0);
    aiNumAssociatedPolygons.SetNumItems(0);
    aiAssociatedPolygons.SetNumItems(0);
    aiAssociatedElements.SetNumItems(0);
    aiFirstAssociated.SetNumItems(0);
}

void KRIFSPathData::Reverse()
{
    const int n = avPoints.GetNumItems();
    if (n == 0)
        return;
    // The invariant ties the lengths together; a record that breaks it is left
    // as it is rather than reversed out of step.
    if (aiNodeIndices.GetNumItems() != n || aiFirstAssociated.GetNumItems() != n ||
        aiNumAssociatedPolygons.GetNumItems() != n || aiEdgeIndices.GetNumItems() != 2 * n)
        return;
    std::reverse(avPoints.GetDataPtr(), avPoints.GetDataPtr() + n);
    std::reverse(aiNodeIndices.GetDataPtr(), aiNodeIndices.GetDataPtr() + n);
    std::reverse(aiFirstAssociated.GetDataPtr(), aiFirstAssociated.GetDataPtr() + n);
    std::reverse(aiNumAssociatedPolygons.GetDataPtr(), aiNumAssociatedPolygons.GetDataPtr() + n);
    int* piEdges = aiEdgeIndices.GetDataPtr();
    // Edge entries move as pairs and keep their inner order: (1,2),(3,4) becomes (3,4),(1,2),
    // where a plain reversal would give (4,3),(2,1).
    for (int i = 0, j = n - 1; i < j; ++i, --j)
    {
        std::swap(piEdges[2 * i], piEdges[2 * j]);
        std::swap(piEdges[2 * i + 1], piEdges[2 * j + 1]);
    }
}

void KRIFSPathData::PopLastPoint()
{
    if (aiEdgeIndices.GetNumItems() >= 2 && aiNodeIndices.GetNumItems() >= 1 && avPoints.GetNumItems() >= 1 &&
        aiFirstAssociated.GetNumItems() >= 1 && aiNumAssociatedPolygons.GetNumItems() >= 1)
    {
        // The removed point's flat entries stay behind unused; later points append after them.
        avPoints.SetNumItems(avPoints.GetNumItems() - 1);
        aiEdgeIndices.SetNumItems(aiEdgeIndices.GetNumItems() - 2);
        aiNodeIndices.SetNumItems(aiNodeIndices.GetNumItems() - 1);
        aiFirstAssociated.SetNumItems(aiFirstAssociated.GetNumItems() - 1);
        aiNumAssociatedPolygons.SetNumItems(aiNumAssociatedPolygons.GetNumItems() - 1);
        return;
    }
    Reset();
}

double KRIFSPathData::GetGeometricLength() const
{
    double fLength = 0.0;
    // Zero or one point gives 0.
    for (int i = 1; i < avPoints.GetNumItems(); ++i)
        fLength += (avPoints[i] - avPoints[i - 1]).Length();
    return fLength;
}
