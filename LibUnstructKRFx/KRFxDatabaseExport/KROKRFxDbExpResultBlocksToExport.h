#pragma once

// KRFxDbExpResultBlocksToExport: the result blocks of one whole-database
// export, keyed by result kind and result ID while the states are written
// (each state's value blocks are listed in the block of their result), and
// written together once every state is done: result blocks in registration
// order, then the transformation results blocks in theirs.
//
// The registry refers to blocks the exporter owns; it neither references
// nor releases them.

#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"

#include "zvlRef.h"

#include <map>
#include <vector>

class KRFxResultBlock;
class KRFxTransformationResultsBlock;

namespace zvl {
class Logger;
}

class KRFxDbExpResultBlocksToExport
{
public:
    KRFxDbExpResultBlocksToExport();
    ~KRFxDbExpResultBlocksToExport();
    KRFxDbExpResultBlocksToExport(const KRFxDbExpResultBlocksToExport&) = delete;
    KRFxDbExpResultBlocksToExport& operator=(const KRFxDbExpResultBlocksToExport&) = delete;

    // The map of a kind (1 to 6); null, logged, for any other value.
    std::map<KRResultID, KRFxResultBlock*>* idToBlockMap(KRFEMResultType eType);
    // An ID already present keeps its first block; the block is written in
    // any case. False for a kind without a map.
    [[nodiscard]] bool insert(KRFEMResultType eType, KRResultID id, KRFxResultBlock* pBlock);
    // Always true.
    bool insertTransformation(int iID, KRFxTransformationResultsBlock* pBlock);
    KRFxResultBlock* get(KRFEMResultType eType, KRResultID id);
    KRFxTransformationResultsBlock* getTransformation(int iID);
    // Every registered block, in order; false at the first failed write.
    [[nodiscard]] bool write();

private:
    void LogError(const char* pszMessage) const;

    std::map<KRResultID, KRFxResultBlock*> m_scalars;
    std::map<KRResultID, KRFxResultBlock*> m_vectors;
    std::map<KRResultID, KRFxResultBlock*> m_tensors;
    std::map<KRResultID, KRFxResultBlock*> m_displacements;
    std::map<KRResultID, KRFxResultBlock*> m_visibilities;
    std::map<KRResultID, KRFxResultBlock*> m_elementResults;
    std::map<int, KRFxTransformationResultsBlock*> m_transformations;
    std::vector<KRFxResultBlock*> m_writeList;
    std::vector<KRFxTransformationResultsBlock*> m_transformationWriteList;
    zvl::ref<zvl::Logger> m_logger;
};
