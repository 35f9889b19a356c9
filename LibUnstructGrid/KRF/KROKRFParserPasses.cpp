// The parse passes of KRFParser and the lookups of the blocks they file.
//
// Two passes: ParseFile walks the file from block header to block header and
// lets a new block object take its first pass over each block (start
// position, counts, options; contents skipped), filing it in the block
// database; a block's contents are loaded later, when a user asks for them,
// and can be dropped again. Opening a large file thus costs one pass over its
// headers, and memory is spent only on the blocks in use.

#include "KRF/KROKRFParser.h"

#include "Foundation/KROFile.h"
#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFBlockDB.h"
#include "KRF/KROKRFBlockFactory.h"
#include "KRF/KROKRFUnknownBlock.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>

namespace {

// The Brisk variant's settings and items are filed as one block each,
// whatever id the file gives them.
const int KRF_ITEMS_BLOCK_ID = 1001;
const int KRF_SETTINGS_BLOCK_ID = 1002;

bool IsValidBlockType(KRFBlockType blockType)
{
    return blockType >= 0 && blockType < KRF_NUM_BLOCK_TYPES;
}

// Where the first pass files the block of a type and id found in the file:
// placeholders under "*UNKNOWN", "*PROPERTIES_NEW" beside "*PROPERTIES".
void FiledTypeAndID(KRFBlockType* pType, int* piID)
{
    switch (*pType)
    {
    case KRF_SETTINGS:
        *piID = KRF_SETTINGS_BLOCK_ID;
        *pType = KRF_UNKNOWN;
        break;
    case KRF_ITEMS:
        *piID = KRF_ITEMS_BLOCK_ID;
        *pType = KRF_UNKNOWN;
        break;
    case KRF_PARTATTRIBUTES:
        *pType = KRF_UNKNOWN;
        break;
    case KRF_PROPERTIES_NEW:
        *pType = KRF_PROPERTIES;
        break;
    default:
        break;
    }
}

// Moves the file past the contents of a block whose header was just found,
// as a block's first pass would: to the next keyword line (handed back), or
// past the header record and the data section.
bool SkipBlockBody(KRFParser& parser)
{
    if (parser.IsAsciiFile())
    {
        for (;;)
        {
            if (!parser.ReadNextLineText())
                return false;
            const char cFirst = parser.GetCurrentLineText()[0];
            if (cFirst == '\0')
                return true;
            if (cFirst == '*')
            {
                parser.SetPendingLine();
                return true;
            }
        }
    }
    int iHeaderSize = 0;
    int iDataSize = 0;
    return parser.ReadOneInt(&iHeaderSize) && parser.ReadOneInt(&iDataSize) && iDataSize >= 0 &&
           parser.SkipForward(static_cast<long long>(iHeaderSize) - 8 + iDataSize);
}

} // namespace

bool KRFParser::ParseFile(KRProgress* pProgress)
{
    // Logs the missing name or the file that does not open.
    if (!OpenInputFile())
        return false;
    const zvl::String sFile = KRZvlConvertApi::toString(m_sInputFile);
    if (!CheckFileHeader())
    {
        LogError(zvl::String("KRF File : '%1' has an error in the header").arg(sFile), ZVL_CODE_LOCATION);
        return false;
    }
    m_bFileParsed = ParseBlocks(pProgress);
    if (!m_bFileParsed)
        return false;
    if (!CheckBlockIDs())
    {
        LogError(zvl::String("KRF File : '%1' has illegal block IDs").arg(sFile), ZVL_CODE_LOCATION);
        m_bFileParsed = false;
        return false;
    }
    if (!m_bFastParsing)
        m_bFileParsed = VerifyFile(pProgress);
    return m_bFileParsed;
}

bool KRFParser::ParseBlocks(KRProgress* pProgress)
{
    KRFBlockType blockType = KRF_UNKNOWN;
    int iBlockID = -1;
    bool bEOF = false;
    if (!FindNextBlock(&blockType, &iBlockID, &bEOF))
        return false;
    if (bEOF)
    {
        LogError(zvl::String("No blocks found in KRF file"), ZVL_CODE_LOCATION);
        return false;
    }

    const long long iFileSize = m_pInFile ? std::max(0LL, KRGetFileSize(m_pInFile)) : 0;
    KRProgress::SafeSetMessage(pProgress, KRString(L"Parsing KRF file..."));
    int iLastPercentage = -1;
    for (;;)
    {
        if (bEOF)
        {
            KRProgress::SafeUpdate(pProgress, 100);
            return true;
        }
        if (pProgress)
        {
            long long iPos = 0;
            if (!GetCurrentFilePos(&iPos) || iPos < 0)
                iPos = 0;
            const float fPercentage =
                iFileSize > 0 ? static_cast<float>(iPos) / static_cast<float>(iFileSize) * 100.0f : 0.0f;
            const int iPercentage = static_cast<int>(std::min(100.0f, fPercentage));
            if (iPercentage != iLastPercentage && KRProgress::SafeUpdateAndCheckAbort(pProgress, iPercentage))
            {
                m_pBlockDB->Reset();
                LogError(zvl::String("Action aborted by user"), ZVL_CODE_LOCATION);
                return false;
            }
            iLastPercentage = iPercentage;
        }

        KRFBlock* pBlock = CreateBlock(blockType, iBlockID);
        if (!pBlock)
            return false;
        if (!pBlock->ParseBlock())
        {
            LogError(zvl::String("Error parsing block. Type: %1 ID: %2").arg(static_cast<int>(blockType)).arg(iBlockID),
                     ZVL_CODE_LOCATION);
            pBlock->Release();
            return false;
        }
        bool bReplaced = false;
        const KRFBlockType filedType = pBlock->GetType();
        const int iFiledID = pBlock->GetID();
        if (!m_pBlockDB->AddBlock(pBlock, &bReplaced))
        {
            LogError(zvl::String("Error adding block to database. Type: %1 ID: %2")
                         .arg(static_cast<int>(blockType))
                         .arg(iBlockID),
                     ZVL_CODE_LOCATION);
            return false;
        }
        if (bReplaced)
        {
            LogWarning(zvl::String("Duplicate block replaced: Blocktype: %1, ID: %2")
                           .arg(zvl::String(GetBlockTokenText(filedType)))
                           .arg(iFiledID),
                       ZVL_CODE_LOCATION);
        }
        if (!FindNextBlock(&blockType, &iBlockID, &bEOF))
            return false;
    }
}

bool KRFParser::CheckBlockIDs()
{
    if (m_pBlockDB->GetNumBlocksByType(KRF_TOVREXGEOMETRY) > 1)
    {
        LogError(zvl::String("More than one *TOVREXGEOMETRY block specified. A KRF file should only contain one "
                             "*TOVREXGEOMETRY block with ID = 1."),
                 ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFParser::VerifyFile(KRProgress* pProgress)
{
    if (!m_bFileParsed && !ParseFile(pProgress))
        return false;
    for (int i = 0;; ++i)
    {
        KRFBlock* pBlock = m_pBlockDB->GetBlock(i);
        if (!pBlock)
            return true;
        if (!pBlock->VerifyBlock())
            return false;
    }
}

bool KRFParser::ReadBlocks()
{
    KRFBlockType blockType = KRF_UNKNOWN;
    int iBlockID = -1;
    bool bEOF = false;
    if (!FindNextBlock(&blockType, &iBlockID, &bEOF))
        return false;
    if (bEOF)
    {
        LogError(zvl::String("No blocks found in KRF file"), ZVL_CODE_LOCATION);
        return false;
    }
    while (!bEOF)
    {
        KRFBlockType filedType = blockType;
        int iFiledID = iBlockID;
        FiledTypeAndID(&filedType, &iFiledID);
        KRFBlock* pBlock = IsValidBlockType(filedType) ? m_pBlockDB->GetBlockByID(filedType, iFiledID) : nullptr;
        if (!pBlock)
        {
            LogError(zvl::String("Block not found in the parsed blocks. Type: %1 ID: %2")
                         .arg(static_cast<int>(blockType))
                         .arg(iBlockID),
                     ZVL_CODE_LOCATION);
            return false;
        }
        // A block read before does not move the file: pass over it here.
        const bool bDone = pBlock->IsRead() ? SkipBlockBody(*this) : pBlock->ReadBlock();
        if (!bDone)
        {
            LogError(zvl::String("Error reading block. %1").arg(KRZvlConvertApi::toString(GetFileContext())),
                     ZVL_CODE_LOCATION);
            return false;
        }
        if (!FindNextBlock(&blockType, &iBlockID, &bEOF))
            return false;
    }
    return true;
}

bool KRFParser::WriteBlocksAsBinary(int* piFailedBlock, bool* pbReadFailed)
{
    *piFailedBlock = -1;
    *pbReadFailed = false;
    // Reading and writing share the parser's encoding (blocks ask it which
    // form to read or write): each read takes the input's, each write the
    // output's. A read or a write ends its data section before it returns,
    // so no section is open across the switch.
    const bool bInputBinary = m_bBinary;
    const bool bInputCompressed = m_bCompressed;
    const auto useInput = [&](bool bInput) {
        m_bBinary = bInput ? bInputBinary : true;
        m_bCompressed = bInput && bInputCompressed;
    };
    const bool bCreated = CreateOutputFile(true, false);
    // Read, write, free: what a block holds goes before the next is read,
    // and its sections go to the uncompressed file as they are written, so
    // the largest block's data, not the file, bounds the memory.
    const int iNumBlocks = bCreated ? GetNumBlocks() : 0;
    for (int i = 0; i < iNumBlocks; ++i)
    {
        KRFBlock* pBlock = m_pBlockDB->GetBlock(i);
        useInput(true);
        const bool bRead = pBlock && pBlock->ReadBlock();
        useInput(false);
        const bool bWritten = bRead && pBlock->WriteBlock();
        if (pBlock)
            pBlock->FreeBlock();
        if (!bWritten)
        {
            *piFailedBlock = i;
            *pbReadFailed = !bRead;
            // Not closed: a block that refused to be written leaves a file
            // the writer itself found nothing wrong with.
            DropOutputFile();
            useInput(true);
            return false;
        }
    }
    const bool bClosed = bCreated && CloseOutputFile();
    useInput(true);
    return bClosed;
}

KRFBlock* KRFParser::CreateBlock(KRFBlockType blockType, int iBlockID)
{
    // The Brisk variant's part attributes, settings and items are kept as
    // placeholders; every other type is made by the folder that reads it.
    switch (blockType)
    {
    case KRF_PARTATTRIBUTES:
        return new KRFUnknownBlock(this, iBlockID, blockType);
    case KRF_SETTINGS:
        return new KRFUnknownBlock(this, KRF_SETTINGS_BLOCK_ID, blockType);
    case KRF_ITEMS:
        return new KRFUnknownBlock(this, KRF_ITEMS_BLOCK_ID, blockType);
    default:
        break;
    }
    if (KRFBlock* pBlock = KRFBlockFactory::Create(this, blockType, iBlockID))
        return pBlock;
    LogError(zvl::String("Illegal block type"), ZVL_CODE_LOCATION);
    return nullptr;
}

KRFBlock* KRFParser::GetBlock(KRFBlockType blockType, int iBlockID)
{
    ZVL_ASSERT_RETURN(IsValidBlockType(blockType), nullptr);
    return m_pBlockDB->GetBlockByID(blockType, iBlockID);
}

KRFBlock* KRFParser::GetBlockByIndex(KRFBlockType blockType, int iIndex)
{
    ZVL_ASSERT_RETURN(IsValidBlockType(blockType), nullptr);
    return iIndex >= 0 ? m_pBlockDB->GetBlock(blockType, iIndex) : nullptr;
}

int KRFParser::GetBlockIndex(KRFBlockType blockType, int iBlockID)
{
    ZVL_ASSERT_RETURN(IsValidBlockType(blockType), -1);
    return m_pBlockDB->GetBlockIndex(blockType, iBlockID);
}

KRFBlock* KRFParser::GetBlock(int iIndex)
{
    return iIndex >= 0 ? m_pBlockDB->GetBlock(iIndex) : nullptr;
}

int KRFParser::GetNumBlocks(KRFBlockType blockType)
{
    ZVL_ASSERT_RETURN(IsValidBlockType(blockType), 0);
    return m_pBlockDB->GetNumBlocksByType(blockType);
}

int KRFParser::GetNumBlocks()
{
    return m_pBlockDB->GetNumBlocks();
}

int KRFParser::GetUnusedBlockID(KRFBlockType blockType) const
{
    ZVL_ASSERT_RETURN(IsValidBlockType(blockType), 0);
    return m_pBlockDB->GetUnusedBlockID(blockType);
}

bool KRFParser::AddBlock(KRFBlock* pBlock)
{
    if (!pBlock)
        return false;
    const KRFBlockType blockType = pBlock->GetType();
    ZVL_ASSERT_RETURN(IsValidBlockType(blockType), false);
    // Also refuses a second block with the same negative id, which the
    // database would refuse only after taking (and dropping) its reference.
    if (m_pBlockDB->HasBlockID(blockType, pBlock->GetID()))
        return false;
    bool bReplaced = false;
    if (!m_pBlockDB->AddBlock(pBlock, &bReplaced))
        return false;
    pBlock->SetParser(this);
    return true;
}
