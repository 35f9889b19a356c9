// The result-block registry of the whole-database writer: one sorted map per
// result kind for the lookups of the per-state writers, and the blocks in
// registration order for the final write.

#include "KRFxDatabaseExport/KROKRFxDbExpResultBlocksToExport.h"

#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

// Keeps pointers to result blocks in two forms: a map that answers lookups by ID, and a list that
// fixes the order of the final write. Both insert and get pick their map through idToBlockMap, so
// a kind refused by one is refused by the other. Transformation blocks take a parallel path with a
// map and list of their own. The final write walks the lists alone and never consults the maps.
// Since the pointers are merely borrowed, the blocks must stay alive until write has returned.
KRFxDbExpResultBlocksToExport::KRFxDbExpResultBlocksToExport()
    : m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krfx")))
{
}

KRFxDbExpResultBlocksToExport::~KRFxDbExpResultBlocksToExport() = default;

void KRFxDbExpResultBlocksToExport::LogError(const char* pszMessage) const
{
    if (m_logger && m_logger->isErrorEnabled()) m_logger->error(zvl::String(pszMessage), ZVL_CODE_LOCATION);
}

std::map<KRResultID, KRFxResultBlock*>* KRFxDbExpResultBlocksToExport::idToBlockMap(KRFEMResultType eType)
{
    switch (eType)
    {
    case KRFEM_RESTYPE_SCALAR: return &m_scalars;
    case KRFEM_RESTYPE_VECTOR: return &m_vectors;
    case KRFEM_RESTYPE_TENSOR: return &m_tensors;
    case KRFEM_RESTYPE_DISPLACEMENT: return &m_displacements;
    case KRFEM_RESTYPE_VISIBILITY: return &m_visibilities;
    case KRFEM_RESTYPE_ELEMENT: return &m_elementResults;
    default: break;
    }
    LogError("Registering unsupportd result type for export");
    return nullptr;
}

bool KRFxDbExpResultBlocksToExport::insert(KRFEMResultType eType, KRResultID id, KRFxResultBlock* pBlock)
{
    std::map<KRResultID, KRFxResultBlock*>* pMap = idToBlockMap(eType);
    if (!pMap)
    {
        LogError("Registering unsupported result type for export");
        return false;
    }
    // emplace leaves an existing entry alone, while the list below grows regardless. After
    // inserting A and then B under ID 5, get returns A, but write visits A and then B.
    pMap->emplace(id, pBlock);
    m_writeList.push_back(pBlock);
    return true;
}

bool KRFxDbExpResultBlocksToExport::insertTransformation(int iID, KRFxTransformationResultsBlock* pBlock)
{
    m_transformations.emplace(iID, pBlock);
    m_transformationWriteList.push_back(pBlock);
    return true;
}

KRFxResultBlock* KRFxDbExpResultBlocksToExport::get(KRFEMResultType eType, KRResultID id)
{
    std::map<KRResultID, KRFxResultBlock*>* pMap = idToBlockMap(eType);
    if (!pMap)
    {
        LogError("Querying unsupported result type for export");
        return nullptr;
    }
    // Searching with find keeps a miss from adding an empty entry, which operator[] would do.
    const auto it = pMap->find(id);
    return it == pMap->end() ? nullptr : it->second;
}

KRFxTransformationResultsBlock* KRFxDbExpResultBlocksToExport::getTransformation(int iID)
{
    const auto it = m_transformations.find(iID);
    return it == m_transformations.end() ? nullptr : it->second;
}

bool KRFxDbExpResultBlocksToExport::write()
{
    for (KRFxResultBlock* pResultBlock : m_writeList)
    {
        // insert does not check its pointer, so a null block is first caught here and ends the
        // write with false.
        ZVL_ASSERT_RETURN(pResultBlock, false);
        // Stopping here leaves the earlier blocks written and the transformation blocks untouched.
        if (!pResultBlock->WriteBlock()) return false;
    }
    for (KRFxTransformationResultsBlock* pResultBlock : m_transformationWriteList)
    {
        ZVL_ASSERT_RETURN(pResultBlock, false);
        if (!pResultBlock->WriteBlock()) return false;
    }
    return true;
}
