/*
 * Stores a polygon as either an index list or a node array, both on the heap and owned by the
 * object. The setters release the form they replace, so switching forms leaves no stale data
 * behind. Copying goes through the same setters and therefore duplicates the buffers. GetNumNodes
 * answers from whichever form is present.
 */
#include "Foundation/KROPolygon.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KRONode.h"
#include "zvlAssert.h"

KRPolygon::KRPolygon() : m_paiConnects(nullptr), m_pNodes(nullptr), m_ubNumNodes(0), m_iSourceIndex(-1) {}

// The delegated constructor nulls the pointers first, because the assignment deletes what they
// hold.
KRPolygon::KRPolygon(KRPolygon const& other) : KRPolygon()
{
    *this = other;
}

KRPolygon& KRPolygon::operator=(KRPolygon const& other)
{
    // Releasing the buffers below would destroy the source on self-assignment.
    if (this == &other)
        return *this;
    DeleteConnects();
    DeleteNodes();
    m_iSourceIndex = other.m_iSourceIndex;
    if (other.m_paiConnects)
        Set(*other.m_paiConnects);
    else if (other.m_pNodes && other.m_ubNumNodes > 0)
        CopyNodes(other.m_pNodes, other.m_ubNumNodes);
    return *this;
}

KRPolygon::~KRPolygon()
{
    DeleteConnects();
    DeleteNodes();
}

void KRPolygon::DeleteConnects()
{
    delete m_paiConnects;
    m_paiConnects = nullptr;
}

void KRPolygon::DeleteNodes()
{
    delete[] m_pNodes;
    m_pNodes = nullptr;
    m_ubNumNodes = 0;
}

KRIntArray& KRPolygon::Connects()
{
    if (!m_paiConnects)
        m_paiConnects = new KRIntArray;
    return *m_paiConnects;
}

void KRPolygon::Set(KRIntArray const& connects)
{
    // GetNumNodes returns an unsigned char, in which 256 would become 0. A refused list leaves the
    // polygon unchanged.
    ZVL_ASSERT(connects.GetNumItems() <= 255);
    if (connects.GetNumItems() > 255)
        return;
    DeleteNodes();
    if (&connects != m_paiConnects)
        Connects() = connects;
}

void KRPolygon::Set(int const* piConnects, unsigned char ubNumConnects)
{
    DeleteNodes();
    KRIntArray& aiConnects = Connects();
    // Exactly the given values: a reused polygon keeps no tail of a longer one.
    if (ubNumConnects > 0)
        aiConnects.CopyData(piConnects, ubNumConnects);
    aiConnects.SetNumItems(ubNumConnects > 0 && piConnects ? ubNumConnects : 0);
}

// A negative value is skipped and does not end the list: 4, 7, -1, 9 stores 4, 7, 9.
void KRPolygon::Set(int i0, int i1, int i2, int i3, int i4, int i5)
{
    DeleteNodes();
    KRIntArray& aiConnects = Connects();
    aiConnects.SetNumItems(0);
    aiConnects.Realloc(6, 6, false);
    aiConnects.AddGrow(i0);
    for (int iValue : {i1, i2, i3, i4, i5})
        if (iValue >= 0)
            aiConnects.AddGrow(iValue);
}

void KRPolygon::CopyNodes(KRNode const* pNodes, unsigned char ubNumNodes)
{
    ZVL_ASSERT(pNodes || ubNumNodes == 0);
    KRNode* pCopies = nullptr;
    if (ubNumNodes > 0 && pNodes)
    {
        // Copy before releasing the old buffer: the source may be that buffer.
        pCopies = new KRNode[ubNumNodes];
        for (int i = 0; i < ubNumNodes; ++i)
            pCopies[i] = pNodes[i];
    }
    DeleteConnects();
    DeleteNodes();
    m_pNodes = pCopies;
    m_ubNumNodes = pCopies ? ubNumNodes : 0;
}

void KRPolygon::SetNodes(KRNode* pNodes, unsigned char ubNumNodes)
{
    DeleteConnects();
    // Handing back the polygon's own buffer, perhaps with a new count, must not free it before it
    // is stored again.
    if (pNodes != m_pNodes)
        DeleteNodes();
    m_pNodes = pNodes;
    m_ubNumNodes = pNodes ? ubNumNodes : 0;
}

unsigned char KRPolygon::GetNumNodes() const
{
    if (m_pNodes)
        return m_ubNumNodes;
    if (m_paiConnects)
        return static_cast<unsigned char>(m_paiConnects->GetNumItems());
    return 0;
}
