/*
 * Stores an element's connectivity or its node copies on the heap and switches between the two
 * forms. Each setter releases the form it does not fill, which keeps at most one of the two
 * pointers non-null. Copying goes through the same setters, so every element owns its own buffers
 * and the destructor can free them. Id conversion works on the connectivity form alone.
 */
#include "Foundation/KROElement.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KRONode.h"
#include "Foundation/KRONodes.h"
#include "zvlAssert.h"

#include <vector>

KRElement::KRElement()
    : m_type(KRFEM_NULL_ELEMENT), m_iID(-1), m_iGlobalIndex(-1), m_aiUserProperties{-1, -1, -1},
      m_paiNodes(nullptr), m_pNodes(nullptr)
{
}

// Delegating first makes both pointers null, which the assignment relies on because its setters
// delete whatever they hold.
KRElement::KRElement(KRElement const& other) : KRElement()
{
    *this = other;
}

KRElement& KRElement::operator=(KRElement const& other)
{
    if (this == &other)
        return *this;
    if (other.m_paiNodes)
    {
        // Connectivity is copied whatever its count: the buffer setter and
        // SetConnects accept counts other than the type's, and a copy that
        // silently dropped such an element's connectivity, type and id would
        // lose data.
        SetConnects(*other.m_paiNodes);
        m_type = other.m_type;
        m_iID = other.m_iID;
        m_iGlobalIndex = other.m_iGlobalIndex;
    }
    else if (other.m_pNodes)
        static_cast<void>(Set(other.m_type, other.m_pNodes, other.m_iID, other.m_iGlobalIndex)); // its own type's nodes
    for (int i = 0; i < KR_NUM_ELEMENT_USER_PROPERTIES; ++i)
        m_aiUserProperties[i] = other.m_aiUserProperties[i];
    return *this;
}

KRElement::~KRElement()
{
    DeleteConnects();
    DeleteNodes();
}

void KRElement::DeleteConnects()
{
    delete m_paiNodes;
    m_paiNodes = nullptr;
}

void KRElement::DeleteNodes()
{
    delete[] m_pNodes;
    m_pNodes = nullptr;
}

// Callers run DeleteNodes first, since creating the array beside node copies would leave both
// forms set.
KRIntArray& KRElement::Connects()
{
    if (!m_paiNodes)
        m_paiNodes = new KRIntArray;
    return *m_paiNodes;
}

bool KRElement::Set(KRFEMElementType type, KRIntArray const& connects, int iID, int iGlobalIndex)
{
    if (connects.GetNumItems() != KRFEMGetNumElementNodes(type))
        return false;
    DeleteNodes();
    // The caller may pass this element's own array, obtained from GetConnects; it is then already
    // in place.
    if (&connects != m_paiNodes)
        Connects() = connects;
    m_type = type;
    m_iID = iID;
    m_iGlobalIndex = iGlobalIndex;
    return true;
}

bool KRElement::Set(KRFEMElementType type, KRNode const* pNodes, int iID, int iGlobalIndex)
{
    const int iNumNodes = KRFEMGetNumElementNodes(type);
    ZVL_ASSERT(pNodes || iNumNodes == 0);
    DeleteConnects();
    KRNode* pCopies = nullptr;
    if (iNumNodes > 0 && pNodes)
    {
        // Copy before releasing the old buffer: the source may be that buffer.
        pCopies = new KRNode[static_cast<size_t>(iNumNodes)];
        for (int i = 0; i < iNumNodes; ++i)
            pCopies[i] = pNodes[i];
    }
    DeleteNodes();
    m_pNodes = pCopies;
    m_type = type;
    m_iID = iID;
    m_iGlobalIndex = iGlobalIndex;
    return true;
}

bool KRElement::Set(KRFEMElementType type, int const* piConnects, int iNumConnects, int iID, int iGlobalIndex)
{
    DeleteNodes();
    KRIntArray& aiConnects = Connects();
    // Exactly the given values: a reused element keeps no tail of longer
    // connectivity.
    if (iNumConnects > 0)
        aiConnects.CopyData(piConnects, iNumConnects);
    // An empty list leaves an empty array rather than a null pointer, so ConvertIDsToIndices then
    // returns true instead of false.
    aiConnects.SetNumItems(iNumConnects > 0 && piConnects ? iNumConnects : 0);
    m_type = type;
    m_iID = iID;
    m_iGlobalIndex = iGlobalIndex;
    return true;
}

void KRElement::SetConnects(KRIntArray const& connects)
{
    DeleteNodes();
    if (&connects != m_paiNodes)
        Connects() = connects;
}

// The element's type stays as it was, and copying the element later reads that type's node count
// from this buffer, so it must hold at least that many. Passing the buffer already held keeps it,
// and null just releases it.
void KRElement::SetNodes(KRNode* pNodes)
{
    DeleteConnects();
    if (pNodes != m_pNodes)
        DeleteNodes();
    m_pNodes = pNodes;
}

// The count follows from the type, not from the stored connectivity, whose length can differ after
// SetConnects.
int KRElement::GetNumNodes() const
{
    ZVL_ASSERT(!(m_paiNodes && m_pNodes));
    return KRFEMGetNumElementNodes(m_type);
}

int KRElement::GetUserProperty(int iProperty) const
{
    // A bad index yields -1, which is also the initial value of each property.
    ZVL_ASSERT_RETURN((iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES), -1);
    return m_aiUserProperties[iProperty];
}

void KRElement::SetUserProperty(int iProperty, int iValue)
{
    ZVL_ASSERT_RETURN((iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES), );
    m_aiUserProperties[iProperty] = iValue;
}

bool KRElement::ConvertIDsToIndices(KRNodes const* pNodes)
{
    ZVL_ASSERT_RETURN(pNodes, false);
    ZVL_ASSERT(m_type != KRFEM_NULL_ELEMENT);
    if (!m_paiNodes)
        return false;
    const int iNumConnects = m_paiNodes->GetNumItems();
    if (iNumConnects <= 0)
        return true;
    // All ids in one pass over the nodes rather than one scan per id.
    std::vector<int> aiIndices(static_cast<size_t>(iNumConnects));
    // The indices go to a separate buffer and are copied back only when every id was found: with 7
    // of 8 found, the element keeps its 8 ids. A second call after success would treat the indices
    // as ids.
    if (pNodes->FindIndices(m_paiNodes->GetDataPtr(), iNumConnects, aiIndices.data()) != iNumConnects)
        return false;
    m_paiNodes->CopyData(aiIndices.data(), iNumConnects);
    return true;
}
