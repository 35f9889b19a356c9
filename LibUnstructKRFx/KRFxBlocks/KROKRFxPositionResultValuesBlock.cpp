/*
 * Holds scalar or vector results at positions in the elements of another block, as parallel arrays
 * in which entry i of each describes the same result. The dimension selects the arrays in use: 1
 * means scalars, 3 means vectors with a vector type each. To fill a block, set the dimension, call
 * Allocate, then set the entries by index. WriteBlock checks the arrays against each other, writes
 * each as a data entry of its own and finishes with the document that names them. ReadBlock goes
 * the other way and compares the stated counts before it loads an array.
 */
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"

#include "KRFBlocks/KROKRFPositionResultBlock.h"
#include "KRFx/KROKRFxDatabase.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlColor3.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

// These names tie WriteBlock to ReadBlock: each data entry is listed in the document under one of
// them and found again by it. A changed name would make documents already written unreadable.
const char* const KRFxPositionResultValuesBlock::sm_szPositions = "Positions";
const char* const KRFxPositionResultValuesBlock::sm_szElementIndices = "ElementIndices";
const char* const KRFxPositionResultValuesBlock::sm_szPositionScalarResult = "ScalarResult";
const char* const KRFxPositionResultValuesBlock::sm_szPositionVectorResult = "VectorResult";
const char* const KRFxPositionResultValuesBlock::sm_szPositionVectorTypes = "VectorTypes";

// The defaults describe a scalar block with global positions and results, drawn in white at scale
// 1. The block it maps to is left at -1, which WriteBlock refuses, so it has to be set before
// writing.
KRFxPositionResultValuesBlock::KRFxPositionResultValuesBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID),
      m_iDimension(1),
      m_iMapToBlockID(-1),
      m_bGlobalPositions(true),
      m_bGlobalResults(true),
      m_vectorColor(255, 255, 255),
      m_fScalingFactor(1.0f)
{
    m_eType = KRFX_BLOCK_POSITION_RESULT_VALUES;
}

// The call resolves to this class's FreeBlock, as virtual calls in a destructor do not reach
// derived classes.
KRFxPositionResultValuesBlock::~KRFxPositionResultValuesBlock()
{
    FreeBlock();
}

// Releases the arrays and lets the next ReadBlock load them again. Dimension, mapping, flags,
// colour and scaling stay as they are.
void KRFxPositionResultValuesBlock::FreeBlock()
{
    m_aiElementIndices.Free();
    m_avPositions.Free();
    m_afScalarResults.Free();
    m_avVectorResults.Free();
    m_aiVectorTypes.Free();
    m_bRead = false;
}

// Has to come before Allocate, which picks the result arrays by the dimension. A later change
// would leave the block with arrays of the other kind.
void KRFxPositionResultValuesBlock::SetDimension(int iDimension)
{
    ZVL_ASSERT_MSG(iDimension == 1 || iDimension == 3, "iDimension == 1 || iDimension == 3");
    m_iDimension = iDimension;
}

// Gives every array in use the same length, which WriteBlock later insists on. A count of 0 or
// less changes nothing, so former arrays stay.
void KRFxPositionResultValuesBlock::Allocate(int iNumPositions)
{
    if (iNumPositions <= 0) return;
    m_aiElementIndices.Alloc(iNumPositions, -1, true);
    m_avPositions.Alloc(iNumPositions, -1, true);
    // Scalars need one array. Vectors need two, as each also carries a type that says how its
    // arrow is drawn.
    if (m_iDimension == 1)
    {
        m_afScalarResults.Alloc(iNumPositions, -1, true);
    }
    else
    {
        m_avVectorResults.Alloc(iNumPositions, -1, true);
        m_aiVectorTypes.Alloc(iNumPositions, -1, true);
    }
}

// Fills entry iIndex of the arrays made by Allocate. The result setters write the same element
// index slot, so calls for one entry should pass the same iElementIndex: the last one stays.
bool KRFxPositionResultValuesBlock::SetPosition(int iIndex, const KRVectorFloat& position, int iElementIndex)
{
    m_avPositions.Set(iIndex, position);
    m_aiElementIndices.Set(iIndex, iElementIndex);
    return true;
}

// For blocks of dimension 1, as Allocate makes the scalar array for those alone.
bool KRFxPositionResultValuesBlock::Set1DResult(int iIndex, float fValue, int iElementIndex)
{
    m_afScalarResults.Set(iIndex, fValue);
    m_aiElementIndices.Set(iIndex, iElementIndex);
    return true;
}

// The vector counterpart of Set1DResult. An entry is complete only with its type, which
// SetVectorType adds.
bool KRFxPositionResultValuesBlock::Set3DResult(int iIndex, const KRVectorFloat& value, int iElementIndex)
{
    m_avVectorResults.Set(iIndex, value);
    m_aiElementIndices.Set(iIndex, iElementIndex);
    return true;
}

bool KRFxPositionResultValuesBlock::SetVectorType(int iIndex, KRVectorType eType, int iElementIndex)
{
    // Kept as an int because the types are written and read as an integer data entry.
    m_aiVectorTypes.Set(iIndex, static_cast<int>(eType));
    m_aiElementIndices.Set(iIndex, iElementIndex);
    return true;
}

// Uses the conversion of KRFPositionResultBlock, so both kinds of block understand the same type
// names.
KRVectorType KRFxPositionResultValuesBlock::GetVectorTypeFromString(const KRString& sText)
{
    return KRFPositionResultBlock::GetVectorTypeFromString(sText);
}

KRString KRFxPositionResultValuesBlock::GetVectorTypeAsString(KRVectorType eType)
{
    // Only these three types are passed on. Any other value fails the assertion and yields the
    // text UNKNOWN.
    if (eType != KR_VECTORTYPE_ARROW && eType != KR_VECTORTYPE_SYMMETRIC_ARROW &&
        eType != KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW)
    {
        ZVL_FAIL_MSG("Unknown vector type");
        return KRString(L"UNKNOWN");
    }
    return KRFPositionResultBlock::GetVectorTypeAsString(eType);
}

// Refuses a block that is not consistent before the first entry is written, then writes the data
// entries and, last, the document.
bool KRFxPositionResultValuesBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    // Also catches the -1 that ReadBlock leaves when a document states no dimension: such a block
    // can be read, but it needs SetDimension before it is written.
    if (m_iDimension != 1 && m_iDimension != 3)
    {
        LogError(zvl::String("Result has illegal dimension."), ZVL_CODE_LOCATION);
        return false;
    }
    if (m_iMapToBlockID < 0)
    {
        LogError(zvl::String("No map to block ID (element) specified."), ZVL_CODE_LOCATION);
        return false;
    }
    // The results set the count that the other arrays are measured against. With dimension 3 and
    // 10 vectors, 10 positions and 10 vector types are required.
    const int iNumResults = m_iDimension == 1 ? m_afScalarResults.GetNumItems() : m_avVectorResults.GetNumItems();
    // The arrays are parallel: a reader pairs entry i of each, so arrays of
    // differing lengths are refused before anything is written.
    if (m_avPositions.GetNumItems() != iNumResults)
    {
        LogError(zvl::String("Num positions differs from num. results"), ZVL_CODE_LOCATION);
        return false;
    }
    if (m_aiElementIndices.GetNumItems() > 0 && m_aiElementIndices.GetNumItems() != iNumResults)
    {
        LogError(zvl::String("Num IDs differs from num. results"), ZVL_CODE_LOCATION);
        return false;
    }
    // Scalars have no types, so this array is compared for vectors only.
    if (m_iDimension == 3 && m_aiVectorTypes.GetNumItems() != iNumResults)
    {
        LogError(zvl::String("Num vector types differs from num. results"), ZVL_CODE_LOCATION);
        return false;
    }

    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeInt(zvl::String("Dimension"), m_iDimension);
    pRoot->setAttributeInt(zvl::String("MapToBlockID"), m_iMapToBlockID);
    pRoot->setAttributeBool(zvl::String("GlobalPositions"), m_bGlobalPositions);
    pRoot->setAttributeBool(zvl::String("GlobalResults"), m_bGlobalResults);
    // The byte colour is stored as float components, and ReadBlock converts it back. Its default
    // there, 1.0 for each component, is the same white as the constructor's 255.
    pRoot->setAttributeColor(zvl::String("VectorColor"), KRZvlConvertApi::toColor3f(m_vectorColor));
    pRoot->setAttributeFloat(zvl::String("ScalingFactor"), m_fScalingFactor);

    const KRString sBase = GetBaseFilename();
    const KRString sPositions = sBase + KRString(L"-Positions");
    // The || stops at the first failure, so an entry is listed in the document only after its data
    // has been written. The entries below follow the same pattern.
    if (!m_pDatabase->WriteDataVector(sPositions, m_avPositions) ||
        !m_pDatabase->AddFileInfo(pRoot, KRString(sm_szPositions), sPositions, m_avPositions.GetNumItems()))
        return false;
    if (m_aiElementIndices.GetNumItems() > 0)
    {
        const KRString sIndices = sBase + KRString(L"-PositionIDs");
        if (!m_pDatabase->WriteDataInt(sIndices, m_aiElementIndices) ||
            !m_pDatabase->AddFileInfo(pRoot, KRString(sm_szElementIndices), sIndices,
                                      m_aiElementIndices.GetNumItems()))
            return false;
    }
    if (m_iDimension == 1)
    {
        const KRString sScalars = sBase + KRString(L"-ScalarResult");
        if (!m_pDatabase->WriteDataFloat(sScalars, m_afScalarResults) ||
            !m_pDatabase->AddFileInfo(pRoot, KRString(sm_szPositionScalarResult), sScalars,
                                      m_afScalarResults.GetNumItems()))
            return false;
    }
    else
    {
        const KRString sVectors = sBase + KRString(L"-VectorResult");
        const KRString sTypes = sBase + KRString(L"-VectorTypes");
        // Vectors and types are written as a pair, because ReadBlock asks for both whenever the
        // dimension is not 1.
        if (!m_pDatabase->WriteDataVector(sVectors, m_avVectorResults) ||
            !m_pDatabase->AddFileInfo(pRoot, KRString(sm_szPositionVectorResult), sVectors,
                                      m_avVectorResults.GetNumItems()) ||
            !m_pDatabase->WriteDataInt(sTypes, m_aiVectorTypes) ||
            !m_pDatabase->AddFileInfo(pRoot, KRString(sm_szPositionVectorTypes), sTypes, m_aiVectorTypes.GetNumItems()))
            return false;
    }
    // Written last, so a failed data entry above returns before a document refers to it.
    return WriteBlockXml(*doc);
}

// Works in three stages: the attributes, then the location and count of each entry, then the data.
// m_bRead is set only at the very end, so after a failure the next call starts over. The
// attributes have by then already taken the document's values.
bool KRFxPositionResultValuesBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    m_iDimension = pRoot->getAttributeInt(zvl::String("Dimension"), -1);
    // Without one the vector entries are read (-1 stays, as stored); any
    // other count would read as vectors too and leave the block's users a
    // dimension they cannot place.
    if (m_iDimension != 1 && m_iDimension != 3 && m_iDimension != -1)
    {
        LogError(zvl::String("Position result values block (block ID %1) gives %2 dimensions: its values have 1 or 3")
                     .arg(m_iID)
                     .arg(m_iDimension),
                 ZVL_CODE_LOCATION);
        return false;
    }
    m_iMapToBlockID = pRoot->getAttributeInt(zvl::String("MapToBlockID"), -1);
    // A document without these two flags means global, matching the constructor.
    m_bGlobalPositions = pRoot->getAttributeBool(zvl::String("GlobalPositions"), true);
    m_bGlobalResults = pRoot->getAttributeBool(zvl::String("GlobalResults"), true);
    m_vectorColor = KRZvlConvertApi::toKRByteColor(
        pRoot->getAttributeColor(zvl::String("VectorColor"), zvl::Color3f(1.0f, 1.0f, 1.0f)));
    m_fScalingFactor = pRoot->getAttributeFloat(zvl::String("ScalingFactor"), 1.0f);

    // Every entry is located before any is read, and the counts compared:
    // the arrays are parallel, so one of another length cannot be paired.
    KRString sIndices, sPositions, sResults, sTypes;
    int iNumIndices = -1, iNumPositions = -1, iNumResults = -1, iNumTypes = -1;
    // Unlike in the node block, a missing entry is an error here: each result needs its element
    // and its position.
    if (!m_pDatabase->GetFileInfo(pRoot, KRString(sm_szElementIndices), &sIndices, &iNumIndices))
    {
        LogError(zvl::String("No element indices specified for position result values"), ZVL_CODE_LOCATION);
        return false;
    }
    if (!m_pDatabase->GetFileInfo(pRoot, KRString(sm_szPositions), &sPositions, &iNumPositions))
    {
        LogError(zvl::String("No positions specified for position result values"), ZVL_CODE_LOCATION);
        return false;
    }
    // Everything but 1 takes the vector branch, including the -1 of a document without a
    // dimension.
    const bool bScalar = m_iDimension == 1;
    if (bScalar)
    {
        if (!m_pDatabase->GetFileInfo(pRoot, KRString(sm_szPositionScalarResult), &sResults, &iNumResults))
        {
            LogError(zvl::String("No scalar values specified for position result values"), ZVL_CODE_LOCATION);
            return false;
        }
        // Scalar blocks have no type entry, so the count is made equal here and the shared
        // comparison below passes on this point.
        iNumTypes = iNumResults;
    }
    else
    {
        if (!m_pDatabase->GetFileInfo(pRoot, KRString(sm_szPositionVectorResult), &sResults, &iNumResults))
        {
            LogError(zvl::String("No vector values specified for position result values"), ZVL_CODE_LOCATION);
            return false;
        }
        if (!m_pDatabase->GetFileInfo(pRoot, KRString(sm_szPositionVectorTypes), &sTypes, &iNumTypes))
        {
            LogError(zvl::String("No vector types specified for position result values"), ZVL_CODE_LOCATION);
            return false;
        }
    }
    // With 10 element indices, 10 positions and 9 results the block is refused as a whole, since
    // nothing tells which entry lacks its result.
    if (iNumIndices != iNumResults || iNumPositions != iNumResults || iNumTypes != iNumResults)
    {
        LogError(zvl::String("Position result entry counts differ: %1 element indices, %2 positions, %3 results, "
                             "%4 vector types")
                     .arg(iNumIndices)
                     .arg(iNumPositions)
                     .arg(iNumResults)
                     .arg(bScalar ? iNumResults : iNumTypes),
                 ZVL_CODE_LOCATION);
        return false;
    }
    // Each read also checks its entry holds exactly the stated count.
    bool bOk = m_pDatabase->ReadDataInt(sIndices, &m_aiElementIndices, iNumIndices) &&
               m_pDatabase->ReadDataVector(sPositions, &m_avPositions, iNumPositions);
    // bOk carries the first failure along, so no further entry is read after it and one message
    // covers all the reads.
    if (bOk && bScalar) bOk = m_pDatabase->ReadDataFloat(sResults, &m_afScalarResults, iNumResults);
    if (bOk && !bScalar)
        bOk = m_pDatabase->ReadDataVector(sResults, &m_avVectorResults, iNumResults) &&
              m_pDatabase->ReadDataInt(sTypes, &m_aiVectorTypes, iNumTypes);
    if (!bOk)
    {
        LogError(zvl::String("Error reading position data"), ZVL_CODE_LOCATION);
        return false;
    }
    // Reached only when every array in use has been loaded, so a block marked by this method has
    // arrays of matching length.
    m_bRead = true;
    return true;
}
