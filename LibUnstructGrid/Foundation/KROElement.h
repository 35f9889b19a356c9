#pragma once

// One element as a value: its type, user id, global index and user
// properties, with either its connectivity (node indices or node ids) or
// copies of its nodes, never both. Element blocks hand single elements out in
// this form.

#include "Foundation/KROFEMElement.h"

class KRIntArray;
class KRNode;
class KRNodes;

constexpr int KR_NUM_ELEMENT_USER_PROPERTIES = 3;

class KRElement
{
public:
    KRElement();
    KRElement(KRElement const& other);
    KRElement& operator=(KRElement const& other);
    ~KRElement();

    // False, with nothing changed, when the array does not hold exactly the
    // type's node count.
    [[nodiscard]] bool Set(KRFEMElementType type, KRIntArray const& connects, int iID, int iGlobalIndex);
    // Copies the type's node count of nodes from pNodes.
    [[nodiscard]] bool Set(KRFEMElementType type, KRNode const* pNodes, int iID, int iGlobalIndex);
    // The connectivity becomes exactly the given values; their count is not
    // checked against the type.
    [[nodiscard]] bool Set(KRFEMElementType type, int const* piConnects, int iNumConnects, int iID, int iGlobalIndex);
    void SetConnects(KRIntArray const& connects);
    // Takes over the buffer (array new) as the node copies.
    void SetNodes(KRNode* pNodes);

    int GetNumNodes() const;
    KRFEMElementType GetType() const { return m_type; }
    int GetID() const { return m_iID; }
    int GetGlobalIndex() const { return m_iGlobalIndex; }
    KRIntArray* GetConnects() const { return m_paiNodes; }
    KRNode* GetNodes() const { return m_pNodes; }
    int GetUserProperty(int iProperty) const;
    void SetUserProperty(int iProperty, int iValue);

    // Replaces connectivity holding node ids by the indices of those nodes.
    // False, with the element unchanged, when there is no connectivity or an
    // id has no node.
    [[nodiscard]] bool ConvertIDsToIndices(KRNodes const* pNodes);

private:
    void DeleteConnects();
    void DeleteNodes();
    // The connectivity array, created when missing.
    KRIntArray& Connects();

    KRFEMElementType m_type;
    int m_iID;
    int m_iGlobalIndex;
    int m_aiUserProperties[KR_NUM_ELEMENT_USER_PROPERTIES];
    KRIntArray* m_paiNodes;
    KRNode* m_pNodes;
};
