#pragma once

// KRFxIndexedFaceSetBlock: polygons over the nodes of one node block, as the
// nodes of all polygons back to back plus each polygon's start, optionally
// with a user ID per polygon. The data entry marks each polygon's last node
// by a negative value (values are stored one-based).

#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxBlock.h"

class KRIFS;

class KRFxIndexedFaceSetBlock : public KRFxBlock
{
public:
    // Longest polygon the engine's face sets hold (vertex counts are bytes).
    static const int kMaxPolygonVertices = 255;

    KRFxIndexedFaceSetBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxIndexedFaceSetBlock() override;
    KRFxIndexedFaceSetBlock(const KRFxIndexedFaceSetBlock&) = delete;
    KRFxIndexedFaceSetBlock& operator=(const KRFxIndexedFaceSetBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    void FreeBlock() override;

    // Reads the block; a new face set the caller owns, or null when the read
    // fails or the polygons do not fit one.
    KRIFS* GetIFS();
    [[nodiscard]] bool GetPolygonNodeIDMapping() const;
    void SetPolygonNodeIDMapping(bool bMapping) { m_bNodeIDMapping = bMapping; }
    int GetNodeBlockID() const { return m_iNodeBlockID; }
    void SetNodeBlockID(int iID);
    // The node block ID without loading the data: the block document's
    // "NodeBlock" (parsed at most once until the block changes) while unread.
    int GetOrParseNodeBlockID();

    const KRIntArray& GetConnects() const { return m_aiConnects; }
    const KRIntArray& GetPolygonStart() const { return m_aiPolygonStart; }
    const KRIntArray* GetIDs() const { return m_paiIDs; }
    void SetConnects(const KRIntArray& aiConnects);
    void SetConnects(const int* piConnects, int iCount);
    void SetPolygonStart(const KRIntArray& aiStarts);
    void SetPolygonStart(const int* piStarts, int iCount);
    bool SetIDs(const KRIntArray& aiIDs);
    [[nodiscard]] bool Allocate(int iPolygons, int iConnects, bool bIDs);
    [[nodiscard]] bool AddPolygon(const int* piNodes, int iCount, int iID);

private:
    // Turns the stored one-based, end-marked values into node values and
    // polygon starts; false (logged) when they do not make exactly
    // iNumPolygons polygons of at most kMaxPolygonVertices nodes.
    [[nodiscard]] bool DecodeConnects(int iNumPolygons);
    // Whether the starts make polygons back to back over the connects, each
    // of 1 .. kMaxPolygonVertices nodes.
    [[nodiscard]] bool ArePolygonStartsValid() const;
    void DropIDs();

    int m_iNodeBlockID;
    bool m_bNodeIDMapping;
    KRIntArray m_aiConnects;
    KRIntArray m_aiPolygonStart;
    KRIntArray* m_paiIDs;
    int m_iParsedNodeBlockID;
    bool m_bNodeBlockIDParsed;
};
