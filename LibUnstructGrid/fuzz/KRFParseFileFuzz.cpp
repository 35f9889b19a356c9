// Fuzz harness of the native-format parse passes and blocks, as a reader
// opens a file: the input goes to a temporary file, which is recognised
// (IsKRFFile) and parsed (ParseFile) by the Brisk parser, which reads plain
// files too; then every block filed, also those of a failed parse, is
// verified, read, asked for its size and info, written out again when it
// reads, freed and read once more. Face sets are turned into face sets of the
// engine, element blocks into element sets with their id lookups,
// viewpoints, plot tables and series and cross sections are asked for their
// contents, and the lookups of the geometry block, the step result blocks,
// result values and states run over a few indices and ids. The placeholders
// of the Brisk settings, items and part-attribute blocks are taken over by
// their typed blocks (Clone) and read; at last the Brisk data interface opens
// the file and converts those blocks into legacy property groups, with a
// small directory to convert against.
//
// Built twice: KRFParseFileTextFuzz keeps the input a text file (bytes that
// would make it binary become line ends), so mutations explore the ASCII
// blocks; KRFParseFileBinaryFuzz takes the input as it is, with seeds of
// binary files in both byte orders. The last input byte chooses between fast
// and checking first passes.
//
// Assertions continue, as in a host that does not stop on them: the code
// after every assertion that file data can reach must stay memory-safe, which
// the sanitizers check. With KRF_FUZZ_THROW_ON_ASSERT set in the environment
// they throw instead, which shows the inputs that reach one.
//
// The harness drops the results of the calls it drives (cast to void): on
// hostile input any of them may fail, and what is looked for is a crash, a
// leak or a failed assertion, not an answer.

#include "KRFFuzzFiles.h"

#include "Foundation/KROColor.h"
#include "DataModel/KRODataFEMElements.h"
#include "KRFInterface/KRODataKRFBriskInterface.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KROImageCollection.h"
#include "KRFBlocks/KROKRF2DPlotDataBlock.h"
#include "KRFBlocks/KROKRF2DPlotSeriesBlock.h"
#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFBriskParser.h"
#include "KRFBlocks/KROKRFCrossections.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFItemsBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFPartAttributesBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRF/KROKRFSettingsBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "KRFBlocks/KROKRFTovrexVisibilityBlock.h"
#include "KRF/KROKRFUnknownBlock.h"
#include "KRFBlocks/KROKRFViewpointBlock.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes a block that was read into the output file of the input's encoding,
// the way a converter would; one output file takes every block of an input,
// so that an input costs one file creation, not one per block.
void WriteBack(KRFBlock* pBlock, KRFParser& reader, KRFParser* pWriter)
{
    if (!pWriter)
        return;
    pBlock->SetParser(pWriter);
    static_cast<void>(pBlock->WriteBlock());
    pBlock->SetParser(&reader);
}

// The output file for the blocks of one input, or null when it cannot be
// made.
std::unique_ptr<KRFParser> CreateWriter(KRFParser& reader, const std::string& outputPath)
{
    std::unique_ptr<KRFParser> pWriter(new KRFParser{KRString(outputPath.c_str())});
    pWriter->SetOutputFile(KRString(outputPath.c_str()));
    if (!pWriter->CreateOutputFile(!reader.IsAsciiFile(), reader.IsCompressedFile()))
        return nullptr;
    return pWriter;
}

void Exercise(KRFBlock* pBlock, KRFParser& parser, KRFParser* pWriter)
{
    static_cast<void>(pBlock->VerifyBlock());
    pBlock->GetBlockInfo();
    if (!pBlock->ReadBlock())
        return;
    pBlock->GetSize();
    if (KRFNodeBlock* pNodes = dynamic_cast<KRFNodeBlock*>(pBlock))
    {
        const KRIntArray* paiIDs = static_cast<const KRFNodeBlock*>(pNodes)->GetIDs();
        for (int iID : {0, 1, 7, 1000000})
            pNodes->GetNodeIndex(iID);
        if (paiIDs->GetNumItems() > 0)
            pNodes->GetNodeIndex(paiIDs->Get(paiIDs->GetNumItems() / 2) & 0x7fffffff);
    }
    if (KRFIndexedFaceSetBlock* pFaceSet = dynamic_cast<KRFIndexedFaceSetBlock*>(pBlock))
    {
        const zvl::ref<KRIFS> pIFS(pFaceSet->GetIFS());
    }
    if (KRFElementBlock* pElements = dynamic_cast<KRFElementBlock*>(pBlock))
    {
        const zvl::ref<KRDataFEMElements> pSet(pElements->GetFEMElements());
        const int iNumElements = pElements->GetNumElements();
        for (int iIndex : {-1, 0, iNumElements / 2, iNumElements - 1, iNumElements})
            pElements->GetElementIndex(pElements->GetElementID(iIndex));
        KRIntArray aiIDs;
        if (pElements->AllElementsHaveIDs())
            pElements->GetCombinedElementIDArray(&aiIDs);
        for (int g = -1; g <= pElements->GetNumElementGroups() && g < 4; ++g)
            pElements->GetNumElements(g);
    }
    if (KRFTovrexGeometryBlock* pGeometry = dynamic_cast<KRFTovrexGeometryBlock*>(pBlock))
    {
        KRIntArray aiIDs;
        pGeometry->GetGeometryIDs(&aiIDs);
        pGeometry->GetStepNumbers(&aiIDs);
        int iMaxStep = -1;
        const int iMaxParts = pGeometry->GetMaxNumberOfParts(&iMaxStep);
        for (int iState : {-1, 0, 1, 2, 9, 100000})
        {
            pGeometry->GetGeometryIndex(iState);
            pGeometry->GetStepByStepNumber(iState);
            pGeometry->GetStepInsertionIndex(iState);
            for (int iPart = -1; iPart <= iMaxParts && iPart < 8; ++iPart)
            {
                pGeometry->GetIndexedFaceSetID(iState, iPart);
                pGeometry->GetElementBlockID(iState, iPart);
                pGeometry->GetNodeBlockID(iState, iPart);
                pGeometry->GetPartName(iPart, iState);
                pGeometry->GetPartID(iPart, iState);
                KRRGBColor color;
                static_cast<void>(pGeometry->GetPartColor(&color, iPart, iState));
            }
        }
        pGeometry->GetElementBlockGeometryID(1);
    }
    if (KRFViewpointBlock* pViewpoints = dynamic_cast<KRFViewpointBlock*>(pBlock))
    {
        KRVector aVectors[3];
        for (int iStep : {-1, 0, 1, pViewpoints->GetSize() - 1})
            static_cast<void>(pViewpoints->GetViewpoint(iStep, &aVectors[0], &aVectors[1], &aVectors[2]));
    }
    if (KRF2DPlotDataBlock* pTable = dynamic_cast<KRF2DPlotDataBlock*>(pBlock))
        pTable->GetNumRows();
    if (KRF2DPlotSeriesBlock* pSeries = dynamic_cast<KRF2DPlotSeriesBlock*>(pBlock))
    {
        for (int iSeries = 0; iSeries < pSeries->GetSize() && iSeries < 4; ++iSeries)
            pSeries->GetSeriesColor(iSeries);
    }
    if (KRFCrossections* pSections = dynamic_cast<KRFCrossections*>(pBlock))
    {
        for (int iSection = 0; iSection < pSections->GetSize() && iSection < 4; ++iSection)
            pSections->GetParameters(iSection);
    }
    // Block infos of read blocks list their contents.
    pBlock->GetBlockInfo();
    if (KRFResultStepBlock* pSteps = dynamic_cast<KRFResultStepBlock*>(pBlock))
    {
        for (int iStep : {-1, 0, 1, 4, 9, 100000})
        {
            pSteps->GetResultIndex(iStep);
            pSteps->GetResultBlockID(iStep, 0);
            pSteps->GetResultBlockID(iStep, pSteps->GetNumResultBlocks(iStep) & 0xffff);
        }
        if (KRFTovrexScalarBlock* pScalar = dynamic_cast<KRFTovrexScalarBlock*>(pBlock))
            static_cast<void>(pScalar->IsMappingPresent(0, -1));
    }
    KRFTovrexVisibilityBlock* pVisibility = dynamic_cast<KRFTovrexVisibilityBlock*>(pBlock);
    KRFTovrexPositionResultBlock* pPositionSteps = dynamic_cast<KRFTovrexPositionResultBlock*>(pBlock);
    for (int iStep : {-1, 0, 1, 4, 9, 100000})
    {
        if (pVisibility)
            pVisibility->GetResultBlockID(iStep, pVisibility->GetNumResultBlocks(iStep) & 0xffff);
        if (pPositionSteps)
            pPositionSteps->GetResultBlockID(iStep, pPositionSteps->GetNumResultBlocks(iStep) & 0xffff);
    }
    if (KRFResultBlock* pResults = dynamic_cast<KRFResultBlock*>(pBlock))
    {
        const KRIntArray* paiIDs = pResults->GetIDs();
        if (paiIDs && paiIDs->GetNumItems() > 0)
            pResults->GetIndex(paiIDs->Get(0) & 0x7fffffff);
        pResults->Get1DValues();
        pResults->Get3DValues();
    }
    if (KRFTovrexStateInfoBlock* pStates = dynamic_cast<KRFTovrexStateInfoBlock*>(pBlock))
    {
        pStates->GetStateInfoByID(1);
        pStates->GetStateInfoByStepNumber(1);
        pStates->GetLastStepNumber();
    }
    WriteBack(pBlock, parser, pWriter);
    pBlock->FreeBlock();
    static_cast<void>(pBlock->ReadBlock());
    pBlock->FreeBlock();
}

// The typed Brisk block of a placeholder: taken over, read, asked for its
// records, freed and read again.
void ExerciseBriskBlock(KRFBlock& block, const KRFBlock& placeholder)
{
    if (!block.Clone(&placeholder))
        return;
    block.GetSize();
    if (!block.ReadBlock())
        return;
    if (KRFSettingsBlock* pSettings = dynamic_cast<KRFSettingsBlock*>(&block))
    {
        pSettings->GetTovrexSettings();
        pSettings->GetScalarSettings(0);
        pSettings->GetVectorSettings(pSettings->GetNumVectorSettings() - 1);
        pSettings->GetPlotSettings();
    }
    if (KRFItemsBlock* pItems = dynamic_cast<KRFItemsBlock*>(&block))
    {
        pItems->GetCutPlane(pItems->GetNumCutplanes() - 1);
        pItems->GetIsoSurface(0);
        pItems->GetParticleTrace(pItems->GetNumParticleTraces() - 1);
        pItems->GetTrace(0);
        pItems->GetNodePlot(0);
    }
    block.FreeBlock();
    static_cast<void>(block.ReadBlock());
}

void ExercisePlaceholder(KRFBlock* pBlock, KRFParser& parser)
{
    const KRFUnknownBlock* pPlaceholder = dynamic_cast<const KRFUnknownBlock*>(pBlock);
    if (!pPlaceholder)
        return;
    switch (pPlaceholder->GetOrigType())
    {
    case KRF_SETTINGS:
    {
        KRFSettingsBlock block(&parser, pBlock->GetID());
        ExerciseBriskBlock(block, *pBlock);
        break;
    }
    case KRF_ITEMS:
    {
        KRFItemsBlock block(&parser, pBlock->GetID());
        ExerciseBriskBlock(block, *pBlock);
        break;
    }
    case KRF_PARTATTRIBUTES:
    {
        KRFPartAttributesBlock block(&parser, pBlock->GetID());
        ExerciseBriskBlock(block, *pBlock);
        break;
    }
    default:
        break;
    }
}

// The Brisk interface with a directory of one state and one result of each
// kind, so the settings conversion runs to its end.
class FuzzBriskInterface : public KRDataKRFBriskInterface
{
public:
    bool GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress*, KRError*) override
    {
        KRDataStateInfo* pState = new KRDataStateInfo;
        pState->SetID(1);
        pMetaData->GetStates().Add(pState);
        for (KRDataResultInfoINPArray* pList : {&pMetaData->GetScalars(), &pMetaData->GetDisplacements()})
        {
            KRDataResultInfo* pInfo = new KRDataResultInfo;
            pInfo->SetID(1);
            pInfo->SetLoadDefault(true);
            pList->Add(pInfo);
        }
        return true;
    }
};

void ConvertBriskSettings(const KRString& sPath)
{
    FuzzBriskInterface interface;
    KRStringArray asFiles;
    asFiles.AddGrow(sPath);
    if (!interface.Open(asFiles, nullptr, nullptr))
        return;
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    const zvl::ref<KRImageCollection> pImages(new KRImageCollection);
    static_cast<void>(interface.GetLegacyProperties(pViewCase.p(), pImages.p()));
    KRDataResultInfoINPArray aInfos;
    KRDataResultInfo* pInfo = new KRDataResultInfo;
    pInfo->SetID(1);
    aInfos.Add(pInfo);
    static_cast<void>(interface.GetDisplacementInfo(&aInfos));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    static const bool s_bSetup = krffuzz::Setup();
    static const std::string s_inputPath = krffuzz::TempPath("krf-parse-fuzz") + ".krf";
    static const std::string s_outputPath = krffuzz::TempPath("krf-parse-fuzz") + "-out.krf";
    (void)s_bSetup;

    std::vector<uint8_t> bytes(pData, pData + uiSize);
#ifdef KRF_FUZZ_TEXT
    krffuzz::MakeText(bytes);
#endif
    if (!krffuzz::WriteFile(s_inputPath, bytes))
        return 0;

    const KRString sPath(s_inputPath.c_str());
    KRFBriskParser parser(sPath);
    bool bBrisk = true;
    static_cast<void>(parser.IsKRFFile(sPath, &bBrisk));
    parser.SetFastParsing(uiSize == 0 || (pData[uiSize - 1] & 1) == 0);
    static_cast<void>(parser.ParseFile(nullptr));
    std::unique_ptr<KRFParser> pWriter = CreateWriter(parser, s_outputPath);
    for (int i = 0; i < parser.GetNumBlocks(); ++i)
    {
        KRFBlock* pBlock = parser.GetBlock(i);
        Exercise(pBlock, parser, pWriter.get());
        ExercisePlaceholder(pBlock, parser);
        parser.GetBlock(pBlock->GetType(), pBlock->GetID());
    }
    if (pWriter)
        static_cast<void>(pWriter->CloseOutputFile());
    ConvertBriskSettings(sPath);
    return 0;
}
