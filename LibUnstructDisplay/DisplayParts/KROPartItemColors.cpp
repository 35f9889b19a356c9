/*
 * Starts without a colour source or arrays, and releases the two index arrays the object owns.
 */
#include "DisplayParts/KROPartItemColors.h"

KRPartItemColors::KRPartItemColors()
    : m_source(KR_ITEM_COLOR_SOURCE_NONE),
      m_iSourceID(-1),
      m_iNumPolygonColorIndices(0),
      m_pPolygonColorIndices(nullptr),
      m_iNumElementColorIndices(0),
      m_pElementColorIndices(nullptr)
{
}

KRPartItemColors::~KRPartItemColors()
{
    delete[] m_pPolygonColorIndices;
    delete[] m_pElementColorIndices;
}

void KRPartItemColors::DeleteNodeColorIndices()
{
    delete[] m_pPolygonColorIndices;
    // The null keeps the destructor from freeing the array twice.
    m_pPolygonColorIndices = nullptr;
}
