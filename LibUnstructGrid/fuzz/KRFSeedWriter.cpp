// Writes the seed corpora of the parse-file and interface fuzz harnesses with
// the format's own writer: KRFSeedWriter <corpus folder> fills
// <folder>/KRFParseFileTextFuzz, <folder>/KRFParseFileBinaryFuzz and
// <folder>/KRFInterfaceFuzz (one consistent model in each form, with and
// without precomputed features). Small files of every block this reader
// takes (nodes with and without ids, face sets, element blocks, the geometry,
// colours, materials, descriptions, internal strings, the Brisk settings,
// items and part attributes, sets, element properties, cross sections,
// directions, plot tables and series, textures, property groups, viewpoints,
// viewer commands, user data, results, states, scalar, vector, displacement,
// visibility and transformation steps, transformation and position
// results), ASCII and binary, plain and Brisk, compressed or not, in this
// machine's byte order and, by swapping every word, in the other. One model
// carries a compressed-section bomb in its node block. The hostile files of
// the tests (KRFHostileFiles.h) and a set of element ids over elements
// without ids join as hostile-<name>.krf: each once took gigabytes, reached
// an assertion or lost a file that should open.

#include "Foundation/KROIntArray.h"
#include "KRFBlocks/KROKRF2DPlotDataBlock.h"
#include "KRFBlocks/KROKRF2DPlotSeriesBlock.h"
#include "KRF/KROKRFBriskParser.h"
#include "KRF/KROKRFBriskRecords.h"
#include "KRFBlocks/KROKRFCrossections.h"
#include "KRFBlocks/KROKRFDirections.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRFBlocks/KROKRFElementPropertiesBlock.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFInternalStringBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFPositionResultBlock.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRFBlocks/KROKRFTextureBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "KRFBlocks/KROKRFTovrexTransformationBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"
#include "KRFBlocks/KROKRFTransformationResultBlock.h"
#include "Foundation/KROMatrix4.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "Foundation/KROVectorArray.h"

#include "KRFHostileFiles.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

void WriteNodes(KRFParser& writer, int iBlockID, int iNumNodes, bool bWithIDs)
{
    KRFNodeBlock block(&writer, iBlockID);
    KRVectorArray aNodes;
    KRIntArray aiIDs;
    for (int i = 0; i < iNumNodes; ++i)
    {
        aNodes.AddGrow(KRVector(0.5 * i, -1.25 * (i % 7), 1e-3 * i));
        aiIDs.AddGrow(100 - 3 * i);
    }
    block.SetNodes(aNodes, bWithIDs ? &aiIDs : nullptr);
    static_cast<void>(block.WriteBlock());
}

// A face set over the nodes of node block #1: iNumPolygons polygons of one to
// four vertices, with ids when asked, as node indices or node ids.
void WriteFaceSet(KRFParser& writer, int iBlockID, int iNumPolygons, bool bWithIDs, bool bNodeIDs)
{
    KRFIndexedFaceSetBlock block(&writer, iBlockID);
    block.SetNodeBlockID(1);
    block.SetName(KRString(L"skin"));
    block.SetPartID(iBlockID + 10);
    block.SetPolygonNodeIDMapping(bNodeIDs ? zvl::TS_TRUE : zvl::TS_FALSE);
    block.Allocate(iNumPolygons, 4 * iNumPolygons, bWithIDs);
    for (int i = 0; i < iNumPolygons; ++i)
    {
        const int iBase = bNodeIDs ? 94 : 0;
        const int aiRefs[4] = {iBase + i % 3, iBase + (i + 1) % 3, iBase + 2, iBase + i % 2};
        static_cast<void>(block.AddPolygon(aiRefs, 1 + i % 4, bWithIDs ? 500 + i : -1));
    }
    static_cast<void>(block.WriteBlock());
}

// An element block over the nodes of node block #1: hexahedra, beams with a
// cross-section and a directions block, and triangles, with ids when asked,
// as node indices or node ids.
void WriteElements(KRFParser& writer, int iBlockID, bool bWithIDs, bool bNodeIDs)
{
    KRFElementBlock block(&writer, iBlockID);
    block.SetNodeBlockID(1);
    block.SetName(KRString(L"solid"));
    block.SetPartID(iBlockID + 20);
    block.SetElementNodeIDMapping(bNodeIDs ? zvl::TS_TRUE : zvl::TS_FALSE);
    const int iBase = bNodeIDs ? 94 : 0;
    int aiRefs[16];
    for (int k = 0; k < 16; ++k)
        aiRefs[k] = iBase + k % 3;
    const int aiIDs[] = {7, 8, 9};
    static_cast<void>(block.AddElements(KRFEM_HEXAHEDRONS, aiRefs, 2, bWithIDs ? aiIDs : nullptr, -1, -1));
    static_cast<void>(block.AddElements(KRFEM_BEAMS, aiRefs, 3, bWithIDs ? aiIDs : nullptr, 4, 5));
    static_cast<void>(block.AddElements(KRFEM_TRIANGLES, aiRefs + 1, 1, bWithIDs ? aiIDs + 2 : nullptr, -1, -1));
    static_cast<void>(block.WriteBlock());
}

// The geometry block #1: two steps over the face sets 3 and 4 and an element
// block id.
void WriteGeometry(KRFParser& writer)
{
    KRFTovrexGeometryBlock block(&writer, 1);
    block.SetName(KRString(L"model"));
    for (int iStep : {1, 5})
    {
        KRFTovrexGeometryStep* pStep = new KRFTovrexGeometryStep;
        pStep->iStepNumber = iStep;
        pStep->iStateID = iStep;
        pStep->sName = KRString(L"step");
        pStep->fTime = 0.5f * iStep;
        pStep->iGeometryID = iStep == 1 ? 7 : -1;
        pStep->aiFaceSetIDs.AddGrow(3);
        if (iStep == 5)
            pStep->aiFaceSetIDs.AddGrow(4);
        pStep->aiElementBlockIDs.AddGrow(6);
        static_cast<void>(block.AddStep(pStep));
    }
    static_cast<void>(block.WriteBlock());
}

// A texture and a property group (binary files only).
void WriteTextureAndProperties(KRFParser& writer)
{
    KRFTextureBlock texture(&writer, 8);
    texture.SetName(KRString(L"wood"));
    texture.SetSize(4, 3);
    unsigned char* pubPixels = new unsigned char[36];
    for (int i = 0; i < 36; ++i)
        pubPixels[i] = static_cast<unsigned char>(i * 7);
    texture.SetTextureData(pubPixels);
    static_cast<void>(texture.WriteBlock());

    KRFPropertiesBlock group(&writer, 9);
    KRLegacyPropertyGroupAPI& values = *group.GetProperties();
    values.SetClassType(115);
    values.SetContext(0, 1);
    values.SetContext(1, 2);
    values.AddInt(12003, 7, false);
    values.AddFloat(12004, 0.5f, false);
    values.AddString(12005, KRString(L"label"), false);
    values.AddVector(12006, KRVector(1, 2, 3), false);
    static_cast<void>(group.WriteBlock());
}

// The presentation blocks that write themselves: a set, element properties,
// cross sections and directions, a plot table and plot series, and in
// binary files a texture and a property group.
void WritePresentationBlocks(KRFParser& writer, int iNumItems)
{
    KRFSetBlock set(&writer, 2);
    set.SetName(KRString(L"welds"));
    set.SetSetID(4);
    for (int i = 0; i < iNumItems; ++i)
        static_cast<void>(set.AddItem(i * 2, 6 + i % 2));
    static_cast<void>(set.WriteBlock());

    KRFElementPropertiesBlock properties(&writer, 3);
    KRIntArray aiIDs;
    for (int i = 0; i < iNumItems; ++i)
        aiIDs.AddGrow(100 + i % 5);
    properties.SetPropertyIDs(&aiIDs);
    properties.SetElementBlockID(6);
    static_cast<void>(properties.WriteBlock());

    KRFCrossections sections(&writer, 4);
    sections.SetNumSections(3);
    for (int i = 0; i < 3; ++i)
    {
        KRFloatArray afParameters;
        for (int k = 0; k < 2 + 2 * i; ++k)
            afParameters.AddGrow(0.5f + k);
        sections.SetSectionType(KRCrossectionType(i), i);
        sections.SetParameters(afParameters, i);
    }
    sections.SetEccentricities(KRVector(0, 0, 1), KRVector(0, 1, 0), KRVector(0, 0, 0), 1);
    sections.SetYZOffsets(0.25f, -0.5f, 2);
    static_cast<void>(sections.WriteBlock());

    KRFDirections directions(&writer, 5);
    directions.SetNumDirections(iNumItems);
    for (int i = 0; i < iNumItems; ++i)
        directions.SetDirection(KRVector(1.0, 0.5 * i, 0.0), i);
    static_cast<void>(directions.WriteBlock());

    KRF2DPlotDataBlock table(&writer, 6);
    table.SetName(KRString(L"curves"));
    table.SetNumVariables(3);
    static_cast<void>(table.SetVariableName(0, KRString(L"time")));
    static_cast<void>(table.SetVariableName(1, KRString(L"x")));
    static_cast<void>(table.SetVariableName(2, KRString(L"y")));
    static_cast<void>(table.SetVariableType(0, 1));
    for (int r = 0; r < iNumItems; ++r)
    {
        table.AddRow();
        for (int v = 0; v < 3; ++v)
            static_cast<void>(table.SetVariableValue(v, 0.5f * r - v));
    }
    static_cast<void>(table.WriteBlock());

    KRF2DPlotSeriesBlock series(&writer, 7);
    series.SetName(KRString(L"plot"));
    series.SetNumSeries(2);
    series.SetSeriesName(0, KRString(L"left"));
    for (int i = 0; i < iNumItems; ++i)
        series.AddSeriesValue(i % 2, 0.25f * i, 1.0f - i);
    static_cast<void>(series.WriteBlock());

    if (!writer.IsAsciiFile())
        WriteTextureAndProperties(writer);
}

// A binary viewpoint block of two steps (the block does not write itself).
void WriteViewpoints(KRFParser& writer)
{
    static_cast<void>(writer.Write(1014));
    static_cast<void>(writer.Write(3));
    writer.StartWriteDataBlock(2 * 124);
    for (int iStep = 1; iStep <= 2; ++iStep)
    {
        static_cast<void>(writer.Write(iStep));
        static_cast<void>(writer.WriteC80(KRString(L"view")));
        static_cast<void>(writer.Write(0.5f * iStep));
        for (int k = 0; k < 3; ++k)
            static_cast<void>(writer.Write(KRVector(iStep, k, 1.0)));
    }
    int iDataSize = 0;
    static_cast<void>(writer.FinishWriteDataBlock(&iDataSize));
    static_cast<void>(writer.Write(92));
    static_cast<void>(writer.Write(iDataSize));
    static_cast<void>(writer.WriteC80(KRString(L"cams")));
    static_cast<void>(writer.Write(2));
    static_cast<void>(writer.WriteDataBlock());
    static_cast<void>(writer.WriteEOB());
}

// Results over the nodes of node block #1: two states of a scalar with ids
// and a displacement, their step blocks, the states, a transformation and a
// few position results.
void WriteResults(KRFParser& writer, int iNumValues)
{
    KRFTovrexStateInfoBlock states(&writer, 1);
    KRFTovrexScalarBlock scalar(&writer, 1);
    KRFTovrexDisplacementBlock displacement(&writer, 2);
    scalar.SetName(KRString(L"stress"));
    displacement.SetRelativeDisplacementResults(true);
    for (int iState = 1; iState <= 2; ++iState)
    {
        KRFTovrexStateInfo* pInfo = new KRFTovrexStateInfo;
        pInfo->m_iStateID = 10 + iState;
        pInfo->m_iStepNumber = 2 * iState - 1;
        pInfo->m_sName = KRString(L"state");
        pInfo->m_fRefValue = 0.5f * iState;
        states.AddStateInfo(pInfo);

        KRFResultBlock values(&writer, 10 + iState);
        values.SetMapToBlockID(1);
        values.Allocate(iNumValues, true, false);
        KRFResultBlock vectors(&writer, 20 + iState);
        vectors.SetDimension(3);
        vectors.SetMapToBlockID(1);
        vectors.Allocate(iNumValues, false, false);
        for (int i = 0; i < iNumValues; ++i)
        {
            static_cast<void>(values.AddResult(0.25f * static_cast<float>(i * iState), 1000 - i));
            static_cast<void>(vectors.AddResult(KRVector(0.5 * i, -1.0 * iState, 1e-3 * i), -1));
        }
        static_cast<void>(values.WriteBlock());
        static_cast<void>(vectors.WriteBlock());
        for (KRFResultStepBlock* pBlock :
             {static_cast<KRFResultStepBlock*>(&scalar), static_cast<KRFResultStepBlock*>(&displacement)})
        {
            KRFResultStepInfo* pStep = new KRFResultStepInfo;
            pStep->iStepNumber = 2 * iState - 1;
            pStep->iStateID = 10 + iState;
            pStep->fTime = 0.5f * iState;
            pStep->aiResultBlockIDs.AddGrow((pBlock == &scalar ? 10 : 20) + iState);
            static_cast<void>(pBlock->AddStep(pStep));
        }
    }
    static_cast<void>(states.WriteBlock());
    static_cast<void>(scalar.WriteBlock());
    static_cast<void>(displacement.WriteBlock());

    KRFTransformationResultBlock transformation(&writer, 5);
    KRMatrix4 matrix(0.0);
    matrix.LoadIdentity();
    matrix[3][0] = 2.5;
    transformation.SetMatrix(matrix);
    transformation.SetElementBlockID(6);
    static_cast<void>(transformation.WriteBlock());

    KRFPositionResultBlock positions(&writer, 7);
    positions.SetDimension(3);
    positions.SetMappingType(KRF_ITEMREFERENCE_ID);
    positions.SetMapToBlockID(6);
    positions.Allocate(3, true, true);
    for (int i = 0; i < 3; ++i)
    {
        positions.SetPosition(i, KRVector(i, 2.0 * i, -1.0));
        positions.Set3DResult(i, KRVector(1, 0, i), 30 + i);
        positions.SetVectorType(i, i == 1 ? KR_VECTORTYPE_SYMMETRIC_ARROW : KR_VECTORTYPE_ARROW);
    }
    static_cast<void>(positions.WriteBlock());

    KRFTovrexPositionResultBlock positionSteps(&writer, 3);
    positionSteps.SetName(KRString(L"probes"));
    KRFResultStepInfo* pStep = new KRFResultStepInfo;
    pStep->iStepNumber = 1;
    pStep->aiResultBlockIDs.AddGrow(7);
    static_cast<void>(positionSteps.AddStep(pStep));
    static_cast<void>(positionSteps.WriteBlock());
}

void WriteLines(KRFParser& writer, std::initializer_list<const wchar_t*> lines)
{
    for (const wchar_t* pszLine : lines)
        static_cast<void>(writer.WriteLine(KRString(pszLine)));
}

// One consistent model for the interface harness: eight nodes with ids, a
// face set and an element block (a hexahedron, a quad and a beam) over them,
// two states of one geometry, and per state a scalar on the nodes and one on
// the elements, a vector, a displacement, points inside the elements, a
// transformation; a set of the element block, a feature text and, in binary
// files, a property group with a texture. ASCII files add a visibility and
// an older transformations block as text.
// The bzip2 stream of uiNumZeros zero bytes, compressed piece by piece.
std::string ZeroStream(unsigned long long uiNumZeros)
{
    bz_stream strm{};
    std::string stream;
    if (BZ2_bzCompressInit(&strm, 9, 0, 30) != BZ_OK)
        return stream;
    const std::string zeros(1 << 24, '\0');
    char acOut[1 << 16];
    unsigned long long uiLeft = uiNumZeros;
    int iResult = BZ_RUN_OK;
    while (iResult == BZ_RUN_OK || iResult == BZ_FINISH_OK)
    {
        if (strm.avail_in == 0 && uiLeft > 0)
        {
            const unsigned int uiPiece = static_cast<unsigned int>(std::min<unsigned long long>(uiLeft, zeros.size()));
            strm.next_in = const_cast<char*>(zeros.data());
            strm.avail_in = uiPiece;
            uiLeft -= uiPiece;
        }
        strm.next_out = acOut;
        strm.avail_out = sizeof(acOut);
        iResult = BZ2_bzCompress(&strm, uiLeft == 0 && strm.avail_in == 0 ? BZ_FINISH : BZ_RUN);
        stream.append(acOut, sizeof(acOut) - strm.avail_out);
    }
    BZ2_bzCompressEnd(&strm);
    return iResult == BZ_STREAM_END ? stream : std::string();
}

// A compressed-section bomb: the node block of the model, its section a
// stream of well under a kilobyte that unpacks to 1.35 GB of zeros, behind a
// size word of 2^31 - 1. A reader that unpacks up to the size word takes
// gigabytes; no stream that short can unpack to that size.
void WriteBombNodes(KRFParser& writer)
{
    const std::string stream = ZeroStream(1350000000ULL);
    static_cast<void>(writer.Write(1001));
    static_cast<void>(writer.Write(1));
    static_cast<void>(writer.Write(16));
    static_cast<void>(writer.Write(static_cast<int>(stream.size()) + 4));
    static_cast<void>(writer.Write(1));
    static_cast<void>(writer.Write(8));
    static_cast<void>(writer.Write(INT_MAX));
    static_cast<void>(
        writer.Write(reinterpret_cast<const unsigned char*>(stream.data()), static_cast<int>(stream.size())));
    static_cast<void>(writer.WriteEOB());
}

void WriteModelNodes(KRFParser& writer)
{
    KRFNodeBlock nodes(&writer, 1);
    KRVectorArray aNodes;
    KRIntArray aiNodeIDs;
    for (int i = 0; i < 8; ++i)
    {
        aNodes.AddGrow(KRVector(i & 1, (i >> 1) & 1, (i >> 2) & 1));
        aiNodeIDs.AddGrow(101 + i);
    }
    nodes.SetNodes(aNodes, &aiNodeIDs);
    static_cast<void>(nodes.WriteBlock());
}

void WriteModelParts(KRFParser& writer);

void WriteModel(KRFParser& writer)
{
    WriteModelNodes(writer);
    WriteModelParts(writer);
}

void WriteModelWithBombNodes(KRFParser& writer)
{
    WriteBombNodes(writer);
    WriteModelParts(writer);
}

// The model after its node block: a face set, an element block, the
// geometry, states and results over the nodes of node block #1.
void WriteModelParts(KRFParser& writer)
{
    KRFIndexedFaceSetBlock skin(&writer, 3);
    skin.SetNodeBlockID(1);
    skin.SetName(KRString(L"skin"));
    skin.SetPartID(13);
    skin.Allocate(2, 8, true);
    const int aiBottom[4] = {0, 1, 3, 2};
    const int aiTop[4] = {4, 5, 7, 6};
    static_cast<void>(skin.AddPolygon(aiBottom, 4, 31));
    static_cast<void>(skin.AddPolygon(aiTop, 4, 32));
    static_cast<void>(skin.WriteBlock());

    KRFElementBlock solid(&writer, 6);
    solid.SetNodeBlockID(1);
    solid.SetName(KRString(L"solid"));
    solid.SetPartID(16);
    const int aiHex[8] = {0, 1, 3, 2, 4, 5, 7, 6};
    const int aiQuad[4] = {0, 1, 5, 4};
    const int aiBeam[2] = {2, 6};
    const int aiIDs[3] = {7, 8, 9};
    static_cast<void>(solid.AddElements(KRFEM_HEXAHEDRONS, aiHex, 1, aiIDs, -1, -1));
    static_cast<void>(solid.AddElements(KRFEM_QUADS, aiQuad, 1, aiIDs + 1, -1, -1));
    static_cast<void>(solid.AddElements(KRFEM_BEAMS, aiBeam, 1, aiIDs + 2, -1, -1));
    static_cast<void>(solid.WriteBlock());

    KRFTovrexGeometryBlock geometry(&writer, 1);
    geometry.SetName(KRString(L"model"));
    KRFTovrexStateInfoBlock states(&writer, 1);
    for (int iState = 1; iState <= 2; ++iState)
    {
        KRFTovrexGeometryStep* pStep = new KRFTovrexGeometryStep;
        pStep->iStepNumber = iState;
        pStep->iStateID = iState;
        pStep->iGeometryID = 1;
        pStep->aiFaceSetIDs.AddGrow(3);
        pStep->aiElementBlockIDs.AddGrow(6);
        static_cast<void>(geometry.AddStep(pStep));
        KRFTovrexStateInfo* pInfo = new KRFTovrexStateInfo;
        pInfo->m_iStateID = iState;
        pInfo->m_iStepNumber = iState;
        pInfo->m_sName = KRString(L"state");
        pInfo->m_fRefValue = 0.5f * iState;
        states.AddStateInfo(pInfo);
    }
    static_cast<void>(geometry.WriteBlock());
    static_cast<void>(states.WriteBlock());

    // Result blocks 100 + 10 * state + kind; step blocks by kind.
    KRFTovrexScalarBlock nodeScalar(&writer, 1);
    KRFTovrexScalarBlock elementScalar(&writer, 2);
    KRFTovrexVectorBlock vector(&writer, 3);
    KRFTovrexDisplacementBlock displacement(&writer, 4);
    KRFTovrexPositionResultBlock points(&writer, 5);
    KRFTovrexTransformationBlock moves(&writer, 6);
    nodeScalar.SetName(KRString(L"temperature"));
    elementScalar.SetName(KRString(L"stress"));
    elementScalar.SetResultSection(1);
    vector.SetName(KRString(L"velocity"));
    points.SetName(KRString(L"probes"));
    for (int iState = 1; iState <= 2; ++iState)
    {
        const int iBase = 100 + 10 * iState;
        KRFResultBlock onNodes(&writer, iBase + 1);
        onNodes.SetMapToBlockID(1);
        KRFResultBlock onElements(&writer, iBase + 2);
        onElements.SetMappingType(1);
        onElements.SetMapToBlockID(6);
        KRFResultBlock vectors(&writer, iBase + 3);
        vectors.SetDimension(3);
        vectors.SetMapToBlockID(1);
        KRFResultBlock moved(&writer, iBase + 4);
        moved.SetDimension(3);
        moved.SetMapToBlockID(1);
        for (int i = 0; i < 8; ++i)
        {
            static_cast<void>(onNodes.AddResult(0.25f * static_cast<float>(i * iState), -1));
            static_cast<void>(vectors.AddResult(KRVector(0.5 * i, -1.0 * iState, 1e-3 * i), -1));
            static_cast<void>(moved.AddResult(KRVector(0.01 * i * iState, 0, 0), -1));
        }
        for (int i = 0; i < 3; ++i)
            static_cast<void>(onElements.AddResult(10.0f * i + iState, 7 + i));
        for (KRFResultBlock* pBlock : {&onNodes, &onElements, &vectors, &moved})
            static_cast<void>(pBlock->WriteBlock());

        KRFPositionResultBlock inside(&writer, iBase + 5);
        inside.SetDimension(1);
        inside.SetMappingType(KRF_ITEMREFERENCE_ID);
        inside.SetMapToBlockID(6);
        inside.Allocate(2, true, true);
        for (int i = 0; i < 2; ++i)
        {
            inside.SetPosition(i, KRVector(0.5, 0.5, 0.25 * (i + 1)));
            inside.Set1DResult(i, 1.5f * (i + iState), 7 + i);
        }
        static_cast<void>(inside.WriteBlock());

        KRFTransformationResultBlock matrix(&writer, iBase + 6);
        KRMatrix4 transform(0.0);
        transform.LoadIdentity();
        transform[3][0] = 0.5 * iState;
        matrix.SetMatrix(transform);
        matrix.SetElementBlockID(6);
        static_cast<void>(matrix.WriteBlock());

        int iKind = 1;
        for (KRFResultStepBlock* pBlock :
             {static_cast<KRFResultStepBlock*>(&nodeScalar), static_cast<KRFResultStepBlock*>(&elementScalar),
              static_cast<KRFResultStepBlock*>(&vector), static_cast<KRFResultStepBlock*>(&displacement),
              static_cast<KRFResultStepBlock*>(&moves)})
        {
            KRFResultStepInfo* pStep = new KRFResultStepInfo;
            pStep->iStepNumber = iState;
            pStep->iStateID = iState;
            pStep->fTime = 0.5f * iState;
            pStep->aiResultBlockIDs.AddGrow(iBase + (pBlock == &moves ? 6 : iKind++));
            static_cast<void>(pBlock->AddStep(pStep));
        }
        KRFResultStepInfo* pStep = new KRFResultStepInfo;
        pStep->iStepNumber = iState;
        pStep->iStateID = iState;
        pStep->aiResultBlockIDs.AddGrow(iBase + 5);
        static_cast<void>(points.AddStep(pStep));
    }
    for (KRFBlock* pBlock :
         {static_cast<KRFBlock*>(&nodeScalar), static_cast<KRFBlock*>(&elementScalar), static_cast<KRFBlock*>(&vector),
          static_cast<KRFBlock*>(&displacement), static_cast<KRFBlock*>(&points), static_cast<KRFBlock*>(&moves)})
        static_cast<void>(pBlock->WriteBlock());

    KRFSetBlock set(&writer, 12);
    set.SetName(KRString(L"welds"));
    set.SetSetID(5);
    static_cast<void>(set.AddItem(0, 6));
    static_cast<void>(set.AddItem(2, 6));
    static_cast<void>(set.WriteBlock());

    if (writer.IsAsciiFile())
    {
        WriteLines(writer, {L"*TOVREXVISIBILITY 8", L"%STEP 1", L"7, 9", L"%STEP 2", L"8", L"*TRANSFORMATIONS 9",
                            L"%WITH_ID", L"%STEP 1", L"6", L"1 0 0", L"0 1 0", L"0 0 1", L"0.5 0 0"});
        return;
    }
    WriteTextureAndProperties(writer);
}

// The model with precomputed features over its blocks: cutting planes and
// iso surfaces on the face set with the node values, a cut surface and a
// particle trace.
void WriteModelWithFeatureTexts(KRFParser& writer, std::initializer_list<const wchar_t*> texts)
{
    WriteModel(writer);
    int iBlockID = 20;
    for (const wchar_t* pszText : texts)
    {
        KRFInternalStringBlock text(&writer, iBlockID++);
        text.SetString(KRString(pszText));
        static_cast<void>(text.WriteBlock());
    }
}

void WriteModelWithFeatures(KRFParser& writer)
{
    WriteModelWithFeatureTexts(writer, {L"%CUTPLANE 1 2\n1 1 3,111,-1,113\n2 1 3,121,-1,123\n",
                                        L"%ISOSURFACE 2 1\n1 1 3,111,-1,113\n", L"%CUTSURFACE 3 1\n1 1 -1,111,-1,113\n",
                                        L"%PARTICLETRACE 4 1\n1 113,111,-1,0\n"});
}

// A block of a kind without a class: its header record (own size, data size,
// one more field), a data section of the given words and the end marker.
void WriteOpaqueBinaryBlock(KRFParser& writer, int iTypeID, int iBlockID, int iNumWords)
{
    static_cast<void>(writer.Write(iTypeID));
    static_cast<void>(writer.Write(iBlockID));
    writer.StartWriteDataBlock(4 * iNumWords);
    for (int i = 0; i < iNumWords; ++i)
        static_cast<void>(writer.Write(i * 3 - 1));
    int iDataSize = 0;
    static_cast<void>(writer.FinishWriteDataBlock(&iDataSize));
    static_cast<void>(writer.Write(12));
    static_cast<void>(writer.Write(iDataSize));
    static_cast<void>(writer.Write(iNumWords));
    static_cast<void>(writer.WriteDataBlock());
    static_cast<void>(writer.WriteEOB());
}

// Binary visibility and older transformations blocks (neither writes
// itself): a header record of own size, data size, name, one flag and the
// step count, then per step its number, name, time and lists.
void WriteBinaryStepLists(KRFParser& writer)
{
    static_cast<void>(writer.Write(1012));
    static_cast<void>(writer.Write(8));
    static_cast<void>(writer.Write(96));
    static_cast<void>(writer.Write(2 * 92 + 3 * 4));
    static_cast<void>(writer.WriteC80(KRString(L"shown")));
    static_cast<void>(writer.Write(1));
    static_cast<void>(writer.Write(2));
    for (int iStep = 1; iStep <= 2; ++iStep)
    {
        static_cast<void>(writer.Write(iStep));
        static_cast<void>(writer.WriteC80(KRString(L"step")));
        static_cast<void>(writer.Write(0.5f * iStep));
        static_cast<void>(writer.Write(iStep == 1 ? 2 : 1));
        for (int iID = 0; iID < (iStep == 1 ? 2 : 1); ++iID)
            static_cast<void>(writer.Write(7 + iID + iStep));
    }
    static_cast<void>(writer.WriteEOB());

    static_cast<void>(writer.Write(1013));
    static_cast<void>(writer.Write(9));
    static_cast<void>(writer.Write(96));
    static_cast<void>(writer.Write(96 + 2 * 52));
    static_cast<void>(writer.WriteC80(KRString(L"moves")));
    static_cast<void>(writer.Write(1));
    static_cast<void>(writer.Write(1));
    static_cast<void>(writer.Write(1));
    static_cast<void>(writer.WriteC80(KRString(L"step")));
    static_cast<void>(writer.Write(0.5f));
    static_cast<void>(writer.Write(1));
    static_cast<void>(writer.Write(1));
    for (int iBlockID : {6, 3})
    {
        static_cast<void>(writer.Write(iBlockID));
        for (int k = 0; k < 12; ++k)
            static_cast<void>(writer.Write(k % 4 == 0 ? 1.0f : 0.25f * k));
    }
    static_cast<void>(writer.WriteEOB());
}

// Writes Brisk files: the Brisk file header, blocks closed by the Brisk
// marker.
class BriskSeedWriter : public KRFBriskParser
{
public:
    explicit BriskSeedWriter(KRString sInputFile) : KRFBriskParser(sInputFile) {}
    bool WriteFileHeader() override
    {
        for (int iWord : {231272, -160871, -251271, -7897451, 8871211, 0})
            static_cast<void>(Write(iWord));
        return IsCompressedFile() ? Write(2) && WriteFileInfo() : Write(1);
    }
};

// A block of the Brisk variant: its header record words and records whose
// memory layout is their file layout.
template <class... Records>
void WriteBriskBlock(KRFParser& writer, int iTypeID, int iBlockID, std::initializer_list<int> headerWords,
                     const Records&... records)
{
    static_cast<void>(writer.Write(iTypeID));
    static_cast<void>(writer.Write(iBlockID));
    static_cast<void>(writer.Write(8 + 4 * static_cast<int>(headerWords.size())));
    static_cast<void>(writer.Write(static_cast<int>((0 + ... + sizeof(Records)))));
    for (int iWord : headerWords)
        static_cast<void>(writer.Write(iWord));
    (static_cast<void>(
         writer.Write(reinterpret_cast<const unsigned char*>(&records), static_cast<int>(sizeof(Records)))),
     ...);
    static_cast<void>(writer.WriteEOB());
}

// Settings with every record kind, items of every kind, two parts and the
// bounding-box text of the model extent.
void WriteBriskBlocks(KRFParser& writer)
{
    WriteNodes(writer, 1, 3, false);
    KRFInternalStringBlock box(&writer, 20004);
    box.SetString(KRString(L"boundingbox;0;0;0;2;5;3"));
    static_cast<void>(box.WriteBlock());
    KRFTovrexSettings tovrex;
    tovrex.iBackgroundType = 3;
    tovrex.iFramesPerSecond = 25;
    tovrex.aiClippingCutPlanes[0] = 1;
    KRFSetRecordText(tovrex.szLogoImage, KRString(L"logo.png"));
    KRFScalarSettings scalar;
    KRFVectorSettings vector;
    KRFPlotSettings plot;
    WriteBriskBlock(writer, 1018, 1, {1, 1, 1, 1}, tovrex, scalar, vector, plot);
    KRFItemCutplane plane;
    plane.iGridSizeI = plane.iGridSizeJ = 4;
    KRFItemIsoSurface iso;
    KRFItemParticeTrace trace;
    trace.iNumSeedsX = 2;
    trace.iNumSeedsY = 1;
    trace.iNumSeedsZ = 3;
    KRFItemTrace item;
    KRFItemNodePlot nodePlot;
    WriteBriskBlock(writer, 1019, 1, {2, 1, 1, 1, 1}, plane, plane, iso, trace, item, nodePlot);
    KRFPartAttributes part;
    part.fOpacity = 0.5f;
    WriteBriskBlock(writer, 1017, 0, {2}, part, part);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The same file written on a machine of the other byte order: every word
// reversed. Holds for files of words only (no compressed stream, no text).
void WriteSwapped(const std::string& from, const std::string& to)
{
    std::string bytes = ReadAll(from);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
    {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
    std::ofstream(to, std::ios::binary) << bytes;
}

// A seed file written by a writer of the given class (the plain parser or
// the Brisk one).
template <class Writer = KRFParser, class Write>
void WriteSeed(const std::string& path, bool bBinary, bool bCompressed, Write fWrite)
{
    Writer writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    if (!writer.CreateOutputFile(bBinary, bCompressed))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return;
    }
    fWrite(writer);
    static_cast<void>(writer.CloseOutputFile());
}

void WriteASCIISeeds(const std::string& dir)
{
    WriteSeed(dir + "/ascii-blocks.krf", false, false, [](KRFParser& writer) {
        WriteNodes(writer, 1, 3, true);
        WriteNodes(writer, 2, 2, false);
        WriteLines(writer, {L"*MATERIALS 1", L"%DIFFUSE 0.5 0.25 1", L"%ALPHA 0.5", L"*DESCRIPTION 4", L"%BEGIN",
                            L"a mesh for the fuzzer", L"%END", L"*SETTINGS 9", L"anything"});
        WriteResults(writer, 5);
        // Kinds that are read but not written.
        WriteLines(writer,
                   {L"*TOVREXVISIBILITY 3", L"%DEFAULTINVISIBLE", L"%STEP 1", L"11, 12", L"%STEP 3", L"21-22",
                    L"*TRANSFORMATIONS 4", L"%WITH_ID", L"%STEP 1", L"6", L"1 0 0", L"0 1 0", L"0 0 1", L"0.5 0 0"});
    });
    WriteSeed(dir + "/ascii-geometry.krf", false, false, [](KRFParser& writer) {
        WriteNodes(writer, 1, 3, true);
        WriteFaceSet(writer, 3, 5, true, true);
        WriteFaceSet(writer, 4, 3, false, false);
        WriteElements(writer, 6, true, true);
        WriteElements(writer, 7, false, false);
        WriteGeometry(writer);
        WriteLines(writer, {L"*COLORS 2", L"%WITH_ID", L"1 255 128 0", L"2 0 0 255", L"*COLORS 3", L"%FLOAT_COLORS",
                            L"0.5 1 0"});
    });
    WriteSeed(dir + "/ascii-presentation.krf", false, false, [](KRFParser& writer) {
        WritePresentationBlocks(writer, 6);
        WriteLines(writer, {L"*VIEWPOINTS 3",  L"%STEP 1",   L"%STEPNAME \"front\"",
                            L"%STEPTIME 0.5",  L"1 2 3",     L"0 0 0",
                            L"0 0 1",          L"%STEP 2",   L"4 5 6",
                            L"0 0 0",          L"0 1 0",     L"*TOVREXCOMMANDS 4",
                            L"%NAME \"cmds\"", L"%STARTUP",  L"zoom 2",
                            L"%STEP 2",        L"rotate 90", L"*USER 5",
                            L"%ANY",           L"data"});
    });
    WriteSeed(dir + "/ascii-model.krf", false, false, WriteModel);
    WriteSeed(dir + "/ascii-options-between.krf", false, false, [](KRFParser& writer) {
        WriteLines(writer, {L"*NODES 3", L"%WITH_ID", L"10 1 2 3", L"# comment", L"%WITH_ID", L"20 4 5 6"});
    });
}

void WriteBinarySeeds(const std::string& dir)
{
    auto fBlocks = [](KRFParser& writer) {
        WriteNodes(writer, 1, 3, true);
        WriteNodes(writer, 2, 2, false);
        WriteOpaqueBinaryBlock(writer, 1014, 5, 3);
        WriteResults(writer, 5);
        WriteOpaqueBinaryBlock(writer, 1018, 9, 1);
        WriteFaceSet(writer, 3, 5, true, false);
        WriteFaceSet(writer, 4, 3, false, false);
        WriteElements(writer, 6, true, false);
        WriteElements(writer, 7, false, true);
        WriteGeometry(writer);
    };
    WriteSeed(dir + "/binary.krf", true, false, fBlocks);
    WriteSeed(dir + "/binary-model.krf", true, false, [](KRFParser& writer) {
        WriteModel(writer);
        WriteBinaryStepLists(writer);
    });
    auto fPresentation = [](KRFParser& writer) {
        WritePresentationBlocks(writer, 6);
        WriteViewpoints(writer);
        WriteOpaqueBinaryBlock(writer, 1021, 5, 2);
    };
    WriteSeed(dir + "/binary-presentation.krf", true, false, fPresentation);
    WriteSeed(dir + "/binary-presentation-compressed.krf", true, true, [](KRFParser& writer) {
        WritePresentationBlocks(writer, 600);
        WriteViewpoints(writer);
    });
    WriteSwapped(dir + "/binary.krf", dir + "/binary-other-order.krf");
    // Small sections of a compressed file are stored as they are, so it is
    // still made of words and swaps like the uncompressed one.
    WriteSeed(dir + "/binary-compressed-stored.krf", true, true, fBlocks);
    WriteSwapped(dir + "/binary-compressed-stored.krf", dir + "/binary-compressed-stored-other-order.krf");
    // 400 nodes make a section large enough to be compressed.
    WriteSeed(dir + "/binary-compressed.krf", true, true, [](KRFParser& writer) {
        WriteNodes(writer, 1, 400, true);
        WriteNodes(writer, 2, 1, false);
        WriteFaceSet(writer, 3, 400, true, true);
        // Elements enough for a compressed section.
        KRFElementBlock block(&writer, 6);
        block.SetNodeBlockID(1);
        for (int i = 0; i < 300; ++i)
        {
            const int aiRefs[8] = {i % 400,       (i + 1) % 400, (i + 2) % 400, (i + 3) % 400,
                                   (i + 4) % 400, (i + 5) % 400, (i + 6) % 400, (i + 7) % 400};
            static_cast<void>(block.AddElements(KRFEM_HEXAHEDRONS, aiRefs, 1, &i, -1, -1));
        }
        static_cast<void>(block.WriteBlock());
        WriteResults(writer, 400);
    });
    // Brisk files; texts make the swapped copy differ in them only.
    WriteSeed<BriskSeedWriter>(dir + "/brisk.krf", true, false, WriteBriskBlocks);
    WriteSwapped(dir + "/brisk.krf", dir + "/brisk-other-order.krf");
    WriteSeed<BriskSeedWriter>(dir + "/brisk-compressed.krf", true, true, WriteBriskBlocks);
}

// The model's nodes, its element block without element ids in the
// geometry, and a set that gives element ids: the set loader once reached
// the block's id count assertion.
void WriteSetOfIDsOverElementsWithoutIDs(KRFParser& writer)
{
    WriteModelNodes(writer);
    KRFElementBlock solid(&writer, 6);
    solid.SetNodeBlockID(1);
    const int aiHex[8] = {0, 1, 3, 2, 4, 5, 7, 6};
    static_cast<void>(solid.AddElements(KRFEM_HEXAHEDRONS, aiHex, 1, nullptr, -1, -1));
    static_cast<void>(solid.WriteBlock());
    KRFTovrexGeometryBlock geometry(&writer, 1);
    KRFTovrexGeometryStep* pStep = new KRFTovrexGeometryStep;
    pStep->iStepNumber = 1;
    pStep->aiElementBlockIDs.AddGrow(6);
    static_cast<void>(geometry.AddStep(pStep));
    static_cast<void>(geometry.WriteBlock());
    KRFSetBlock set(&writer, 12);
    set.SetName(KRString(L"ids"));
    set.SetSetID(5);
    set.SetItemsSpecifiedAsIDs(true);
    static_cast<void>(set.AddItem(7, 6));
    static_cast<void>(set.WriteBlock());
}

void WriteHostileSeeds(const std::string& text, const std::string& binary, const std::string& model)
{
    for (const krfhostile::HostileFile& file : krfhostile::HostileFiles())
    {
        std::ofstream((file.bText ? text : binary) + "/hostile-" + file.pszName + ".krf", std::ios::binary)
            << file.bytes;
        if (file.bInterfaceSeed)
            std::ofstream(model + "/hostile-" + file.pszName + ".krf", std::ios::binary) << file.bytes;
    }
    WriteSeed(model + "/hostile-set-ids-without-element-ids.krf", true, false, WriteSetOfIDsOverElementsWithoutIDs);
    // Feature texts whose values once reached assertions: a cut surface's
    // count of items other than one, a trace without a position block.
    WriteSeed(model + "/hostile-cutsurface-count.krf", true, false, [](KRFParser& writer) {
        WriteModelWithFeatureTexts(writer, {L"%CUTSURFACE 3 1\n1 2 -1,111,-1,113\n"});
    });
    WriteSeed(model + "/hostile-trace-position-id.krf", true, false, [](KRFParser& writer) {
        WriteModelWithFeatureTexts(writer, {L"%PARTICLETRACE 4 1\n1 -1,111,-1,0\n"});
    });
    // A scalar step that lists one *RESULTS block of a million values
    // (zeros, compressed) a thousand times: it was read at every listing.
    WriteSeed(model + "/hostile-scalar-one-block-listed.krf", true, true, [](KRFParser& writer) {
        WriteModel(writer);
        KRFResultBlock values(&writer, 900);
        values.SetMapToBlockID(1);
        const std::vector<float> afZeros(1u << 20, 0.0f);
        static_cast<void>(values.SetResults(afZeros.data(), static_cast<int>(afZeros.size()), nullptr));
        static_cast<void>(values.WriteBlock());
        KRFTovrexScalarBlock scalar(&writer, 9);
        scalar.SetName(KRString(L"listed again"));
        KRFResultStepInfo* pStep = new KRFResultStepInfo;
        pStep->iStepNumber = 1;
        pStep->iStateID = 1;
        for (int i = 0; i < 1000; ++i)
            pStep->aiResultBlockIDs.AddGrow(900);
        static_cast<void>(scalar.AddStep(pStep));
        scalar.SetResultID(9);
        static_cast<void>(scalar.WriteBlock());
    });
    // Part attributes whose texture name is a number.
    WriteSeed(model + "/hostile-texture-not-text.krf", true, false, [](KRFParser& writer) {
        WriteModel(writer);
        KRFPropertiesBlock group(&writer, 30);
        KRLegacyPropertyGroupAPI& attributes = *group.GetProperties();
        attributes.SetClassType(KR_CT_PART_ATTRIBUTES);
        for (int i = 0; i < attributes.GetNumContextItems(); ++i)
            attributes.SetContext(i, i == 1 ? 6 : 1);
        static_cast<void>(attributes.AddInt(KR_PS_PA_TX_TEXTURE_IMAGE_NAME, 5, false));
        static_cast<void>(group.WriteBlock());
    });
}

void WriteModelSeeds(const std::string& dir)
{
    WriteSeed(dir + "/model-ascii.krf", false, false, WriteModel);
    WriteSeed(dir + "/model-binary.krf", true, false, WriteModel);
    WriteSeed(dir + "/model-compressed.krf", true, true, WriteModel);
    WriteSeed(dir + "/model-features.krf", true, false, WriteModelWithFeatures);
    WriteSeed(dir + "/model-section-bomb.krf", true, true, WriteModelWithBombNodes);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: KRFSeedWriter <corpus folder>\n");
        return 2;
    }
    const std::string text = std::string(argv[1]) + "/KRFParseFileTextFuzz";
    const std::string binary = std::string(argv[1]) + "/KRFParseFileBinaryFuzz";
    mkdir(text.c_str(), 0755);
    mkdir(binary.c_str(), 0755);
    WriteASCIISeeds(text);
    WriteBinarySeeds(binary);
    const std::string model = std::string(argv[1]) + "/KRFInterfaceFuzz";
    mkdir(model.c_str(), 0755);
    WriteModelSeeds(model);
    WriteHostileSeeds(text, binary, model);
    return 0;
}
