// Fuzz harness of the native-format parser (the Brisk parser, which reads
// plain files too): recognition, the file headers,
// the block scan of either encoding, and, for every block found, the block
// base's first pass, its header records, the data section (compressed or not)
// and the item readers, with counts taken from the file as a block would take
// them. The input is handed to the parser as a file through a memory file.
//
// Assertions throw: a condition that file data can break must be checked by
// the code, not asserted, so a failed assertion here is a finding like a
// crash.
//
// The harness drops the results of the calls it drives (cast to void): on
// hostile input any of them may fail, and what is looked for is a crash, a
// leak or a failed assertion, not an answer.

#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFBlockDB.h"
#include "KRF/KROKRFBriskParser.h"
#include "KRF/KROKRFUnknownBlock.h"
#include "Foundation/KROVectorArray.h"

#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Counts beyond this are not read (the readers check counts against the
// data; this only keeps one run short).
const int MAX_ITEMS = 1 << 16;

// Reads a block the way the concrete blocks do: the first pass records the
// start and skips the block, the second reads a header record of the block's
// kind, loads the data section and reads items by the counts found.
class FuzzBlock : public KRFBlock
{
public:
    FuzzBlock(KRFParser* pParser, int iBlockID, KRFBlockType blockType) : KRFBlock(pParser, iBlockID)
    {
        m_blockType = blockType;
    }

    bool ParseBlock() override
    {
        if (!SetBlockStart() || !SkipBlockContents(8, &m_iNumLines, nullptr))
            return false;
        m_bParsed = true;
        return true;
    }

    bool ReadBlock() override
    {
        if (!GotoBlockStart())
            return false;
        if (m_pParser->IsAsciiFile())
            return ReadASCII();
        return ReadBinary();
    }

    bool WriteBlock() override { return false; }
    int GetSize() override { return m_iNumLines; }
    void FreeBlock() override { m_bRead = false; }

private:
    bool ReadASCII()
    {
        if (!SkipHeader())
            return false;
        KRString sFirstLine(m_pParser->GetCurrentLine());
        GetString(sFirstLine);
        GetID(sFirstLine);
        const int iListCount = GetNumCommaSeparatedValues(sFirstLine);
        const int iSelector = (m_iBlockID & 0x7fffffff) % 6;
        const int iNumItems = std::min(m_iNumLines, MAX_ITEMS);
        if (iNumItems <= 0)
            return true;
        KRIntArray aiIDs;
        aiIDs.Alloc(iNumItems, -1, true);
        switch (iSelector)
        {
        case 0:
        {
            KRIntArray aiValues;
            return ReadData(&aiValues, 1 + (m_iBlockID & 0xf), iNumItems, &aiIDs);
        }
        case 1:
        {
            KRVectorArray aVectors;
            aVectors.Alloc(iNumItems, -1, true);
            return ReadData(&aVectors, iNumItems, &aiIDs);
        }
        case 2:
        {
            KRFloatArray afValues;
            const int iValuesPerItem = 1 + (m_iBlockID & 0x7);
            afValues.Alloc(iValuesPerItem * iNumItems, -1, true);
            return ReadData(&afValues, iValuesPerItem, iNumItems, &aiIDs);
        }
        case 3:
        {
            KRVectorArray aFirst;
            KRVectorArray aSecond;
            aFirst.Alloc(iNumItems, -1, true);
            aSecond.Alloc(iNumItems, -1, true);
            return Read3DData(aiIDs.GetDataPtr(), aFirst.GetDataPtr(), aSecond.GetDataPtr(), iNumItems);
        }
        case 4:
        {
            if (iListCount > MAX_ITEMS)
                return false;
            KRIntArray aiValues;
            aiValues.Alloc(std::max(1, iListCount), -1, true);
            return ReadCommaSeparatedData(aiValues.GetDataPtr(), iListCount);
        }
        default:
        {
            KRVectorArray aVectors;
            KRFloatArray afValues;
            aVectors.Alloc(iNumItems, -1, true);
            afValues.Alloc(iNumItems, -1, true);
            return Read1DData(aiIDs.GetDataPtr(), aVectors.GetDataPtr(), afValues.GetDataPtr(), iNumItems);
        }
        }
    }

    // The header record kind of the block's type, read by the reading rule;
    // the count it holds is returned for the items.
    bool ReadRecordOfType(int* piCount)
    {
        *piCount = 0;
        switch (m_blockType)
        {
        case KRF_NODES:
        {
            KRFNodeHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumNodes), true);
        }
        case KRF_INDEXEDFACESET:
        {
            KRFIndexedFaceSetHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumNodeRefs), true);
        }
        case KRF_ELEMENTS:
        {
            KRFElementHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumGroups), true);
        }
        case KRF_TOVREXGEOMETRY:
        {
            KRFGeometryHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumSteps), true);
        }
        case KRF_RESULTS:
        {
            KRFResultsHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumResults), true);
        }
        case KRF_TOVREXSCALAR:
        case KRF_TOVREXVECTOR:
        {
            KRFScalarHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumSteps), true);
        }
        case KRF_TOVREXVISIBILITY:
        {
            KRFVisibilityHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumSteps), true);
        }
        case KRF_TRANSFORMATIONS:
        {
            KRFTransformationsHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumSteps), true);
        }
        case KRF_VIEWPOINTS:
        {
            KRFViewpointHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumViewpoints), true);
        }
        case KRF_2DPLOTSERIES:
        {
            KRF2DPlotSeriesHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumSeries), true);
        }
        case KRF_TEXTURES:
        {
            KRFTextureHeader header;
            return ReadRecord(&header) && ((*piCount = header.iSizeX), true);
        }
        case KRF_POSITIONRESULTS:
        {
            KRFPositionResultsHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumResults), true);
        }
        case KRF_TOVREXPOSITIONRESULT:
        {
            KRFTovrexPositionResultHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumSteps), true);
        }
        case KRF_TRANSFORMATIONRESULT:
        {
            KRFTransformationResultsHeader header;
            return ReadRecord(&header);
        }
        case KRF_TOVREXTRANSFORMATION:
        {
            KRFTovrexTransformationHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumSteps), true);
        }
        case KRF_CROSSECTIONS:
        {
            KRFCrossectionsHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumCrossections), true);
        }
        case KRF_DIRECTIONS:
        {
            KRFDirectionsHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumDirections), true);
        }
        case KRF_PROPERTIES:
        case KRF_PROPERTIES_NEW:
        {
            KRFPropertiesHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumProperties), true);
        }
        case KRF_TOVREXSTATEINFO:
        {
            KRFTovrexStateInfoHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumStateInfos), true);
        }
        case KRF_TOVREXDISPLACEMENT:
        {
            KRFDisplacementHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumSteps), true);
        }
        case KRF_SET:
        {
            KRFSetBlockHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumLists), true);
        }
        case KRF_2DPLOTDATA:
        {
            KRF2DPlotDataHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumRows), true);
        }
        case KRF_ELEMENTPROPERTIES:
        {
            KRFElementPropertiesBlockHeader header;
            return ReadRecord(&header) && ((*piCount = header.iNumPropertyIDs), true);
        }
        default:
        {
            KRFBlockHeader header;
            return ReadRecord(&header);
        }
        }
    }

    bool ReadBinary()
    {
        int iCount = 0;
        if (!ReadRecordOfType(&iCount))
            return false;
        int iPayloadSize = 0;
        if (!m_pParser->StartReadDataBlock(m_iDataSize, &iPayloadSize))
            return false;
        bool bRead = true;
        const bool bIDs = (m_iBlockID & 1) != 0;
        if (iCount > 0 && iCount <= MAX_ITEMS && CheckItemCount(iCount, 3, bIDs ? 16 : 12))
        {
            KRVectorArray aVectors;
            KRIntArray aiIDs;
            aVectors.Alloc(iCount, -1, true);
            aiIDs.Alloc(iCount, -1, true);
            bRead = ReadData(&aVectors, iCount, bIDs ? &aiIDs : nullptr);
        }
        // Sub-records with an own size at the head of the rest.
        KRFTovrexStateInfoSubHeader stateInfo;
        KRFCrossectionSubHeader crossSection;
        if (m_blockType == KRF_TOVREXSTATEINFO)
            bRead = ReadRecord(&stateInfo) && bRead;
        else if (m_blockType == KRF_CROSSECTIONS)
            bRead = ReadRecord(&crossSection) && bRead;
        KRIntArray aiRest;
        const int iRest = static_cast<int>(std::min<long long>(m_pParser->GetRemainingInputSize() / 4, MAX_ITEMS));
        if (iRest > 0)
            bRead = ReadData(&aiRest, 1, iRest, nullptr) && bRead;
        m_pParser->FinishReadDataBlock();
        return bRead;
    }

    int m_iNumLines = 0;
};

std::string MemoryFilePath(const uint8_t* pData, size_t uiSize)
{
    static const int s_iFD = memfd_create("krf-fuzz", 0);
    if (s_iFD < 0 || ftruncate(s_iFD, 0) != 0)
        return std::string();
    size_t uiWritten = 0;
    while (uiWritten < uiSize)
    {
        const ssize_t iNum = pwrite(s_iFD, pData + uiWritten, uiSize - uiWritten, static_cast<off_t>(uiWritten));
        if (iNum <= 0)
            return std::string();
        uiWritten += static_cast<size_t>(iNum);
    }
    return "/proc/self/fd/" + std::to_string(s_iFD);
}

bool Setup()
{
    // The -asserts run (KRF_FUZZ_DEFAULT_ASSERT) keeps the process's default
    // action, a report and abort, as every harness's does.
    if (!std::getenv("KRF_FUZZ_DEFAULT_ASSERT"))
        zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);
    zvl::LogManager::instance()->setLevelRecursive(zvl::String(), 0);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    static const bool s_bSetup = Setup();
    (void)s_bSetup;
    const std::string path = MemoryFilePath(pData, uiSize);
    if (path.empty())
        return 0;
    const KRString sPath(path.c_str());

    KRFBriskParser parser(sPath);
    bool bBrisk = true;
    static_cast<void>(parser.IsKRFFile(sPath, &bBrisk));
    if (!parser.OpenInputFile() || !parser.CheckFileHeader())
        return 0;

    // First pass over the whole file into the parser's block database, then
    // every block read on demand, as the parse passes do.
    KRFBlockDB* pDB = parser.GetBlockDB();
    for (int iBlock = 0; iBlock < 256; ++iBlock)
    {
        KRFBlockType type = KRF_UNKNOWN;
        int iID = 0;
        bool bEOF = false;
        if (!parser.FindNextBlock(&type, &iID, &bEOF) || bEOF)
            break;
        KRFBlock* pBlock = nullptr;
        if (type == KRF_PARTATTRIBUTES || type == KRF_SETTINGS || type == KRF_ITEMS)
            pBlock = new KRFUnknownBlock(&parser, iID, type);
        else
            pBlock = new FuzzBlock(&parser, iID, type);
        pBlock->AddRef();
        const bool bParsed = pBlock->ParseBlock();
        bool bReplaced = false;
        if (bParsed)
            static_cast<void>(pDB->AddBlock(pBlock, &bReplaced));
        pBlock->Release();
        if (!bParsed)
            break;
    }
    for (int i = 0; i < pDB->GetNumBlocks(); ++i)
    {
        KRFBlock* pBlock = pDB->GetBlock(i);
        pBlock->GetBlockInfo();
        static_cast<void>(pBlock->ReadBlock());
        pBlock->GetSize();
        pBlock->FreeBlock();
        pDB->GetBlockByID(pBlock->GetType(), pBlock->GetID());
    }
    return 0;
}
