// Transformation results per part slot, in the older (*TRANSFORMATIONS) and
// the newer (*TOVREXTRANSFORMATION) form.

#include "KRFInterface/KRODataKRFInterface.h"

#include "KRFInterfaceTestSupport.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataTransformations.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMResultSpec.h"
#include "KRFBlocks/KROKRFResultStepBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexTransformationBlock.h"
#include "KRFBlocks/KROKRFTransformationResultBlock.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krftest::AllForms;
using krftest::FileForm;
using krftest::FileList;
using krftest::KRFLog;
using krftest::TempPath;
using krftest::WriteFile;

namespace {

// Slot 0: face-set part 1 (face set 20); slot 1: part 2 of element block
// 10; slot 2 empty; slot 3: part 3 of element block 11.
zvl::ref<KRDataFEMGeometry> MakeGeometry()
{
    return krftest::MakeGeometry(1, {{1, -1, 20}, {2, 10, -1}, {0, -1, -1}, {3, 11, -1}});
}

// Diagonal v, v, v, 1 with a translation of v in x; 0 stands for identity.
KRMatrix4 Matrix(double v)
{
    KRMatrix4 matrix;
    matrix.LoadIdentity();
    if (v != 0.0)
    {
        matrix[0][0] = matrix[1][1] = matrix[2][2] = v;
        matrix[3][0] = v;
    }
    return matrix;
}

// The text lines of a matrix of the older form: the first three columns of
// the four rows.
std::string MatrixLines(double v)
{
    const KRMatrix4 m = Matrix(v);
    std::string lines;
    for (int r = 0; r < 4; ++r)
        lines += std::to_string(m[r][0]) + " " + std::to_string(m[r][1]) + " " + std::to_string(m[r][2]) + "\n";
    return lines;
}

// The value each slot's matrix stands for (0: identity, -1: another matrix).
std::vector<double> TransformationValues(const KRDataTransformations& result)
{
    std::vector<double> values;
    for (int p = 0; p < result.GetNumMatrices(); ++p)
    {
        double v = -1.0;
        for (double candidate : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0})
        {
            bool bSame = true;
            const KRMatrix4 expected = Matrix(candidate);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    bSame = bSame && result.GetMatrix(p)[r][c] == expected[r][c];
            if (bSame)
                v = candidate;
        }
        values.push_back(v);
    }
    return values;
}

KRFEMResultSpec Spec(int iResultID, int iStateID, KRDataFEMGeometry* pGeometry)
{
    KRFEMResultSpec spec;
    spec.SetResultID(iResultID);
    spec.SetStateID(iStateID);
    spec.SetFEMGeometry(pGeometry);
    return spec;
}

// A geometry block (id 1, one step: face set 20, element blocks 10 and 11)
// and four states from a scalar block, in text.
const char* const TEXT_MODEL = "*KRF-1.00\n*TOVREXGEOMETRY 1\n%STEP 1\n%INDEXEDFACESET\n20\n%ELEMENTS\n10, 11\n"
                               "*TOVREXSCALAR 1\n%STEP 1\n100\n%STEP 2\n100\n%STEP 3\n100\n%STEP 4\n100\n";

} // namespace

TEST(KRDataKRFInterfaceTransformations, OlderFormByPositionOrByBlockID)
{
    // Without ids: step 1 has element matrices 1 and 2 and face-set matrix
    // 3; step 2 element matrix 4 only.
    const std::string byPosition = std::string("*TRANSFORMATIONS 5\n%NAME \"moves\"\n%STEP 1\n") + MatrixLines(1) +
                                   MatrixLines(2) + "%INDEXEDFACESET\n" + MatrixLines(3) + "%STEP 2\n%ELEMENTS\n" +
                                   MatrixLines(4);
    // With ids: block 10 twice (the last wins), face set 20; nothing for 11.
    const std::string byID = std::string("*TRANSFORMATIONS 5\n%WITH_ID\n%STEP 1\n10\n") + MatrixLines(2) + "10\n" +
                             MatrixLines(4) + "%INDEXEDFACESET\n20\n" + MatrixLines(3) + "%STEP 2\n%ELEMENTS\n10\n" +
                             MatrixLines(5);
    // A newer block with the same result id is passed over.
    const std::string newer = "*TOVREXTRANSFORMATION 1\n%RESULT_ID #5\n%STEP 1\n200\n*TRANSFORMATIONRESULT 200\n";
    struct Case
    {
        const char* pszName;
        std::string blocks;
        int iStateID;
        std::vector<double> expected;
    } cases[] = {
        // Slot 3 lies past the step's matrices and keeps the identity.
        {"position-1", byPosition + newer, 1, {1, 2, 0, 0}},
        {"position-2", byPosition, 2, {4, 0, 0, 0}},
        {"ids-1", byID, 1, {3, 4, 0, 0}},
        {"ids-2", byID, 2, {0, 5, 0, 0}},
    };
    const zvl::ref<KRDataFEMGeometry> geometry = MakeGeometry();
    for (const Case& c : cases)
    {
        const std::string path = TempPath(std::string("transformations-old-") + c.pszName);
        WriteFile(path, TEXT_MODEL + c.blocks);
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << c.pszName;
        zvl::ref<KRDataTransformations> result(new KRDataTransformations);
        ASSERT_TRUE(interface.GetTransformations(Spec(5, c.iStateID, geometry.p()), result.p(), nullptr, nullptr))
            << c.pszName;
        EXPECT_EQ(5, result->GetID()) << c.pszName;
        EXPECT_EQ(c.expected, TransformationValues(*result)) << c.pszName;
    }
}

// Pins a mended fault: the older form took step position state id - 1
// without a bound, reading past its step tables.
TEST(KRDataKRFInterfaceTransformations, OlderFormRefusesStatesOutsideItsSteps)
{
    const std::string path = TempPath("transformations-old-bounds");
    WriteFile(path, TEXT_MODEL + std::string("*TRANSFORMATIONS 5\n%STEP 1\n") + MatrixLines(1) + "%STEP 2\n" +
                        MatrixLines(2));
    KRDataKRFInterface interface;
    ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr));
    const zvl::ref<KRDataFEMGeometry> geometry = MakeGeometry();
    for (int iStateID : {0, 3, -7, 1000000})
    {
        zvl::ref<KRDataTransformations> result(new KRDataTransformations);
        KRError error;
        KRFLog log;
        EXPECT_FALSE(interface.GetTransformations(Spec(5, iStateID, geometry.p()), result.p(), nullptr, &error))
            << iStateID;
        EXPECT_EQ(KRError::KR_ERR_INVALID_REQUEST, error.GetError()) << iStateID;
        EXPECT_TRUE(log.Contains("outside the 2 steps of the *TRANSFORMATIONS block with ID #5")) << iStateID;
        EXPECT_EQ(-1, result->GetID());
    }
}

namespace {

void WriteTransformationResult(KRFParser& writer, int iBlockID, int iElementBlockID, int iFaceSetID, double v)
{
    KRFTransformationResultBlock block(&writer, iBlockID);
    block.SetElementBlockID(iElementBlockID);
    block.SetIFSBlockID(iFaceSetID);
    block.SetMatrix(Matrix(v));
    EXPECT_TRUE(block.WriteBlock());
}

void WriteTovrex(KRFParser& writer, int iBlockID, int iResultID,
                 const std::vector<std::pair<int, std::vector<int>>>& steps)
{
    KRFTovrexTransformationBlock block(&writer, iBlockID);
    block.SetResultID(iResultID);
    for (const auto& s : steps)
        krftest::AddSteps(block, {s.first}, s.second);
    EXPECT_TRUE(block.WriteBlock());
}

// The newer form: result 9 with steps 1 and 3; result 10 names a missing
// result block. Four states.
void WriteNewerForm(KRFParser& writer)
{
    krftest::WriteGeometry(writer, 1, {{1, -1, {20}, {10, 11}}});
    KRFTovrexScalarBlock scalar(&writer, 1);
    krftest::AddSteps(scalar, {1, 2, 3, 4}, {100});
    EXPECT_TRUE(scalar.WriteBlock());
    WriteTransformationResult(writer, 200, 10, -1, 2);
    WriteTransformationResult(writer, 201, -1, 20, 3);
    WriteTransformationResult(writer, 202, -1, -1, 5);
    WriteTransformationResult(writer, 203, 11, -1, 6);
    WriteTovrex(writer, 7, 9, {{1, {200, 201}}, {3, {202, 203}}});
    WriteTovrex(writer, 8, 10, {{1, {204}}});
}

} // namespace

TEST(KRDataKRFInterfaceTransformations, NewerFormTakesTheStepInForceAndMatchesByBlock)
{
    const struct
    {
        int iStateID;
        std::vector<double> expected;
    } cases[] = {
        {1, {3, 2, 0, 0}},
        // The block's step 1 stays in force at state 2.
        {2, {3, 2, 0, 0}},
        // A block for every part, then one for element block 11 after it.
        {3, {5, 5, 0, 6}},
        {4, {5, 5, 0, 6}},
        // A state not in the step table: identity everywhere.
        {99, {0, 0, 0, 0}},
    };
    const zvl::ref<KRDataFEMGeometry> geometry = MakeGeometry();
    for (const FileForm& form : AllForms())
    {
        const std::string path = krftest::WrittenPath("transformations-new", form, WriteNewerForm);
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << form.pszName;
        for (const auto& c : cases)
        {
            zvl::ref<KRDataTransformations> result(new KRDataTransformations);
            ASSERT_TRUE(interface.GetTransformations(Spec(9, c.iStateID, geometry.p()), result.p(), nullptr, nullptr))
                << form.pszName << " " << c.iStateID;
            EXPECT_EQ(9, result->GetID());
            EXPECT_EQ(c.expected, TransformationValues(*result)) << form.pszName << " " << c.iStateID;
        }

        const struct
        {
            int iResultID;
            KRDataFEMGeometry* pGeometry;
            KRError::ErrorCode code;
            const char* pszMessage;
        } failures[] = {
            {10, geometry.p(), KRError::KR_ERR_MISSING_DATA,
             "Could not find *TRANSFORMATIONRESULTS block with ID #204. Referenced by *TOVREXTRANSFORMATION block "
             "with ID #8"},
            {42, geometry.p(), KRError::KR_ERR_NOT_SET, "Could not find the block in the KRF file."},
            {9, nullptr, KRError::KR_ERR_INVALID_REQUEST, "Transformations need the geometry of the state."},
        };
        for (const auto& f : failures)
        {
            zvl::ref<KRDataTransformations> result(new KRDataTransformations);
            KRError error;
            KRFLog log;
            EXPECT_FALSE(interface.GetTransformations(Spec(f.iResultID, 1, f.pGeometry), result.p(), nullptr, &error))
                << f.pszMessage;
            EXPECT_EQ(f.code, error.GetError()) << f.pszMessage;
            EXPECT_TRUE(log.Contains(f.pszMessage)) << form.pszName << " " << f.pszMessage;
        }
    }
}
