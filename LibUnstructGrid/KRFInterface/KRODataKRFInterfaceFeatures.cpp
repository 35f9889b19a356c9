// Precomputed features of a native file. A feature text (the text of an
// internal-string block) names per state the blocks that hold a feature
// another program has already computed: face sets with their nodes, results,
// grid points. The getters hand these blocks to the engine instead of
// computing the feature.
//
// The texts, like every block id and count in them, come from the file: a
// face set's vertex references are checked against its node block, a grid's
// size against its node and computed blocks, and value indices against the
// values, before anything is indexed.

#include "KRFInterface/KRODataKRFInterface.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROError.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROIFSConverter.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFInternalStringBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Foundation/KRORealArray.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <memory>
#include <string>

namespace {

const wchar_t* const kCutPlaneKeyword = L"%CUTPLANE";
const wchar_t* const kIsoSurfaceKeyword = L"%ISOSURFACE";
const wchar_t* const kCutSurfaceKeyword = L"%CUTSURFACE";
const wchar_t* const kParticleTraceKeyword = L"%PARTICLETRACE";

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r';
}

// A cursor over one line of a feature text.
class LineReader
{
public:
    explicit LineReader(std::wstring line) : m_line(std::move(line)) {}

    // The next word: leading blanks skipped, then up to a blank, tab or
    // comma; the separator is passed over.
    std::wstring NextWord() { return Next(true); }
    // The next blank-separated token (an item: its fields keep their commas).
    std::wstring NextToken() { return Next(false); }
    // What is left, trimmed.
    std::wstring Rest() const
    {
        size_t b = m_pos;
        size_t e = m_line.size();
        while (b < e && IsBlank(m_line[b]))
            ++b;
        while (e > b && IsBlank(m_line[e - 1]))
            --e;
        return m_line.substr(b, e - b);
    }

private:
    std::wstring Next(bool bCommaEnds)
    {
        while (m_pos < m_line.size() && IsBlank(m_line[m_pos]))
            ++m_pos;
        const size_t b = m_pos;
        while (m_pos < m_line.size() && !IsBlank(m_line[m_pos]) && !(bCommaEnds && m_line[m_pos] == L','))
            ++m_pos;
        const std::wstring word = m_line.substr(b, m_pos - b);
        if (m_pos < m_line.size())
            ++m_pos;
        return word;
    }

    std::wstring m_line;
    size_t m_pos = 0;
};

// A decimal integer as the text begins with it; iDefault for a field without
// digits. Numbers beyond the int range are clamped, so a forged id names no
// block rather than another one.
int ToInt(const std::wstring& sField, int iDefault)
{
    size_t i = 0;
    while (i < sField.size() && IsBlank(sField[i]))
        ++i;
    bool bNegative = false;
    if (i < sField.size() && (sField[i] == L'-' || sField[i] == L'+'))
        bNegative = sField[i++] == L'-';
    if (i >= sField.size() || sField[i] < L'0' || sField[i] > L'9')
        return iDefault;
    long long llValue = 0;
    for (; i < sField.size() && sField[i] >= L'0' && sField[i] <= L'9'; ++i)
    {
        llValue = llValue * 10 + (sField[i] - L'0');
        if (llValue > INT_MAX)
            llValue = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative)
        llValue = -llValue;
    return static_cast<int>(llValue < INT_MIN ? INT_MIN : (llValue > INT_MAX ? INT_MAX : llValue));
}

// The comma-separated fields of an item as integers, at least iNumFields of
// them (missing ones 0).
std::vector<int> ItemFields(const std::wstring& sItem, size_t iNumFields)
{
    std::vector<int> aiFields;
    size_t b = 0;
    while (b <= sItem.size())
    {
        size_t e = sItem.find(L',', b);
        if (e == std::wstring::npos)
            e = sItem.size();
        aiFields.push_back(ToInt(sItem.substr(b, e - b), 0));
        b = e + 1;
    }
    if (aiFields.size() < iNumFields)
        aiFields.resize(iNumFields, 0);
    return aiFields;
}

// The item count of a state line. Items past the line's end read as empty
// ones; a forged count makes no more of them than the line has characters,
// so the work stays bounded by the file.
int ItemCount(const std::wstring& sCount, size_t iLineLength)
{
    const long long iCount = ToInt(sCount, 0);
    return static_cast<int>(std::min<long long>(iCount, static_cast<long long>(iLineLength) + 1));
}

KRFEMResultMappingType MappingOfCode(int iCode)
{
    switch (iCode)
    {
    case 1:
        return KRFEM_RESMAPPING_NODES;
    case 2:
    case 6:
        return KRFEM_RESMAPPING_ELEMENT;
    case 3:
    case 7:
        return KRFEM_RESMAPPING_ELEMENT_NODES;
    case 4:
        return KRFEM_RESMAPPING_ELEMENT_SURFACES;
    default:
        return KRFEM_RESMAPPING_UNKNOWN;
    }
}

// The mapping code of a cutting-plane item: field 5, 1 when missing or not
// a number.
int MappingCode(const std::wstring& sItem)
{
    size_t iPos = 0;
    for (int i = 0; i < 4; ++i)
    {
        iPos = sItem.find(L',', iPos);
        if (iPos == std::wstring::npos)
            return 1;
        ++iPos;
    }
    return ToInt(sItem.substr(iPos, sItem.find(L',', iPos) - iPos), 1);
}

std::wstring Wide(const KRString& s)
{
    const wchar_t* psz = ~s;
    return psz ? std::wstring(psz) : std::wstring();
}

} // namespace

// ---------------------------------------------------------------------------
// Finding feature texts

void KRDataKRFInterface::FindFeatureTexts(const wchar_t* pszKeyword, bool bFirstOnly, std::vector<KRString>* pasTexts) const
{
    ZVL_ASSERT_RETURN(m_pParser && pasTexts, );
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_INTERNALSTRING);
    for (int i = 0; i < iNumBlocks; ++i)
    {
        auto* pBlock = dynamic_cast<KRFInternalStringBlock*>(m_pParser->GetBlockByIndex(KRF_INTERNALSTRING, i));
        if (!pBlock || !pBlock->ReadBlock())
            continue;
        const KRString sText = *pBlock->GetString();
        const std::wstring sWide = Wide(sText);
        LineReader reader(sWide.substr(0, sWide.find(L'\n')));
        const std::wstring sWord = reader.NextWord();
        const bool bMatch = pszKeyword ? sWord == pszKeyword
                                       : (sWord == kCutPlaneKeyword || sWord == kIsoSurfaceKeyword ||
                                          sWord == kCutSurfaceKeyword || sWord == kParticleTraceKeyword);
        if (!bMatch)
            continue;
        pasTexts->push_back(sText);
        if (bFirstOnly)
            return;
    }
}

bool KRDataKRFInterface::HasPrecomputedCuttingPlanes()
{
    std::vector<KRString> asTexts;
    FindFeatureTexts(kCutPlaneKeyword, true, &asTexts);
    return !asTexts.empty();
}

bool KRDataKRFInterface::HasPrecomputedIsosurfaces()
{
    std::vector<KRString> asTexts;
    FindFeatureTexts(kIsoSurfaceKeyword, true, &asTexts);
    return !asTexts.empty();
}

KRIntArray KRDataKRFInterface::GetPrecomputedParticleTraceIDs()
{
    KRIntArray aiIDs;
    ZVL_ASSERT_RETURN(m_pParser, aiIDs);
    std::vector<KRString> asTexts;
    FindFeatureTexts(kParticleTraceKeyword, false, &asTexts);
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_INTERNALSTRING);
    if (iNumBlocks > 0)
        aiIDs.ReserveCapacity(iNumBlocks);
    for (const KRString& sText : asTexts)
    {
        const std::wstring sWide = Wide(sText);
        LineReader reader(sWide.substr(0, sWide.find(L'\n')));
        reader.NextWord();
        aiIDs.AddGrow(ToInt(reader.NextWord(), 0));
    }
    return aiIDs;
}

bool KRDataKRFInterface::FindFeatureStateLine(const wchar_t* pszKeyword, int iFeatureID, int iStateID, KRString* psLine)
{
    std::vector<KRString> asTexts;
    FindFeatureTexts(pszKeyword, false, &asTexts);
    for (const KRString& sText : asTexts)
    {
        const std::wstring sWide = Wide(sText);
        size_t iLineEnd = sWide.find(L'\n');
        LineReader header(sWide.substr(0, iLineEnd));
        header.NextWord();
        if (ToInt(header.NextWord(), 0) != iFeatureID)
            continue;
        // Only the first text with the id counts.
        const int iNumLines = ToInt(header.NextWord(), 0);
        for (int i = 0; i < iNumLines && iLineEnd != std::wstring::npos; ++i)
        {
            const size_t iStart = iLineEnd + 1;
            iLineEnd = sWide.find(L'\n', iStart);
            const std::wstring sLine =
                sWide.substr(iStart, iLineEnd == std::wstring::npos ? std::wstring::npos : iLineEnd - iStart);
            LineReader line(sLine);
            if (ToInt(line.NextWord(), 0) == iStateID)
            {
                *psLine = KRString(sLine.c_str());
                return true;
            }
        }
        return false;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Settings of the features

namespace {

// Reads every properties block in block order and hands its group on.
template <class Visit>
void VisitPropertyGroups(KRFParser* pParser, Visit fVisit)
{
    const int iNumBlocks = pParser->GetNumBlocks(KRF_PROPERTIES);
    for (int i = 0; i < iNumBlocks; ++i)
    {
        auto* pPropBlock = dynamic_cast<KRFPropertiesBlock*>(pParser->GetBlockByIndex(KRF_PROPERTIES, i));
        ZVL_ASSERT_RETURN(pPropBlock, );
        // A block that fails to read gives its group as far as it was read.
        static_cast<void>(pPropBlock->ReadBlock());
        KRLegacyPropertyGroupAPI* pGroup = pPropBlock->GetProperties();
        ZVL_ASSERT_RETURN(pGroup, );
        fVisit(pGroup);
    }
}

void SortFeatureGroups(KRFParser* pParser, int iFeatureClass, int iPartContext, KRPropertyGroupIPArray* papFeatures,
                       KRPropertyGroupIPArray* papPartAttributes)
{
    VisitPropertyGroups(pParser, [&](KRLegacyPropertyGroupAPI* pGroup) {
        if (pGroup->GetClassType() == iFeatureClass)
            papFeatures->Add(pGroup);
        else if (pGroup->GetClassType() == KR_CT_PART_ATTRIBUTES && pGroup->GetNumContextItems() > 1 &&
                 pGroup->GetContext(1) == iPartContext)
            papPartAttributes->Add(pGroup);
    });
}

} // namespace

void KRDataKRFInterface::GetLegacyCutplaneProperties(KRPropertyGroupIPArray* papCutplanePropGroups,
                                                     KRPropertyGroupIPArray* papCutplanePartAttributesPropGroups)
{
    ZVL_ASSERT_RETURN(papCutplanePropGroups && papCutplanePartAttributesPropGroups && m_pParser, );
    SortFeatureGroups(m_pParser, KR_CT_CUTPLANE, 2, papCutplanePropGroups, papCutplanePartAttributesPropGroups);
}

void KRDataKRFInterface::GetLegacyIsoSurfaceProperties(KRPropertyGroupIPArray* papIsoSurfacePropGroups,
                                                       KRPropertyGroupIPArray* papIsoSurfacePartAttributesPropGroups)
{
    ZVL_ASSERT_RETURN(papIsoSurfacePropGroups && papIsoSurfacePartAttributesPropGroups && m_pParser, );
    SortFeatureGroups(m_pParser, KR_CT_ISO_SURFACE, 1, papIsoSurfacePropGroups, papIsoSurfacePartAttributesPropGroups);
}

// ---------------------------------------------------------------------------
// The feature getters

namespace {

// Values above the single-precision undefined threshold become DBL_MAX
// (compared in double: the arrays may hold DBL_MAX already).
bool IsUndefinedFloat(double dValue)
{
    return !(dValue < static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT));
}

void WidenUndefined(KRRealArray* pafValues)
{
    double* pd = pafValues->GetDataPtr();
    for (int i = 0; i < pafValues->GetNumItems(); ++i)
    {
        if (IsUndefinedFloat(pd[i]))
            pd[i] = KR_UNDEFINED_REAL;
    }
}

void WidenUndefined(KRVectorArray* paVectors)
{
    for (int i = 0; i < paVectors->GetNumItems(); ++i)
    {
        const KRVector& v = (*paVectors)[i];
        if (IsUndefinedFloat(v.x) || IsUndefinedFloat(v.y) || IsUndefinedFloat(v.z))
            paVectors->Set(i, KR_UNDEFINED_VECTOR);
    }
}

// A computed flag: the value truncated to an integer, stored as a byte. A
// value beyond the integers (a forged or undefined one) gives 0.
unsigned char ComputedFlag(float fValue)
{
    const double d = fValue;
    return d > -2147483649.0 && d < 2147483648.0 ? static_cast<unsigned char>(static_cast<int>(d)) : 0;
}

// A block's values over a grid's values from the first point on: points
// past the block keep their undefined value, a longer block lengthens the
// array. Vectors are copied the same way, so that a short block leaves
// undefined vectors rather than a vector array shorter than the grid.
template <class Values, class GridValues>
void CopyOverGrid(const Values& aValues, GridValues* paGridValues)
{
    for (int i = 0; i < aValues.GetNumItems(); ++i)
        paGridValues->SetAtGrow(i, aValues[i]);
    WidenUndefined(paGridValues);
}

// A block's values picked by indices; an index past the values (which the
// file may give) takes the undefined value.
KRRealArray* PickValues(const KRFloatArray& afValues, const zvl::Array<unsigned int>& auiIndices)
{
    KRRealArray* pafPicked = new KRRealArray;
    pafPicked->Alloc(static_cast<int>(auiIndices.size()), -1, true);
    double* pd = pafPicked->GetDataPtr();
    const unsigned int uiNumValues = static_cast<unsigned int>(afValues.GetNumItems());
    for (size_t k = 0; k < auiIndices.size(); ++k)
        pd[k] = auiIndices[k] < uiNumValues ? afValues[static_cast<int>(auiIndices[k])] : KR_UNDEFINED_REAL;
    return pafPicked;
}

// A block's values into a feature's scalar result; a block of none gives
// none (the float copy takes a count above 0 only).
void CopyFeatureValues(const KRFloatArray* pafValues, KRDataPartScalarResult* pScalars)
{
    if (pafValues && pafValues->GetNumItems() > 0)
        pScalars->CopyResults(*pafValues);
    else
        pScalars->SetResults(nullptr);
}

} // namespace

KRFResultBlock* KRDataKRFInterface::ReadFeatureResults(int iBlockID, KRError::ErrorCode missingCode,
                                                       const char* pszMissing, KRError::ErrorCode readCode,
                                                       KRError* pError)
{
    auto* pBlock = dynamic_cast<KRFResultBlock*>(m_pParser->GetBlock(KRF_RESULTS, iBlockID));
    if (!pBlock)
    {
        Fail(pError, missingCode, pszMissing);
        return nullptr;
    }
    if (!pBlock->ReadBlock())
    {
        Fail(pError, readCode, "Error reading block.");
        return nullptr;
    }
    return pBlock;
}

// One face set with its node block (same id) becomes a new result appended
// to the caller's array; its scalar and vector blocks are attached.
bool KRDataKRFInterface::ReadFeatureItem(const std::vector<int>& aiFields, bool bCutPlane,
                                         KRFeatureExtractionResultPtrArray* papResults, KRError* pError)
{
    const int iGeometryID = aiFields[0];
    const int iScalarID = aiFields[1];
    const int iVectorID = aiFields[3];
    const KRFEMResultMappingType mapping = bCutPlane ? MappingOfCode(aiFields[4]) : KRFEM_RESMAPPING_NODES;
    auto* pIFSBlock = dynamic_cast<KRFIndexedFaceSetBlock*>(m_pParser->GetBlock(KRF_INDEXEDFACESET, iGeometryID));
    auto* pNodeBlock = dynamic_cast<KRFNodeBlock*>(m_pParser->GetBlock(KRF_NODES, iGeometryID));
    if (!pIFSBlock || !pNodeBlock)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                           bCutPlane ? "Could not find IFS or node block for cutplane."
                                     : "Could not find IFS or node block for iso surface.");
    if (!pIFSBlock->ReadBlock() || !pNodeBlock->ReadBlock() || !pNodeBlock->GetNodes())
        return Fail(pError, KRError::KR_ERR_READ_FAILED, "Error reading block.");
    const KRVectorArray& aNodes = *pNodeBlock->GetNodes();
    const zvl::ref<KRIFS> pIFS(pIFSBlock->GetIFS());
    // Mended fault: the vertex references indexed the node block's positions
    // unchecked; one past them is a broken file.
    if (pIFS)
    {
        const KRIntArray& aiConnects = *pIFS->GetConnects();
        for (int i = 0; i < aiConnects.GetNumItems(); ++i)
        {
            if (aiConnects[i] < 0 || aiConnects[i] >= aNodes.GetNumItems())
                return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                                   bCutPlane ? "IFS block of cutplane refers to a node that does not exist."
                                             : "IFS block of iso surface refers to a node that does not exist.");
        }
    }

    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
    papResults->Add(pResult);
    zvl::ref<zvl::Array<zvl::Vec3f>> pVertices(new zvl::Array<zvl::Vec3f>(static_cast<size_t>(aNodes.GetNumItems())));
    for (int i = 0; i < aNodes.GetNumItems(); ++i)
    {
        const KRVector& v = aNodes[i];
        (*pVertices)[static_cast<size_t>(i)] =
            zvl::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
    }
    pResult->SetVertexArray(pVertices.p());

    zvl::Array<unsigned int> auiSources;
    zvl::Array<unsigned int> auiCorners;
    if (pIFS)
    {
        const KRIFSConverter converter(*pIFS);
        const bool bCorners = mapping == KRFEM_RESMAPPING_ELEMENT_NODES;
        pResult->trianglesIndices = converter.generateTriangles(bCutPlane ? &auiSources : nullptr,
                                                                bCorners && bCutPlane ? &auiCorners : nullptr);
        pResult->linesIndices = converter.generateLines();
    }

    if (iScalarID >= 0)
    {
        KRFResultBlock* pBlock = ReadFeatureResults(iScalarID, KRError::KR_ERR_MISSING_DATA,
                                                    bCutPlane ? "Could not find scalar results block for cutplane."
                                                              : "Could not find scalar results block for iso surface.",
                                                    KRError::KR_ERR_READ_FAILED, pError);
        if (!pBlock)
            return false;
        KRDataPartScalarResult* pScalars = new KRDataPartScalarResult;
        pResult->pDataScl = pScalars;
        pScalars->SetResultMapping(mapping);
        if (const KRFloatArray* pafValues = pBlock->Get1DValues())
        {
            // Indices past the block's values (left open by the format) give
            // the undefined value.
            if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES && !auiCorners.empty())
                pScalars->SetResults(PickValues(*pafValues, auiCorners));
            else if (mapping == KRFEM_RESMAPPING_ELEMENT && !auiSources.empty())
                pScalars->SetResults(PickValues(*pafValues, auiSources));
            else
                CopyFeatureValues(pafValues, pScalars);
        }
        pScalars->ConvertUndefinedFloatToUndefinedRealIfNeeded();
    }
    if (iVectorID >= 0)
    {
        KRFResultBlock* pBlock = ReadFeatureResults(iVectorID, KRError::KR_ERR_MISSING_DATA,
                                                    bCutPlane ? "Could not find vector results block for cutplane."
                                                              : "Could not find vector results block for iso surface.",
                                                    KRError::KR_ERR_READ_FAILED, pError);
        if (!pBlock)
            return false;
        KRDataPartVectorResult* pVectors = new KRDataPartVectorResult;
        pResult->pDataVec = pVectors;
        if (const KRVectorArray* paValues = pBlock->Get3DValues())
        {
            pVectors->CopyVectors(*paValues);
            pVectors->ConvertUndefinedFloatToUndefinedRealIfNeeded();
        }
    }
    return true;
}

// Fields: node block, I, J, computed block, scalar block, vector block.
bool KRDataKRFInterface::ReadCutPlaneGrid(const std::vector<int>& aiFields, KRCutPlaneGrid** ppGrid, KRError* pError)
{
    const int iNumI = aiFields[1];
    const int iNumJ = aiFields[2];
    const int iScalarID = aiFields[4];
    const int iVectorID = aiFields[5];
    auto* pNodeBlock = dynamic_cast<KRFNodeBlock*>(m_pParser->GetBlock(KRF_NODES, aiFields[0]));
    auto* pComputedBlock = dynamic_cast<KRFResultBlock*>(m_pParser->GetBlock(KRF_RESULTS, aiFields[3]));
    if (!pNodeBlock || !pComputedBlock)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                           "Could not find node and computed blocks for cutplane grid.");
    if (!pNodeBlock->ReadBlock() || !pNodeBlock->GetNodes() || !pComputedBlock->ReadBlock())
        return Fail(pError, KRError::KR_ERR_MISSING_DATA, "Error reading block.");
    // Mended fault: I and J from the text sized the grid whatever its blocks
    // held. The grid's points and computed flags come from these blocks, so
    // both must hold exactly I x J items.
    const long long iNumPoints = static_cast<long long>(iNumI) * iNumJ;
    const KRFloatArray* pafComputed = pComputedBlock->Get1DValues();
    if (iNumI < 1 || iNumJ < 1 || iNumPoints != pNodeBlock->GetNodes()->GetNumItems() ||
        (pafComputed && iNumPoints != pafComputed->GetNumItems()))
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                           "The cutplane grid's size does not match its node and computed blocks.");

    std::unique_ptr<KRCutPlaneGrid> pGrid(new KRCutPlaneGrid(iNumI, iNumJ, iScalarID >= 0, iVectorID >= 0));
    pGrid->GetNodes().CopyData(pNodeBlock->GetNodes()->GetDataPtr(), static_cast<int>(iNumPoints));
    if (pafComputed)
    {
        unsigned char* pubComputed = pGrid->GetComputed().GetDataPtr();
        for (int i = 0; i < pafComputed->GetNumItems(); ++i)
            pubComputed[i] = ComputedFlag((*pafComputed)[i]);
    }
    if (iScalarID >= 0)
    {
        KRFResultBlock* pBlock = ReadFeatureResults(iScalarID, KRError::KR_ERR_READ_FAILED,
                                                    "Could not find scalar results block for cutplane grid",
                                                    KRError::KR_ERR_READ_FAILED, pError);
        if (!pBlock)
            return false;
        if (const KRFloatArray* pafValues = pBlock->Get1DValues())
            CopyOverGrid(*pafValues, pGrid->GetScalars());
    }
    if (iVectorID >= 0)
    {
        KRFResultBlock* pBlock = ReadFeatureResults(iVectorID, KRError::KR_ERR_MISSING_DATA,
                                                    "Could not find vector results block for cutplane grid.",
                                                    KRError::KR_ERR_MISSING_DATA, pError);
        if (!pBlock)
            return false;
        if (const KRVectorArray* paValues = pBlock->Get3DValues())
            CopyOverGrid(*paValues, pGrid->GetVectors());
    }
    *ppGrid = pGrid.release();
    return true;
}

bool KRDataKRFInterface::GetCutPlane(const KRCutPlaneParameters& params, int iStateID,
                                     KRFeatureExtractionResultPtrArray* papResults, KRCutPlaneGrid** ppGrid,
                                     KRProgress* /*pProgress*/, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pParser && papResults && ppGrid, false);
    KRString sLine;
    if (!FindFeatureStateLine(kCutPlaneKeyword, params.GetID(), iStateID, &sLine))
        return false;
    const std::wstring sWide = Wide(sLine);
    LineReader line(sWide);
    line.NextWord();
    const int iNumItems = ItemCount(line.NextWord(), sWide.size());
    for (int i = 0; i < iNumItems; ++i)
    {
        const std::wstring sItem = line.NextToken();
        std::vector<int> aiFields = ItemFields(sItem, 5);
        aiFields[4] = MappingCode(sItem);
        if (!ReadFeatureItem(aiFields, true, papResults, pError))
            return false;
    }
    LineReader rest(line.Rest());
    if (rest.NextToken() != L"GRID:")
        return true;
    return ReadCutPlaneGrid(ItemFields(rest.NextToken(), 6), ppGrid, pError);
}

bool KRDataKRFInterface::GetIsoSurface(const KRIsoSurfaceParameters& params, int iStateID,
                                       KRFeatureExtractionResultPtrArray* papResults, KRProgress* /*pProgress*/,
                                       KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pParser && papResults, false);
    KRString sLine;
    if (!FindFeatureStateLine(kIsoSurfaceKeyword, params.GetID(), iStateID, &sLine))
        return false;
    const std::wstring sWide = Wide(sLine);
    LineReader line(sWide);
    line.NextWord();
    const int iNumItems = ItemCount(line.NextWord(), sWide.size());
    for (int i = 0; i < iNumItems; ++i)
    {
        if (!ReadFeatureItem(ItemFields(line.NextToken(), 4), false, papResults, pError))
            return false;
    }
    return true;
}

bool KRDataKRFInterface::GetCutSurface(const KRCutSurfaceParameters& params, int iStateID, KRCutSurfaceResult* pResult,
                                       KRProgress* /*pProgress*/, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pParser && pResult, false);
    ZVL_ASSERT(pResult->pIFS == params.GetIFS());
    ZVL_ASSERT(pResult->pNodes == params.GetNodes());
    KRString sLine;
    if (!FindFeatureStateLine(kCutSurfaceKeyword, params.GetID(), iStateID, &sLine))
        return false;
    LineReader line(Wide(sLine));
    line.NextWord();
    // A cut surface is one item. Mended fault: another count was asserted,
    // which file data must not reach; it is refused.
    const int iNumItems = ToInt(line.NextWord(), 0);
    if (iNumItems != 1)
        return Fail(pError, KRError::KR_ERR_READ_FAILED,
                    zvl::String("The state line of cut surface (ID %1) gives %2 items; a cut surface is one.")
                        .arg(params.GetID())
                        .arg(iNumItems));
    const std::vector<int> aiFields = ItemFields(line.NextToken(), 4);
    const int iScalarID = aiFields[1];
    const int iVectorID = aiFields[3];
    // The values are drawn on the caller's surface, one per node.
    const int iNumNodes = pResult->pNodes ? pResult->pNodes->GetNumNodes() : 0;
    const zvl::String sMisfit = zvl::String("Stored values do not fit the cut surface (ID %1).").arg(params.GetID());
    if (pResult->pFringes && iScalarID >= 0)
    {
        KRFResultBlock* pBlock = ReadFeatureResults(iScalarID, KRError::KR_ERR_MISSING_DATA,
                                                    "Could not find scalar results block for cut surface.",
                                                    KRError::KR_ERR_READ_FAILED, pError);
        if (!pBlock)
            return false;
        // Mended fault: values fewer than the surface's nodes were taken (the
        // drawables read one per node), and a block of no values reached the
        // copy's assertion.
        const KRFloatArray* pafValues = pBlock->Get1DValues();
        if (pafValues && pafValues->GetNumItems() < iNumNodes)
            return Fail(pError, KRError::KR_ERR_READ_FAILED, sMisfit);
        pResult->pFringes->SetResultMapping(KRFEM_RESMAPPING_NODES);
        CopyFeatureValues(pafValues, pResult->pFringes);
        pResult->pFringes->ConvertUndefinedFloatToUndefinedRealIfNeeded();
    }
    if (pResult->pVectors && iVectorID >= 0)
    {
        KRFResultBlock* pBlock = ReadFeatureResults(iVectorID, KRError::KR_ERR_MISSING_DATA,
                                                    "Could not find vector results block for cut surface.",
                                                    KRError::KR_ERR_READ_FAILED, pError);
        if (!pBlock)
            return false;
        if (const KRVectorArray* paValues = pBlock->Get3DValues())
        {
            if (paValues->GetNumItems() < iNumNodes)
                return Fail(pError, KRError::KR_ERR_READ_FAILED, sMisfit);
            pResult->pVectors->CopyVectors(*paValues);
            pResult->pVectors->ConvertUndefinedFloatToUndefinedRealIfNeeded();
        }
    }
    return true;
}

bool KRDataKRFInterface::GetParticleTrace(int iTraceGroupID, int /*iTraceIndex*/,
                                          const KRParticleTraceParameters& /*params*/, int iStateID,
                                          KRParticleTraceData* pTrace, KRProgress* /*pProgress*/, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pParser && pTrace, false);
    KRString sLine;
    if (!FindFeatureStateLine(kParticleTraceKeyword, iTraceGroupID, iStateID, &sLine))
        return false;
    LineReader line(Wide(sLine));
    line.NextWord();
    const std::vector<int> aiFields = ItemFields(line.NextToken(), 4);
    const int iPositionID = aiFields[0];
    const int iTimeID = aiFields[1];
    const int iScalarID = aiFields[2];
    // Mended fault: a negative position block id was asserted, which file
    // data must not reach; no block has it, so it is refused as missing.
    KRFResultBlock* pPositionBlock =
        ReadFeatureResults(iPositionID, KRError::KR_ERR_MISSING_DATA, "Could not find particle trace position block.",
                           KRError::KR_ERR_READ_FAILED, pError);
    if (!pPositionBlock)
        return false;
    const KRVectorArray* paPositions = pPositionBlock->Get3DValues();
    if (!paPositions)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA, "Inconsistent data.");
    // The time and the scalar block are missing under one message.
    KRFResultBlock* apBlocks[2] = {nullptr, nullptr};
    const int aiIDs[2] = {iTimeID, iScalarID};
    for (int k = 0; k < 2; ++k)
    {
        if (aiIDs[k] < 0)
            continue;
        apBlocks[k] =
            ReadFeatureResults(aiIDs[k], KRError::KR_ERR_MISSING_DATA, "Could not find particle trace time block.",
                               KRError::KR_ERR_READ_FAILED, pError);
        if (!apBlocks[k])
            return false;
    }
    std::unique_ptr<KRRealArray> apValues[2];
    for (int k = 0; k < 2; ++k)
    {
        const KRFloatArray* pafValues = apBlocks[k] ? apBlocks[k]->Get1DValues() : nullptr;
        if (!pafValues || pafValues->GetNumItems() < 1)
            continue;
        apValues[k].reset(new KRRealArray);
        apValues[k]->Alloc(pafValues->GetNumItems(), -1, true);
        for (int i = 0; i < pafValues->GetNumItems(); ++i)
            apValues[k]->Set(i, (*pafValues)[i]);
    }
    // Times stay as they are; scalars are widened to the engine's undefined.
    if (apValues[1])
        WidenUndefined(apValues[1].get());
    return pTrace->Set(*paPositions, apValues[0].get(), apValues[1].get());
}
