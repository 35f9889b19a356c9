// Fuzz harness of the native-format parse passes and blocks, as a reader
// opens a file: the input goes to a temporary file, which is recognised
// (IsKRFFile) and parsed (ParseFile); then every block filed, also those of a
// failed parse, is verified, read, asked for its size and info, written out
// again when it reads, freed and read once more. Face sets are turned into
// face sets of the engine, and the lookups of the geometry block, the step
// result blocks, result values and states run over a few indices and ids.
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

#include "KROColor.h"
#include "KROIFS.h"
#include "KROKRFBlock.h"
#include "KROKRFIndexedFaceSetBlock.h"
#include "KROKRFNodeBlock.h"
#include "KROKRFParser.h"
#include "KROKRFResultBlock.h"
#include "KROKRFTovrexGeometryBlock.h"
#include "KROKRFTovrexPositionResultBlock.h"
#include "KROKRFTovrexScalarBlock.h"
#include "KROKRFTovrexStateInfoBlock.h"
#include "KROKRFTovrexVisibilityBlock.h"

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
#include <string>
#include <vector>

namespace {

std::string TempPath(const char* pszSuffix)
{
    const char* pszDir = std::getenv("TMPDIR");
    return std::string(pszDir && *pszDir ? pszDir : "/tmp") + "/krf-parse-fuzz-" + std::to_string(getpid()) + pszSuffix;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* pFile = std::fopen(path.c_str(), "wb");
    if (!pFile)
        return false;
    const bool bWritten = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    return std::fclose(pFile) == 0 && bWritten;
}

bool Setup()
{
    zvl::Assert::setFailedAssertAction(std::getenv("KRF_FUZZ_THROW_ON_ASSERT") ? zvl::Assert::THROW
                                                                               : zvl::Assert::CONTINUE);
    zvl::LogManager::instance()->rootLogger()->setLevel(0);
    for (const char* pszName : {"qln.zvl.unstruct.krf", "qln.zvl.unstruct", "qln.zvl"})
        zvl::LogManager::instance()->logger(zvl::String(pszName))->setLevel(0);
    return true;
}

// Writes a block that was read into a new file of the input's encoding, the
// way a converter would.
void WriteBack(KRFBlock* pBlock, KRFParser& reader, const std::string& outputPath)
{
    KRFParser writer{KRString(outputPath.c_str())};
    writer.SetOutputFile(KRString(outputPath.c_str()));
    if (!writer.CreateOutputFile(!reader.IsAsciiFile(), reader.IsCompressedFile()))
        return;
    pBlock->SetParser(&writer);
    pBlock->WriteBlock();
    pBlock->SetParser(&reader);
    writer.CloseOutputFile();
}

void Exercise(KRFBlock* pBlock, KRFParser& parser, const std::string& outputPath)
{
    pBlock->VerifyBlock();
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
                pGeometry->GetPartColor(&color, iPart, iState);
            }
        }
        pGeometry->GetElementBlockGeometryID(1);
    }
    if (KRFResultStepBlock* pSteps = dynamic_cast<KRFResultStepBlock*>(pBlock))
    {
        for (int iStep : {-1, 0, 1, 4, 9, 100000})
        {
            pSteps->GetResultIndex(iStep);
            pSteps->GetResultBlockID(iStep, 0);
            pSteps->GetResultBlockID(iStep, pSteps->GetNumResultBlocks(iStep) & 0xffff);
        }
        if (KRFTovrexScalarBlock* pScalar = dynamic_cast<KRFTovrexScalarBlock*>(pBlock))
            pScalar->IsMappingPresent(0, -1);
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
    WriteBack(pBlock, parser, outputPath);
    pBlock->FreeBlock();
    pBlock->ReadBlock();
    pBlock->FreeBlock();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    static const bool s_bSetup = Setup();
    static const std::string s_inputPath = TempPath(".krf");
    static const std::string s_outputPath = TempPath("-out.krf");
    (void)s_bSetup;

    std::vector<uint8_t> bytes(pData, pData + uiSize);
#ifdef KRF_FUZZ_TEXT
    for (uint8_t& ub : bytes)
    {
        if ((ub < 32 && ub != 9 && ub != 10 && ub != 13) || ub == 255)
            ub = '\n';
    }
#endif
    if (!WriteFile(s_inputPath, bytes))
        return 0;

    const KRString sPath(s_inputPath.c_str());
    KRFParser parser(sPath);
    bool bBrisk = true;
    parser.IsKRFFile(sPath, &bBrisk);
    parser.SetFastParsing(uiSize == 0 || (pData[uiSize - 1] & 1) == 0);
    parser.ParseFile(nullptr);
    for (int i = 0; i < parser.GetNumBlocks(); ++i)
    {
        KRFBlock* pBlock = parser.GetBlock(i);
        Exercise(pBlock, parser, s_outputPath);
        parser.GetBlock(pBlock->GetType(), pBlock->GetID());
    }
    return 0;
}
