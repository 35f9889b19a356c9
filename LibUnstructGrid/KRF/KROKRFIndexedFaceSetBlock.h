#pragma once

// KRFIndexedFaceSetBlock: the "*INDEXEDFACESET" block, a surface of polygons
// whose vertices are node references into one "*NODES" block, each polygon
// optionally with an id, and the block with a name, a description, a colour
// and a part id. The vertex references are node ids or node indices (1-based
// in files, 0-based in memory once read), as the mapping says; an undecided
// mapping follows whether the node block carries ids.
//
// The first pass counts polygons and vertex references (ASCII) or takes them
// from the header record (binary) and skips the values; ReadBlock sizes the
// arrays once from the counts and loads the polygons, refusing data that
// disagrees with the counts before anything is written past them. GetIFS
// turns a read block into an indexed face set. A block can also be filled in
// memory and written in either form of its parser's file.

#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFPartBlockInfo.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROUbyteArray.h"

#include "zvlTriState.h"

#include <memory>

class KRIFS;
class KRRGBColor;

class KRFIndexedFaceSetBlock : public KRFBlock, public KRFPartBlockInfo
{
public:
    KRFIndexedFaceSetBlock(KRFParser* pParser, int iBlockID);
    ~KRFIndexedFaceSetBlock() override;

    // The base text and "\nName: %ls\nPart ID: %d".
    KRString GetBlockInfo() override;
    // Always true: the node block is looked up when the block is read.
    [[nodiscard]] bool VerifyBlock() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The number of polygons held.
    int GetSize() override;
    // Drops the polygons; the counts of the first pass stay.
    void FreeBlock() override;

    // Reads the block and returns a new face set of its polygons (the caller
    // takes it over), or null. Polygons of more than 255 vertices are refused.
    // The block stays read and keeps its arrays; the face set has copies.
    KRIFS* GetIFS();

    int GetNodeBlockID() const override { return m_iNodeBlockID; }
    void SetNodeBlockID(int iNodeBlockID) { m_iNodeBlockID = iNodeBlockID; }
    // The name, or the description when the name is empty.
    KRString GetName() const override;
    void SetName(KRString sName) { m_sName = sName; }
    int GetPartID() const override { return m_iPartID; }
    void SetPartID(int iPartID) { m_iPartID = iPartID; }
    // Null when the block has no colour.
    KRRGBColor* GetColor() { return m_pColor.get(); }
    const KRRGBColor* GetColor() const override { return m_pColor.get(); }
    void SetColor(const KRRGBColor& color);
    zvl::TriState GetPolygonNodeIDMapping() const { return m_tsPolygonNodeIDMapping; }
    void SetPolygonNodeIDMapping(zvl::TriState tsMapping) { m_tsPolygonNodeIDMapping = tsMapping; }

    int GetNumPolygons() const { return m_aiPolygonStart.GetNumItems(); }
    int GetNumConnects() const { return m_aiConnects.GetNumItems(); }
    const KRIntArray* GetConnects() const { return &m_aiConnects; }
    const KRIntArray* GetPolygonStart() const { return &m_aiPolygonStart; }
    // One id per polygon, or empty.
    const KRIntArray* GetIDs() const { return &m_aiIDs; }
    void SetConnects(const KRIntArray& aiConnects)
    {
        m_aiConnects = aiConnects;
        DropVertexCounts();
    }
    void SetPolygonStart(const KRIntArray& aiPolygonStart)
    {
        m_aiPolygonStart = aiPolygonStart;
        DropVertexCounts();
    }
    void SetIDs(const KRIntArray& aiIDs) { m_aiIDs = aiIDs; }

    // Room for polygons and vertex references (and with the flag for one id
    // per polygon); nothing held afterwards.
    void Allocate(int iNumPolygons, int iNumConnects, bool bWithIDs);
    // Appends a polygon within the room Allocate made: its vertex references
    // as they are, its vertex count (1 or more) and its id, or a negative
    // value for none. False, and nothing appended, when the room is missing
    // or the id does not fit the room.
    [[nodiscard]] bool AddPolygon(const int* piConnects, int iNumConnects, int iID);
    // Copies vertex references and polygon starts from position 0 (an array
    // that held more keeps the rest) and drops the ids.
    void SetPolygons(const int* piConnects, int iNumConnects, const int* piPolygonStart, int iNumPolygons);

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseOption(KRString& sLine);
    [[nodiscard]] bool ParseBinary();
    void SizeArrays();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary(bool bIndices, bool* pbIllegalIndex);
    [[nodiscard]] bool SplitBinaryPolygons(const int* piValues, int iNumValues, bool bIndices, bool* pbIllegalIndex);
    // Whether the references are node indices: as the mapping says, or when
    // undecided, unless the node block (null when there is none) has ids.
    [[nodiscard]] bool RefersToIndices(const KRFBlock* pNodeBlock) const;
    // Whether the vertex references are written as 1-based node indices.
    [[nodiscard]] bool WritesIndices();
    // The vertex count of polygon i in memory; -1 when the starts disagree
    // with the references.
    int GetPolygonSize(int iPolygon) const;
    // The vertex counts of a face set, computed from the arrays held; see
    // m_aubNumVertices.
    [[nodiscard]] bool CountVertices();
    void DropVertexCounts();
    // Reports the first polygon a face set cannot take; false.
    bool ReportPolygonsUnfit();
    [[nodiscard]] bool CheckPolygonsForWriting();
    [[nodiscard]] bool WriteASCII(bool bIndices);
    [[nodiscard]] bool WriteBinary(bool bIndices);

    KRString m_sName;
    KRString m_sDescription;
    int m_iPartID;
    int m_iNodeBlockID;
    std::unique_ptr<KRRGBColor> m_pColor;
    KRIntArray m_aiConnects;
    KRIntArray m_aiPolygonStart;
    KRIntArray m_aiIDs;
    // The vertex count of every polygon, counted by the read (or by
    // CountVertices) for the face set; m_bVertexCountsFit says that they are
    // counted for the arrays held and that every polygon fits a face set.
    // Dropped whenever the arrays change.
    KRUbyteArray m_aubNumVertices;
    bool m_bVertexCountsFit;
    bool m_bWithID;
    int m_iNumPolygons;
    int m_iNumConnects;
    zvl::TriState m_tsPolygonNodeIDMapping;
};
