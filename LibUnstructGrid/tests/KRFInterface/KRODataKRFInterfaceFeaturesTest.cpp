/*
 * Tests how KRDataKRFInterface reads precomputed features: cut planes, iso surfaces, cut surfaces
 * and particle traces. A feature is a text block whose first line gives a keyword, the feature id
 * and the number of state lines; a state line gives the state id, an item count and items made of
 * comma-separated block ids. A getter finds the text by keyword and id, then the line of the
 * state, then the blocks the items name. The tests first write those blocks, then the texts, open
 * the file and compare what arrives in arrays or objects that belong to the caller. In an id
 * field, -1 means that there is no such block.
 */
#include "KRFInterface/KRODataKRFInterface.h"

#include "KRFInterfaceFileSupport.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROError.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "Foundation/KRORealArray.h"

#include "zvlArray.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using krftest::AllForms;
using krftest::FileForm;
using krftest::KRFLog;
using krftest::OpenInterface;

namespace {

// The tests pick forms by position in AllForms(): 0 is ASCII, 1 plain binary, 2 compressed binary.
// Reordering that list would change what they cover without any compile error.
const FileForm& Binary()
{
    return AllForms()[1];
}

const FileForm& Compressed()
{
    return AllForms()[2];
}

// The feature getters' results, deleted with the holder.
struct Results
{
    KRFeatureExtractionResultPtrArray a;
    // The getters append raw pointers that the caller owns. Deleting them here also covers a test
    // left early by a failed ASSERT. Do not copy a Results: both copies would delete the same
    // pointers.
    ~Results()
    {
        for (int i = 0; i < a.GetSize(); ++i)
            delete a[i];
    }
    // The index is not checked, so tests assert the array size before they use it.
    KRFeatureExtractionResult& operator[](int i) { return *a[i]; }
};

// No result gives no values. Tests that must tell a missing result from an empty one check the
// pointer first.
std::vector<double> FeatureValues(const KRDataPartScalarResult* pResult)
{
    std::vector<double> values;
    for (int i = 0; pResult && i < pResult->GetNumResults(); ++i)
        values.push_back(pResult->GetValue(i));
    return values;
}

std::vector<unsigned int> Indices(const zvl::ref<zvl::Array<unsigned int>>& pArray)
{
    return pArray ? std::vector<unsigned int>(pArray->begin(), pArray->end()) : std::vector<unsigned int>();
}

// Face set 10 over node block 10: a quad and a triangle. Face set 11 over
// node block 11: one triangle. Scalars 20 (one per polygon), 21 (one per
// node of 11), 23 (one per corner: 7), 24 (too short for the corners), and
// vectors 22.
void WriteSurfaces(KRFParser& writer)
{
    // Node block and face set carry the same id on purpose: a feature item names one id and the
    // getter takes both blocks by it.
    krftest::WriteNodes(writer, 10, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
    krftest::WriteNodes(writer, 11, {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}});
    // The quad becomes the triangles 0, 1, 2 and 0, 2, 3; with the triangle 1, 4, 2 that makes
    // three triangles from two polygons.
    krftest::WriteFaceSet(writer, 10, 10, {{0, 1, 2, 3}, {1, 4, 2}});
    krftest::WriteFaceSet(writer, 11, 11, {{0, 1, 2}});
    krftest::WriteScalars(writer, 20, 10, {100, 200});
    // 3.4e38 marks an undefined value. It is read back as DBL_MAX in scalars, and one such
    // component makes a whole vector KR_UNDEFINED_VECTOR.
    krftest::WriteScalars(writer, 21, 10, {1, 2, 3.4e38f});
    krftest::WriteVectors(writer, 22, 10, {{1, 2, 3}, {4, 5, 6}, {3.4e38, 0, 0}});
    krftest::WriteScalars(writer, 23, 10, {0, 10, 20, 30, 40, 50, 60});
    krftest::WriteScalars(writer, 24, 10, {0, 10, 20, 30, 40});
    // One value for two polygons, so the second polygon finds none.
    krftest::WriteScalars(writer, 25, 10, {7});
}

// The texts get block ids from 1 in the order given. That order matters where two texts share a
// feature id, since the first of them answers.
std::unique_ptr<KRDataKRFInterface> OpenFeatures(const std::string& name, const FileForm& form,
                                                 const std::vector<std::wstring>& texts)
{
    return OpenInterface(krftest::WrittenPath(name, form, [&](KRFParser& writer) {
        WriteSurfaces(writer);
        for (size_t i = 0; i < texts.size(); ++i)
            krftest::WriteText(writer, static_cast<int>(i) + 1, texts[i]);
    }));
}

// The id is enough to find a stored cut plane; the other parameters stay at their defaults.
KRCutPlaneParameters Plane(int iID)
{
    KRCutPlaneParameters params;
    params.SetID(iID);
    return params;
}

} // namespace

// Ids are listed in file order and repeated ones are kept: two texts with id 1 give 1, 1, 5. The
// last text shows that a tab and a comma separate fields as well as blanks do.
TEST(KRDataKRFInterfaceFeatures, ListsTheFeatureTextsOfBinaryFiles)
{
    const std::vector<std::wstring> texts = {L"%PARTICLETRACE 1 0\n", L"%CUTPLANE 2 0\n", L"no feature\n",
                                             L"%PARTICLETRACE 1 0\n", L"%PARTICLETRACE\t5,0\n"};
    for (const FileForm& form : {Binary(), Compressed()})
    {
        std::unique_ptr<KRDataKRFInterface> pInterface = OpenFeatures("features-list", form, texts);
        EXPECT_TRUE(pInterface->HasPrecomputedCuttingPlanes());
        EXPECT_FALSE(pInterface->HasPrecomputedIsosurfaces());
        const KRIntArray aiIDs = pInterface->GetPrecomputedParticleTraceIDs();
        ASSERT_EQ(3, aiIDs.GetNumItems());
        EXPECT_EQ(1, aiIDs[0]);
        EXPECT_EQ(1, aiIDs[1]);
        EXPECT_EQ(5, aiIDs[2]);
    }
    // An ASCII block takes a first line beginning with "%" as its header.
    std::unique_ptr<KRDataKRFInterface> pAscii = OpenFeatures("features-list", AllForms()[0], texts);
    EXPECT_FALSE(pAscii->HasPrecomputedCuttingPlanes());
    EXPECT_EQ(0, pAscii->GetPrecomputedParticleTraceIDs().GetNumItems());
}

TEST(KRDataKRFInterfaceFeatures, CutPlaneValuesFollowTheItemsMapping)
{
    struct Case
    {
        const wchar_t* pszItem;
        // The item's fifth field selects the mapping: 2 and 6 mean elements, 3 and 7 element
        // nodes. A field that is missing or no number gives nodes.
        KRFEMResultMappingType mapping;
        // The polygon each triangle comes from; the length of the list is the triangle count used
        // in the checks below.
        std::vector<unsigned int> sources;
        // Element values are repeated per triangle. Corner values follow the corner's place in the
        // face set: the quad's 0, 10, 20, 30 become 0, 10, 20 and 0, 20, 30, and the triangle
        // takes 40, 50, 60. Block 24 ends after five values, so the triangle gets 40 and two
        // undefined ones. The other mappings leave the values as stored, here 100 and 200.
        std::vector<double> values;
    } cases[] = {
        {L"11,21,-1,-1,1", KRFEM_RESMAPPING_NODES, {0}, {1, 2, DBL_MAX}},
        // One value per triangle at its polygon: the quad gives two.
        {L"10,20,-1,-1,2", KRFEM_RESMAPPING_ELEMENT, {0, 0, 1}, {100, 100, 200}},
        {L"10,20,-1,-1,6", KRFEM_RESMAPPING_ELEMENT, {0, 0, 1}, {100, 100, 200}},
        // Three per triangle at the corners' positions in the face set.
        {L"10,23,-1,-1,3", KRFEM_RESMAPPING_ELEMENT_NODES, {0, 0, 1}, {0, 10, 20, 0, 20, 30, 40, 50, 60}},
        {L"10,23,-1,-1,7", KRFEM_RESMAPPING_ELEMENT_NODES, {0, 0, 1}, {0, 10, 20, 0, 20, 30, 40, 50, 60}},
        // Pins a mended fault: corner and source indices past the scalar
        // block read beyond its values; they give the undefined value.
        {L"10,24,-1,-1,3", KRFEM_RESMAPPING_ELEMENT_NODES, {0, 0, 1}, {0, 10, 20, 0, 20, 30, 40, DBL_MAX, DBL_MAX}},
        {L"10,25,-1,-1,2", KRFEM_RESMAPPING_ELEMENT, {0, 0, 1}, {7, 7, DBL_MAX}},
        {L"10,20,-1,-1,4", KRFEM_RESMAPPING_ELEMENT_SURFACES, {0, 0, 1}, {100, 200}},
        {L"10,20,-1,-1,5", KRFEM_RESMAPPING_UNKNOWN, {0, 0, 1}, {100, 200}},
        {L"10,20,-1,-1,x", KRFEM_RESMAPPING_NODES, {0, 0, 1}, {100, 200}},
        {L"10,20", KRFEM_RESMAPPING_NODES, {0, 0, 1}, {100, 200}},
    };
    for (const Case& c : cases)
    {
        // State 9 comes first and names another face set without results, so taking the first line
        // and not the one of state 5 would be noticed.
        const std::wstring text = std::wstring(L"%CUTPLANE 3 2\n9 1 11,-1,-1,-1\n5 1 ") + c.pszItem + L"\n";
        std::unique_ptr<KRDataKRFInterface> pInterface = OpenFeatures("features-cutplane", Binary(), {text});
        Results results;
        KRCutPlaneGrid* pGrid = nullptr;
        KRError error;
        const bool bRead = pInterface->GetCutPlane(Plane(3), 5, &results.a, &pGrid, nullptr, &error);
        if (std::wstring(c.pszItem) == L"10,20")
        {
            // The vector field is missing, so vector block 0 is asked for.
            EXPECT_FALSE(bRead);
            EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError());
            continue;
        }
        ASSERT_TRUE(bRead) << c.pszItem;
        EXPECT_FALSE(pGrid);
        ASSERT_EQ(1, results.a.GetSize());
        const KRFeatureExtractionResult& result = results[0];
        ASSERT_TRUE(result.pDataScl) << c.pszItem;
        EXPECT_EQ(c.mapping, result.pDataScl->GetResultMapping()) << c.pszItem;
        EXPECT_EQ(c.values, FeatureValues(result.pDataScl)) << c.pszItem;
        EXPECT_FALSE(result.pDataVec);
        const size_t iNumTriangles = c.sources.size();
        EXPECT_EQ(3 * iNumTriangles, Indices(result.trianglesIndices).size()) << c.pszItem;
        // The vertices are the nodes of the block, shared between triangles: five for face set 10,
        // three for face set 11. They are not copied per corner.
        EXPECT_EQ(c.sources.size() == 3 ? 5u : 3u, result.vertexArray->size());
    }
}

TEST(KRDataKRFInterfaceFeatures, CutPlaneOfAStateReadsItsItems)
{
    const std::wstring text = L"%CUTPLANE 3 3\n5 1 10,20,-1,-1,2\n6 2 11,21,-1,22,1 10,-1,-1,-1,1\n8 1 10\n";
    for (const FileForm& form : {Binary(), Compressed()})
    {
        std::unique_ptr<KRDataKRFInterface> pInterface =
            OpenFeatures("features-cutplane-states", form, {L"%CUTPLANE 3 1\n6 0\n", text, L"%CUTPLANE 9 1\n6 0\n"});
        Results results;
        KRCutPlaneGrid* pGrid = nullptr;
        KRError error;
        // The first text with feature id 3 answers alone: it has no state 5.
        EXPECT_FALSE(pInterface->GetCutPlane(Plane(3), 5, &results.a, &pGrid, nullptr, &error));
        // A state that is not listed answers false but sets no error code. A listed state whose
        // block is missing sets KR_ERR_MISSING_DATA, so callers can tell the two apart.
        EXPECT_EQ(KRError::KR_ERR_NOT_SET, error.GetError());
        ASSERT_TRUE(pInterface->GetCutPlane(Plane(3), 6, &results.a, &pGrid, nullptr, &error));
        // A state line with no items is a success that adds nothing.
        EXPECT_EQ(0, results.a.GetSize());
    }
    std::unique_ptr<KRDataKRFInterface> pInterface = OpenFeatures("features-cutplane-states", Binary(), {text});
    Results results;
    KRCutPlaneGrid* pGrid = nullptr;
    KRError error;
    ASSERT_TRUE(pInterface->GetCutPlane(Plane(3), 6, &results.a, &pGrid, nullptr, &error));
    ASSERT_EQ(2, results.a.GetSize());
    const KRFeatureExtractionResult& first = results[0];
    ASSERT_EQ(3u, first.vertexArray->size());
    // Node block 11 lies at z = 5 and node block 10 at z = 0, so this tells which block the first
    // item took.
    EXPECT_EQ(5.0f, (*first.vertexArray)[2].z());
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2}), Indices(first.trianglesIndices));
    ASSERT_TRUE(first.pDataVec);
    ASSERT_EQ(3, first.pDataVec->GetNumVectors());
    EXPECT_EQ(5.0, first.pDataVec->GetVector(1).y);
    EXPECT_EQ(KR_UNDEFINED_VECTOR, first.pDataVec->GetVector(2));
    // The second item has -1 for scalars and still yields its surface, the five nodes of block 10.
    EXPECT_FALSE(results[1].pDataScl);
    EXPECT_EQ(5u, results[1].vertexArray->size());

    // An item of the geometry id alone asks for *RESULTS 0.
    KRFLog log;
    EXPECT_FALSE(pInterface->GetCutPlane(Plane(3), 8, &results.a, &pGrid, nullptr, &error));
    EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError());
    EXPECT_TRUE(log.Contains("Could not find scalar results block for cutplane."));
    // The getter adds to the array and does not clear it: two results from state 6, and a third
    // from the failed call. The caller therefore has to delete results after a failure too.
    EXPECT_EQ(3, results.a.GetSize());
    // Neither state 7 nor a plane with id 4 is in the file. The error argument may be null.
    EXPECT_FALSE(pInterface->GetCutPlane(Plane(3), 7, &results.a, &pGrid, nullptr, nullptr));
    EXPECT_FALSE(pInterface->GetCutPlane(Plane(4), 6, &results.a, &pGrid, nullptr, nullptr));
}

namespace {

// Grid nodes 30 (2 x 3 points), computed flags 31, scalars 32 (four
// values), vectors 33.
void WriteGrid(KRFParser& writer)
{
    krftest::WriteNodes(writer, 30, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}});
    // Flags are stored as floats and cut to whole numbers, so 2.7 is read as 2.
    krftest::WriteScalars(writer, 31, 30, {1, 0, 1, 1, 0, 2.7f});
    krftest::WriteScalars(writer, 32, 30, {5, 6, 3.4e38f, 8});
    krftest::WriteVectors(writer, 33, 30, {{1, 0, 0}, {2, 0, 0}});
    // Three flags are too few for the six grid points, and the last flag of block 35 is the
    // undefined value. The first makes the grid fail; the second is read as 0.
    krftest::WriteScalars(writer, 34, 30, {1, 0, 1});
    krftest::WriteScalars(writer, 35, 30, {1, 0, 1, 1, 0, 3.4e38f});
}

} // namespace

TEST(KRDataKRFInterfaceFeatures, ReadsTheCutPlaneGrid)
{
    struct Case
    {
        const wchar_t* pszLine;
        bool bResult;
        bool bGrid;
        KRError::ErrorCode code;
    } cases[] = {
        {L"4 0 GRID: 30,2,3,31,-1,-1", true, true, KRError::KR_ERR_NOT_SET},
        {L"4 0 GRID: 30,2,3,31,32,33", true, true, KRError::KR_ERR_NOT_SET},
        {L"4 0 GRID:30,2,3,31,-1,-1", true, false, KRError::KR_ERR_NOT_SET},
        // A flag beyond the integers is no flag.
        {L"4 0 GRID: 30,2,3,35,-1,-1", true, true, KRError::KR_ERR_NOT_SET},
        {L"4 0 GRID: 39,2,3,31,-1,-1", false, false, KRError::KR_ERR_MISSING_DATA},
        {L"4 0 GRID: 30,2,3,31,39,-1", false, false, KRError::KR_ERR_READ_FAILED},
        {L"4 0 GRID: 30,2,3,31,-1,39", false, false, KRError::KR_ERR_MISSING_DATA},
        // Pins a mended fault: I and J sized the grid whatever its node and
        // computed blocks held.
        {L"4 0 GRID: 30,3,3,31,-1,-1", false, false, KRError::KR_ERR_MISSING_DATA},
        {L"4 0 GRID: 30,2,3,34,-1,-1", false, false, KRError::KR_ERR_MISSING_DATA},
        {L"4 0 GRID: 30,100000,100000,31,-1,-1", false, false, KRError::KR_ERR_MISSING_DATA},
        {L"4 0 GRID: 30,-2,-3,31,-1,-1", false, false, KRError::KR_ERR_MISSING_DATA},
    };
    for (const Case& c : cases)
    {
        const std::wstring text = std::wstring(L"%CUTPLANE 3 1\n") + c.pszLine + L"\n";
        std::unique_ptr<KRDataKRFInterface> pInterface = OpenInterface(krftest::WrittenPath(
            "features-grid", Binary(), [&](KRFParser& writer) {
                WriteGrid(writer);
                krftest::WriteText(writer, 1, text);
            }));
        Results results;
        KRCutPlaneGrid* pGrid = nullptr;
        KRError error;
        EXPECT_EQ(c.bResult, pInterface->GetCutPlane(Plane(3), 4, &results.a, &pGrid, nullptr, &error)) << c.pszLine;
        EXPECT_EQ(c.code, error.GetError()) << c.pszLine;
        EXPECT_EQ(0, results.a.GetSize());
        // The grid belongs to the caller. It is taken over before the next ASSERT, which may leave
        // the test.
        std::unique_ptr<KRCutPlaneGrid> pOwned(pGrid);
        ASSERT_EQ(c.bGrid, pGrid != nullptr) << c.pszLine;
        if (!pGrid)
            continue;
        EXPECT_EQ(2, pGrid->GetNumI());
        EXPECT_EQ(3, pGrid->GetNumJ());
        ASSERT_EQ(6, pGrid->GetNodes().GetNumItems());
        EXPECT_EQ(2.0, pGrid->GetNodes()[5].y);
        const KRUbyteArray& aubComputed = pGrid->GetComputed();
        const bool bUndefinedFlag = std::wstring(c.pszLine).find(L",35,") != std::wstring::npos;
        EXPECT_EQ((std::vector<unsigned char>{1, 0, 1, 1, 0, static_cast<unsigned char>(bUndefinedFlag ? 0 : 2)}),
                  std::vector<unsigned char>(aubComputed.GetDataPtr(), aubComputed.GetDataPtr() + 6));
        const bool bValues = std::wstring(c.pszLine).find(L"32,33") != std::wstring::npos;
        ASSERT_EQ(bValues, pGrid->GetScalars() != nullptr);
        ASSERT_EQ(bValues, pGrid->GetVectors() != nullptr);
        if (!bValues)
            continue;
        const KRRealArray& afScalars = *pGrid->GetScalars();
        ASSERT_EQ(6, afScalars.GetNumItems());
        // The third value is stored as undefined, and the last two points lie past the four stored
        // values. Both cases give DBL_MAX.
        EXPECT_EQ((std::vector<double>{5, 6, DBL_MAX, 8, DBL_MAX, DBL_MAX}),
                  std::vector<double>(afScalars.GetDataPtr(), afScalars.GetDataPtr() + 6));
        const KRVectorArray& aVectors = *pGrid->GetVectors();
        ASSERT_EQ(6, aVectors.GetNumItems());
        EXPECT_EQ(2.0, aVectors[1].x);
        // Block 33 has two vectors, so points 2 to 5 are undefined.
        EXPECT_EQ(KR_UNDEFINED_VECTOR, aVectors[5]);
    }
}

// Pins a mended fault: the vertex references of a feature's face set indexed
// the positions of the node block of the same id unchecked.
TEST(KRDataKRFInterfaceFeatures, RefusesFaceSetsReferringPastTheirNodes)
{
    std::unique_ptr<KRDataKRFInterface> pInterface =
        OpenInterface(krftest::WrittenPath("features-short-nodes", Binary(), [](KRFParser& writer) {
            // With four nodes here the face set is valid against its own block, so only the
            // pairing with node block 10 can make the getters refuse it.
            krftest::WriteNodes(writer, 12, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
            // Face set 10 refers to node 3 of its own block 12; the feature
            // takes node block 10, which has three nodes.
            krftest::WriteFaceSet(writer, 10, 12, {{0, 1, 3}});
            krftest::WriteNodes(writer, 10, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
            krftest::WriteText(writer, 1, L"%CUTPLANE 3 1\n5 1 10,-1,-1,-1,1\n");
            krftest::WriteText(writer, 2, L"%ISOSURFACE 3 1\n5 1 10,-1,-1,-1\n");
        }));
    Results results;
    KRCutPlaneGrid* pGrid = nullptr;
    KRError error;
    EXPECT_FALSE(pInterface->GetCutPlane(Plane(3), 5, &results.a, &pGrid, nullptr, &error));
    EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError());
    KRIsoSurfaceParameters iso;
    iso.SetID(3);
    // A separate error object, so the code set by the cut plane call cannot satisfy the check on
    // the iso surface.
    KRError isoError;
    EXPECT_FALSE(pInterface->GetIsoSurface(iso, 5, &results.a, nullptr, &isoError));
    EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, isoError.GetError());
    // Nothing is appended for a refused face set, in contrast to a missing scalar block, which
    // leaves its surface in the array.
    EXPECT_EQ(0, results.a.GetSize());
}

// Iso surface items have four fields and no mapping. The two values of block 20 are handed out as
// stored and marked as node values, although the surface has five nodes.
TEST(KRDataKRFInterfaceFeatures, IsoSurfaceKeepsItsValuesOnTheNodes)
{
    std::unique_ptr<KRDataKRFInterface> pInterface = OpenFeatures(
        "features-iso", Compressed(), {L"%ISOSURFACE 2 2\n5 2 10,20,-1,22 11,21,-1,-1\n6 1 12,-1,-1,-1\n"});
    KRIsoSurfaceParameters iso;
    iso.SetID(2);
    Results results;
    KRError error;
    ASSERT_TRUE(pInterface->GetIsoSurface(iso, 5, &results.a, nullptr, &error));
    ASSERT_EQ(2, results.a.GetSize());
    EXPECT_EQ(KRFEM_RESMAPPING_NODES, results[0].pDataScl->GetResultMapping());
    EXPECT_EQ((std::vector<double>{100, 200}), FeatureValues(results[0].pDataScl));
    EXPECT_EQ(3, results[0].pDataVec->GetNumVectors());
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 1, 4, 2}), Indices(results[0].trianglesIndices));
    // With values on nodes there is no list of source polygons, unlike for cut planes.
    EXPECT_FALSE(results[0].trianglesSourceElementIndices);
    EXPECT_EQ((std::vector<double>{1, 2, DBL_MAX}), FeatureValues(results[1].pDataScl));

    KRFLog log;
    // The file has neither a face set nor a node block with id 12.
    EXPECT_FALSE(pInterface->GetIsoSurface(iso, 6, &results.a, nullptr, &error));
    EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError());
    EXPECT_TRUE(log.Contains("Could not find IFS or node block for iso surface."));
}

// The item has no geometry id: the surface is the caller's own, and only values are read into the
// objects the caller supplies.
TEST(KRDataKRFInterfaceFeatures, CutSurfaceFillsTheCallersResults)
{
    std::unique_ptr<KRDataKRFInterface> pInterface = OpenFeatures(
        "features-cutsurface", Binary(), {L"%CUTSURFACE 4 2\n5 1 -1,21,-1,22\n6 1 -1,21,-1,29\n"});
    KRCutSurfaceParameters params;
    params.SetID(4);
    // The result structure takes plain pointers, so these references must live as long as it is in
    // use.
    const zvl::ref<KRDataPartScalarResult> pFringes(new KRDataPartScalarResult);
    const zvl::ref<KRDataPartVectorResult> pVectors(new KRDataPartVectorResult);
    // Set to another mapping first, so that finding nodes afterwards shows the getter set it.
    pFringes->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    KRCutSurfaceResult result;
    result.pFringes = pFringes.p();
    result.pVectors = pVectors.p();
    KRError error;
    ASSERT_TRUE(pInterface->GetCutSurface(params, 5, &result, nullptr, &error));
    EXPECT_EQ(KRFEM_RESMAPPING_NODES, pFringes->GetResultMapping());
    EXPECT_EQ((std::vector<double>{1, 2, DBL_MAX}), FeatureValues(pFringes.p()));
    ASSERT_EQ(3, pVectors->GetNumVectors());
    EXPECT_EQ(KR_UNDEFINED_VECTOR, pVectors->GetVector(2));

    KRFLog log;
    EXPECT_FALSE(pInterface->GetCutSurface(params, 6, &result, nullptr, &error));
    EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError());
    EXPECT_TRUE(log.Contains("Could not find vector results block for cut surface."));
    // The scalars filled before the failure stay.
    EXPECT_EQ(3, pFringes->GetNumResults());
}

// Mended: values fewer than the caller's surface has nodes were taken (the
// drawables read one per node), and a results block of no values reached
// the copy's assertion (fatal for a host that stops on assertions). Both are
// refused; a surface without nodes takes what there is, none from an empty
// block.
TEST(KRDataKRFInterfaceFeatures, CutSurfaceValuesCoverTheSurfaceNodes)
{
    std::unique_ptr<KRDataKRFInterface> pInterface =
        OpenInterface(krftest::WrittenPath("features-cutsurface-fit", Binary(), [](KRFParser& writer) {
            WriteSurfaces(writer);
            // No values are given to the block, so it is written with a count of zero.
            KRFResultBlock empty(&writer, 26);
            empty.SetDimension(1);
            empty.SetMappingType(KRF_RESULT_PER_NODE);
            empty.SetMapToBlockID(10);
            EXPECT_TRUE(empty.WriteBlock());
            krftest::WriteText(writer, 1,
                               L"%CUTSURFACE 4 3\n5 1 -1,26,-1,-1\n6 1 -1,21,-1,-1\n7 1 -1,-1,-1,22\n");
        }));
    const struct
    {
        // With 0 nodes the caller passes no surface and any count is accepted, even none.
        // Otherwise there must be a value per node: blocks 21 and 22 have three, which fits 3
        // nodes and not 4, and the empty block 26 fails for a single node.
        int iNumNodes;
        int iStateID;
        bool bFilled;
        int iNumValues;
    } cases[] = {
        {0, 5, true, 0}, {0, 6, true, 3}, {0, 7, true, 3}, {1, 5, false, 0},
        {3, 6, true, 3}, {4, 6, false, 0}, {3, 7, true, 3}, {4, 7, false, 0},
    };
    // Pins a mended fault: a state line of another count than one reached an
    // assertion; it is refused, at both sides of one.
    std::unique_ptr<KRDataKRFInterface> pCounts =
        OpenInterface(krftest::WrittenPath("features-cutsurface-count", Binary(), [](KRFParser& writer) {
            WriteSurfaces(writer);
            // Each line holds one item but announces 2 or 0, so the count itself is what is
            // judged.
            krftest::WriteText(writer, 1, L"%CUTSURFACE 4 2\n5 2 -1,21,-1,-1\n6 0 -1,21,-1,-1\n");
        }));
    for (const auto& count : {std::make_pair(5, 2), std::make_pair(6, 0)})
    {
        KRCutSurfaceParameters params;
        params.SetID(4);
        const zvl::ref<KRDataPartScalarResult> pFringes(new KRDataPartScalarResult);
        KRCutSurfaceResult result;
        result.pFringes = pFringes.p();
        KRError error;
        KRFLog log;
        EXPECT_FALSE(pCounts->GetCutSurface(params, count.first, &result, nullptr, &error)) << count.second;
        EXPECT_EQ(KRError::KR_ERR_READ_FAILED, error.GetError()) << count.second;
        EXPECT_TRUE(log.Contains("The state line of cut surface (ID 4) gives " + std::to_string(count.second) +
                                 " items; a cut surface is one."));
    }
    for (const auto& c : cases)
    {
        const std::string context = std::to_string(c.iNumNodes) + " nodes, state " + std::to_string(c.iStateID);
        const zvl::ref<KRNodes> pNodes(new KRNodes(false, false));
        ASSERT_TRUE(pNodes->SetNumNodes(c.iNumNodes));
        KRCutSurfaceParameters params;
        params.SetID(4);
        // A surface of zero nodes is passed as null, which the getter takes as nothing to compare
        // with.
        params.SetNodes(c.iNumNodes > 0 ? pNodes.p() : nullptr);
        const zvl::ref<KRDataPartScalarResult> pFringes(new KRDataPartScalarResult);
        const zvl::ref<KRDataPartVectorResult> pVectors(new KRDataPartVectorResult);
        KRCutSurfaceResult result;
        result.pNodes = params.GetNodes();
        result.pFringes = pFringes.p();
        result.pVectors = pVectors.p();
        KRError error;
        KRFLog log;
        EXPECT_EQ(c.bFilled, pInterface->GetCutSurface(params, c.iStateID, &result, nullptr, &error)) << context;
        if (c.bFilled)
        {
            // The line of state 7 names vectors, the others scalars, so the count comes from a
            // different object.
            EXPECT_EQ(c.iNumValues, c.iStateID == 7 ? pVectors->GetNumVectors() : pFringes->GetNumResults())
                << context;
        }
        else
        {
            EXPECT_EQ(KRError::KR_ERR_READ_FAILED, error.GetError()) << context;
            EXPECT_TRUE(log.Contains("Stored values do not fit the cut surface (ID 4).")) << context;
        }
    }
}

// The fields of an item are position block, time block and scalar block. Positions must be a
// vector block: state 5 names scalars there and is refused as inconsistent.
TEST(KRDataKRFInterfaceFeatures, ParticleTraceTakesItsBlocks)
{
    std::unique_ptr<KRDataKRFInterface> pInterface =
        OpenInterface(krftest::WrittenPath("features-trace", Binary(), [](KRFParser& writer) {
            krftest::WriteNodes(writer, 1, {{0, 0, 0}});
            krftest::WriteVectors(writer, 40, 1, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
            krftest::WriteScalars(writer, 41, 1, {0, 0.5f, 1});
            krftest::WriteScalars(writer, 42, 1, {3, 3.4e38f, 5});
            krftest::WriteText(writer, 1,
                               L"%PARTICLETRACE 7 5\n2 40,-1,-1,0\n3 40,41,42,0\n4 40,41,43,0\n5 41,-1,-1,0\n"
                               L"7 -1,41,-1,0\n");
        }));
    const KRParticleTraceParameters params;
    struct Case
    {
        int iState;
        bool bResult;
        KRError::ErrorCode code;
        // State 3 comes before state 2 on purpose. It fills times and scalars in the shared trace,
        // and state 2, which has neither, must then remove them. State 6 is not listed and fails
        // without an error code.
        const char* pszMessage;
    } cases[] = {
        {3, true, KRError::KR_ERR_NOT_SET, nullptr},
        {2, true, KRError::KR_ERR_NOT_SET, nullptr},
        {4, false, KRError::KR_ERR_MISSING_DATA, "Could not find particle trace time block."},
        {5, false, KRError::KR_ERR_MISSING_DATA, "Inconsistent data."},
        {6, false, KRError::KR_ERR_NOT_SET, nullptr},
        // Pins a mended fault: a negative position block id reached an
        // assertion.
        {7, false, KRError::KR_ERR_MISSING_DATA, "Could not find particle trace position block."},
    };
    // One trace object for the whole loop, so what an earlier state leaves behind is part of the
    // test.
    const zvl::ref<KRParticleTraceData> pTrace(new KRParticleTraceData);
    for (const Case& c : cases)
    {
        KRError error;
        KRFLog log;
        EXPECT_EQ(c.bResult, pInterface->GetParticleTrace(7, 0, params, c.iState, pTrace.p(), nullptr, &error))
            << c.iState;
        EXPECT_EQ(c.code, error.GetError()) << c.iState;
        EXPECT_TRUE(!c.pszMessage || log.Contains(c.pszMessage)) << c.iState;
        if (c.iState == 3)
        {
            ASSERT_EQ(3, pTrace->GetNumPoints());
            ASSERT_TRUE(pTrace->GetTimeArray() && pTrace->HasMapScalars());
            EXPECT_EQ(0.5, pTrace->GetTimeValue(1));
            // The stored 3.4e38 comes back as DBL_MAX, while its neighbours stay ordinary values.
            EXPECT_EQ(DBL_MAX, pTrace->GetMapScalarValue(1));
            EXPECT_EQ(5.0, pTrace->GetMapScalarValue(2));
        }
        if (c.iState == 2)
        {
            // Times and scalars are removed.
            EXPECT_EQ(3, pTrace->GetNumPoints());
            EXPECT_EQ(2.0, pTrace->GetPosition(2).x);
            EXPECT_FALSE(pTrace->GetTimeArray());
            EXPECT_FALSE(pTrace->HasMapScalars());
        }
    }
}

TEST(KRDataKRFInterfaceFeatures, HandsOutTheFeatureSettingsGroups)
{
    std::unique_ptr<KRDataKRFInterface> pInterface =
        OpenInterface(krftest::WrittenPath("features-settings", Binary(), [](KRFParser& writer) {
            // Writes a property group whose class and context decide where it is handed out.
            const auto fGroup = [&](int iBlockID, int iClass, const std::vector<int>& context) {
                KRFPropertiesBlock block(&writer, iBlockID);
                block.GetProperties()->SetClassType(iClass);
                for (size_t i = 0; i < context.size(); ++i)
                    block.GetProperties()->SetContext(static_cast<int>(i), context[i]);
                EXPECT_TRUE(block.WriteBlock());
            };
            // For part attributes the second context number tells the feature apart: group 1 with
            // 2 goes with the cut planes, group 4 with 1 goes with the iso surfaces, and group 5
            // with 0 goes with neither.
            fGroup(1, KR_CT_PART_ATTRIBUTES, {1, 2, 0, 1});
            fGroup(2, KR_CT_CUTPLANE, {1, 1});
            fGroup(3, KR_CT_ISO_SURFACE, {1, 1});
            fGroup(4, KR_CT_PART_ATTRIBUTES, {1, 1, 0, 1});
            fGroup(5, KR_CT_PART_ATTRIBUTES, {1, 0, 0, 1});
            fGroup(6, KR_CT_CUTPLANE, {1, 2});
        }));
    KRPropertyGroupIPArray planes;
    KRPropertyGroupIPArray planeParts;
    pInterface->GetLegacyCutplaneProperties(&planes, &planeParts);
    ASSERT_EQ(2, planes.GetSize());
    // Cut plane groups come in file order, whatever their second context number is.
    EXPECT_EQ(2, planes[0]->GetID());
    EXPECT_EQ(6, planes[1]->GetID());
    ASSERT_EQ(1, planeParts.GetSize());
    EXPECT_EQ(1, planeParts[0]->GetID());
    KRPropertyGroupIPArray isos;
    KRPropertyGroupIPArray isoParts;
    pInterface->GetLegacyIsoSurfaceProperties(&isos, &isoParts);
    ASSERT_EQ(1, isos.GetSize());
    EXPECT_EQ(3, isos[0]->GetID());
    ASSERT_EQ(1, isoParts.GetSize());
    EXPECT_EQ(4, isoParts[0]->GetID());
}

// Pins a mended fault: items past the line's end read as empty ones, which
// name block 0 in every field, so a forged item count over blocks with id 0
// made that many results.
TEST(KRDataKRFInterfaceFeatures, BoundsTheItemCountByTheLine)
{
    std::unique_ptr<KRDataKRFInterface> pInterface =
        OpenInterface(krftest::WrittenPath("features-forged-count", Binary(), [](KRFParser& writer) {
            // Blocks with id 0 have to exist here: otherwise the empty items would fail on a
            // missing block, and the count would not be tested.
            krftest::WriteNodes(writer, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
            krftest::WriteFaceSet(writer, 0, 0, {{0, 1, 2}});
            krftest::WriteScalars(writer, 0, 0, {1, 2, 3});
            krftest::WriteText(writer, 1, L"%CUTPLANE 3 1\n5 1000000000 0,0,0,0,1\n");
            krftest::WriteText(writer, 2, L"%ISOSURFACE 3 1\n5 1000000000 0,0,0,0\n");
        }));
    Results planes;
    KRCutPlaneGrid* pGrid = nullptr;
    ASSERT_TRUE(pInterface->GetCutPlane(Plane(3), 5, &planes.a, &pGrid, nullptr, nullptr));
    // The limit is loose: each text is 37 characters long, so a count bounded by the text stays
    // below 40, far from the announced 1000000000.
    EXPECT_LE(planes.a.GetSize(), 40);
    // Looks at the last result, since the items past the real one also resolve to block 0 and must
    // be complete.
    EXPECT_EQ((std::vector<double>{1, 2, 3}), FeatureValues(planes[planes.a.GetSize() - 1].pDataScl));
    KRIsoSurfaceParameters iso;
    iso.SetID(3);
    Results isos;
    ASSERT_TRUE(pInterface->GetIsoSurface(iso, 5, &isos.a, nullptr, nullptr));
    EXPECT_LE(isos.a.GetSize(), 40);
}
