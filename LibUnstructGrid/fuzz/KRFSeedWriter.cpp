// Writes the seed corpora of the parse-file fuzz harnesses with the format's
// own writer: KRFSeedWriter <corpus folder> fills <folder>/KRFParseFileTextFuzz
// and <folder>/KRFParseFileBinaryFuzz. Small files of every block this reader
// takes (nodes with and without ids, face sets, the geometry, colours,
// materials, descriptions, results, states, step, transformation and
// position results) and of kinds it only passes over (viewpoints, settings),
// ASCII and binary, compressed or not, in this machine's byte order and, by
// swapping every word, in the other.

#include "KROIntArray.h"
#include "KROKRFIndexedFaceSetBlock.h"
#include "KROKRFNodeBlock.h"
#include "KROKRFParser.h"
#include "KROKRFPositionResultBlock.h"
#include "KROKRFResultBlock.h"
#include "KROKRFTovrexDisplacementBlock.h"
#include "KROKRFTovrexPositionResultBlock.h"
#include "KROKRFTovrexScalarBlock.h"
#include "KROKRFTovrexStateInfoBlock.h"
#include "KROKRFTransformationResultBlock.h"
#include "KROMatrix4.h"
#include "KROKRFTovrexGeometryBlock.h"
#include "KROVectorArray.h"

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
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
    block.WriteBlock();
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
        block.AddPolygon(aiRefs, 1 + i % 4, bWithIDs ? 500 + i : -1);
    }
    block.WriteBlock();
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
        block.AddStep(pStep);
    }
    block.WriteBlock();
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
            values.AddResult(0.25f * static_cast<float>(i * iState), 1000 - i);
            vectors.AddResult(KRVector(0.5 * i, -1.0 * iState, 1e-3 * i), -1);
        }
        values.WriteBlock();
        vectors.WriteBlock();
        for (KRFResultStepBlock* pBlock : {static_cast<KRFResultStepBlock*>(&scalar),
                                           static_cast<KRFResultStepBlock*>(&displacement)})
        {
            KRFResultStepInfo* pStep = new KRFResultStepInfo;
            pStep->iStepNumber = 2 * iState - 1;
            pStep->iStateID = 10 + iState;
            pStep->fTime = 0.5f * iState;
            pStep->aiResultBlockIDs.AddGrow((pBlock == &scalar ? 10 : 20) + iState);
            pBlock->AddStep(pStep);
        }
    }
    states.WriteBlock();
    scalar.WriteBlock();
    displacement.WriteBlock();

    KRFTransformationResultBlock transformation(&writer, 5);
    KRMatrix4 matrix(0.0);
    matrix.LoadIdentity();
    matrix[3][0] = 2.5;
    transformation.SetMatrix(matrix);
    transformation.SetElementBlockID(6);
    transformation.WriteBlock();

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
    positions.WriteBlock();

    KRFTovrexPositionResultBlock positionSteps(&writer, 3);
    positionSteps.SetName(KRString(L"probes"));
    KRFResultStepInfo* pStep = new KRFResultStepInfo;
    pStep->iStepNumber = 1;
    pStep->aiResultBlockIDs.AddGrow(7);
    positionSteps.AddStep(pStep);
    positionSteps.WriteBlock();
}

// A block of a kind without a class: its header record (own size, data size,
// one more field), a data section of the given words and the end marker.
void WriteOpaqueBinaryBlock(KRFParser& writer, int iTypeID, int iBlockID, int iNumWords)
{
    writer.Write(iTypeID);
    writer.Write(iBlockID);
    writer.StartWriteDataBlock(4 * iNumWords);
    for (int i = 0; i < iNumWords; ++i)
        writer.Write(i * 3 - 1);
    int iDataSize = 0;
    writer.FinishWriteDataBlock(&iDataSize);
    writer.Write(12);
    writer.Write(iDataSize);
    writer.Write(iNumWords);
    writer.WriteDataBlock();
    writer.WriteEOB();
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

template <class Write>
void WriteSeed(const std::string& path, bool bBinary, bool bCompressed, Write fWrite)
{
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    if (!writer.CreateOutputFile(bBinary, bCompressed))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return;
    }
    fWrite(writer);
    writer.CloseOutputFile();
}

void WriteLines(KRFParser& writer, std::initializer_list<const wchar_t*> lines)
{
    for (const wchar_t* pszLine : lines)
        writer.WriteLine(KRString(pszLine));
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
        WriteLines(writer, {L"*TOVREXVISIBILITY 3", L"%DEFAULTINVISIBLE", L"%STEP 1", L"11, 12", L"%STEP 3", L"21-22",
                            L"*TRANSFORMATIONS 4", L"%WITH_ID", L"%STEP 1", L"6", L"1 0 0", L"0 1 0", L"0 0 1",
                            L"0.5 0 0"});
    });
    WriteSeed(dir + "/ascii-geometry.krf", false, false, [](KRFParser& writer) {
        WriteNodes(writer, 1, 3, true);
        WriteFaceSet(writer, 3, 5, true, true);
        WriteFaceSet(writer, 4, 3, false, false);
        WriteGeometry(writer);
        WriteLines(writer, {L"*COLORS 2", L"%WITH_ID", L"1 255 128 0", L"2 0 0 255", L"*COLORS 3",
                            L"%FLOAT_COLORS", L"0.5 1 0"});
    });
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
        WriteGeometry(writer);
    };
    WriteSeed(dir + "/binary.krf", true, false, fBlocks);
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
        WriteResults(writer, 400);
    });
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
    return 0;
}
