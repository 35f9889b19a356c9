// The warnings every tool gives of a loaded state, on hand-built models:
// a result that gives fewer defined values than its part has items.

#include "../KRInfoReport.h"

#include "../../LibUnstructGrid/tests/DataModel/ModelTestSupport.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using krtest::PartValues;
using krtest::Slots;

void AddVectorInfo(KRDatabaseMetaData& meta, int iID, const char* pszName)
{
    KRDataResultInfo* pInfo = new KRDataResultInfo;
    pInfo->SetID(iID);
    pInfo->SetName(KRString(pszName));
    pInfo->SetResultType(KRFEM_RESTYPE_VECTOR);
    pInfo->SetMappingType(KRFEM_RESMAPPING_NODES);
    meta.GetResults(KRFEM_RESTYPE_VECTOR)->Add(pInfo);
}

// A vector result of a part (id 7, one hexahedron: 8 nodes) with undefined
// vectors is warned of with the share it covers, per node or per element;
// a whole one is not.
TEST(KRInfoReport, AVectorResultCutShortIsWarnedOf)
{
    const KRVector undefined(KR_UNDEFINED_REAL, KR_UNDEFINED_REAL, KR_UNDEFINED_REAL);
    const KRVector v(1, 2, 3);
    const struct
    {
        const char* what;
        PartValues<KRVector> values;
        std::string warning;
    } cases[] = {
        {"two of eight nodes undefined", {KRFEM_RESMAPPING_NODES, {v, undefined, v, v, v, v, undefined, v}},
         "krfinfo: warning: state 3: vector 4 \"Velocity\" covers 6 of 8 nodes of part 7\n"},
        {"one undefined component", {KRFEM_RESMAPPING_NODES, {v, v, v, v, v, v, v, KRVector(0, KR_UNDEFINED_REAL, 0)}},
         "krfinfo: warning: state 3: vector 4 \"Velocity\" covers 7 of 8 nodes of part 7\n"},
        {"the element undefined", {KRFEM_RESMAPPING_ELEMENT, {undefined}},
         "krfinfo: warning: state 3: vector 4 \"Velocity\" covers 0 of 1 elements of part 7\n"},
        {"every node defined", {KRFEM_RESMAPPING_NODES, {v, v, v, v, v, v, v, v}}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        KRDatabaseMetaData meta;
        AddVectorInfo(meta, 4, "Velocity");
        krtest::PartRef part = krtest::MakeRowPart(7, 1);
        krtest::GeometryRef geometry = krtest::MakeGeometry(1, {part.p()});
        krtest::ModelRef model = krtest::MakeModel(1, geometry.p());
        model->AddVector(krtest::MakeVectorResult(KRResultID(4, -1), Slots<KRVector>{c.values}).p());
        testing::internal::CaptureStderr();
        const int iWarnings = krinfo::WarnPartialResults("krfinfo", meta, *model, 3);
        EXPECT_EQ(c.warning, testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.warning.empty() ? 0 : 1, iWarnings);
    }
}

} // namespace
