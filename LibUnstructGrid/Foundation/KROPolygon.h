#pragma once

// One polygon as a value: either its connectivity or copies of its nodes
// (never both), and the index of the face it was taken from. A polygon has at
// most 255 nodes. Indexed face sets hand single polygons out in this form.

class KRIntArray;
class KRNode;

class KRPolygon
{
public:
    KRPolygon();
    KRPolygon(KRPolygon const& other);
    KRPolygon& operator=(KRPolygon const& other);
    ~KRPolygon();

    void Set(KRIntArray const& connects);
    // The connectivity becomes exactly the ubNumConnects values.
    void Set(int const* piConnects, unsigned char ubNumConnects);
    // The first value, then each later one that is not negative.
    void Set(int i0, int i1, int i2, int i3 = -1, int i4 = -1, int i5 = -1);
    void CopyNodes(KRNode const* pNodes, unsigned char ubNumNodes);
    // Takes over the buffer (array new) holding ubNumNodes nodes.
    void SetNodes(KRNode* pNodes, unsigned char ubNumNodes);

    unsigned char GetNumNodes() const;
    KRIntArray* GetConnects() const { return m_paiConnects; }
    KRNode* GetNodes() const { return m_pNodes; }
    int GetSourceIndex() const { return m_iSourceIndex; }
    void SetSourceIndex(int iSourceIndex) { m_iSourceIndex = iSourceIndex; }

private:
    void DeleteConnects();
    void DeleteNodes();
    // The connectivity array, created when missing.
    KRIntArray& Connects();

    KRIntArray* m_paiConnects;
    KRNode* m_pNodes;
    unsigned char m_ubNumNodes;
    int m_iSourceIndex;
};
