#pragma once

// What the result readers of the native interface share: the geometry's
// parts indexed by the blocks they were built from, the walk over the value
// blocks a step lists, and the emptying of a result whose getter failed.

#include "KRFInterface/KRODataKRFInterface.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROError.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFInterface/KROPartBlockIndex.h"
#include "Foundation/KROProgress.h"

#include "zvlString.h"

#include <unordered_map>
#include <vector>

// The geometry's part index with the native mapping codes.
struct KRDataKRFInterface::PartBlockIndex : public KRPartBlockIndex
{
    using KRPartBlockIndex::KRPartBlockIndex;

    // The slots whose part's block for the mapping code is iMapTo; a part
    // counts its block as 0 for an unknown code.
    const std::vector<int>& Parts(int iMapping, int iMapTo) const
    {
        switch (iMapping)
        {
        case KRF_RESULT_PER_NODE:
            return ByNodeBlock(iMapTo);
        case KRF_RESULT_PER_ELEMENT:
        case KRF_RESULT_PER_ELEMENT_NODE:
        case KRF_RESULT_PER_ELEMENT_FACE:
            return ByElementBlock(iMapTo);
        default:
            return iMapTo == 0 ? all : None();
        }
    }
};

// Empties a result whose getter failed: the caller holds the reference that
// frees it, so the object itself must stay alive.
template <class Result>
[[nodiscard]] bool KRDiscardResult(Result* pResult)
{
    if (pResult)
        pResult->SetNumParts(0);
    return false;
}

// How a listed block is read by default: all of it, into the block.
struct KRReadWholeListedBlock
{
    template <class Block>
    bool operator()(Block& block) const
    {
        return block.ReadBlock();
    }
};

// Which listings of a step's list are the last of their block. A block
// that the list names again is read and applied at its last listing only:
// a later listing of a block puts over what its earlier ones put, whatever
// came between, so the walk makes what it made when it read the block at
// each listing (1,000 listings of one block of a million values were read
// 1,000 times), and it reads each block once.
class KRLastListings
{
public:
    template <class Step>
    KRLastListings(const Step& step, int iStepIndex)
    {
        const int iNumBlocks = step.GetNumResultBlocks(iStepIndex);
        if (iNumBlocks <= 1)
            return;
        std::unordered_map<int, int> lastOfID;
        lastOfID.reserve(static_cast<size_t>(iNumBlocks));
        for (int i = 0; i < iNumBlocks; ++i)
            lastOfID[step.GetResultBlockID(iStepIndex, i)] = i;
        if (lastOfID.size() == static_cast<size_t>(iNumBlocks))
            return;
        m_abLast.assign(static_cast<size_t>(iNumBlocks), false);
        for (const auto& entry : lastOfID)
            m_abLast[static_cast<size_t>(entry.second)] = true;
    }

    bool IsLast(int i) const
    {
        return m_abLast.empty() || (i >= 0 && static_cast<size_t>(i) < m_abLast.size() && m_abLast[static_cast<size_t>(i)]);
    }

private:
    // Empty when no block is listed twice.
    std::vector<bool> m_abLast;
};

// Reads each value block that a step block lists for a step index (through
// fRead, which may read it elsewhere than into the block), hands it to
// fApply and frees it again, with the progress of the walk; a block listed
// again only at its last listing (KRLastListings). A listed block
// that the file lacks (code 9) or that cannot be read (code 7) ends the walk
// through fFail; so does fApply's false, which has reported.
template <class Block, class Step, class Fail, class Apply, class Read = KRReadWholeListedBlock>
[[nodiscard]] bool KRForEachListedBlock(KRFParser& parser, const Step& step, int iStepIndex, KRFBlockType listedType,
                                        const char* pszListedKeyword, const char* pszStepKeyword, KRProgress* pProgress,
                                        Fail fFail, Apply fApply, Read fRead = Read())
{
    const int iNumBlocks = step.GetNumResultBlocks(iStepIndex);
    const KRLastListings last(step, iStepIndex);
    for (int i = 0; i < iNumBlocks; ++i)
    {
        KRProgress::SafeUpdate(pProgress, i * 100 / iNumBlocks);
        const int iID = step.GetResultBlockID(iStepIndex, i);
        auto* pBlock = dynamic_cast<Block*>(parser.GetBlock(listedType, iID));
        if (!pBlock)
            return fFail(KRError::KR_ERR_MISSING_DATA,
                         zvl::String("Could not find %1 block with ID #%2. Referenced by %3 block with ID #%4")
                             .arg(zvl::String(pszListedKeyword))
                             .arg(iID)
                             .arg(zvl::String(pszStepKeyword))
                             .arg(step.GetID()));
        if (!last.IsLast(i))
            continue;
        if (!fRead(*pBlock))
            return fFail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block."));
        if (!fApply(*pBlock))
            return false;
        pBlock->FreeBlock();
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}
