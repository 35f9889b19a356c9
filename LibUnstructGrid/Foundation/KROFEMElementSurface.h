#pragma once

// The polygons and triangles of one element, taken from the element type
// table: an element's drawing polygons (or those of one face) go into an
// indexed face set, a face's triangles into a triangle index list, and the
// counts that the face set needs are known beforehand, so a whole element
// block is counted once, allocated once and filled without growth.
//
// Connectivity arguments are the element's global node indices in its local
// node order, at least as many as the type has nodes. iSurf is a face index,
// -1 for the whole element, or 255 for the polygons on no face (beam segments,
// the point). bFirstOrder asks for a face as one polygon of its corner nodes
// instead of the table's triangulation.

#include "Foundation/KROFEMElement.h"

#include <vector>

class KRIFS;
class KRIntArray;

// Adds the polygons to the face set, which must have the room (see
// KRFEMGetPolygonInfoFromElement); each gets iSourceIndex and its face as
// sub-index. False when an add fails; polygons added before stay.
[[nodiscard]] bool KRCreateIFSFromElement(KRFEMElementType type, const int* piNodeIndices, KRIFS* pIFS,
                                          int iSourceIndex, int iSurf, bool bFirstOrder);

// Appends the triangles of face iSurf (three global indices each) and returns
// their number.
int KRAddTrianglesFromElementSurface(std::vector<unsigned int>* pTrianglesIndices, KRFEMElementType type,
                                     const int* piNodeIndices, int iSurf, bool bFirstOrder);

// The polygon and node-index counts that KRCreateIFSFromElement adds for the
// same arguments.
void KRFEMGetPolygonInfoFromElement(KRFEMElementType type, int iSurf, int* piNumPolys, int* piNumConnects,
                                    bool bFirstOrder);

// Item i becomes the position of face i in the concatenated face node lists
// of the type; false for a type without faces.
[[nodiscard]] bool KRFEMGetElementSurfaceStart(KRFEMElementType type, KRIntArray* paiElementSurfaceStart);
