// Speed of the legacy property converter. A legacy property document of
// scale s holds 10,000 s part-attribute groups (one cutting-plane part per
// cutting plane, the rest model parts), 100 s scalar results (scalar
// settings, a levels-mode legend and three levels each) and 10 s cutting
// planes, plus a frame generator and the view groups. For s = 1 and 5 (at
// s = 5 the document holds about 25 MB and 600,000 elements, within what a
// property document may hold; s = 10 passed both limits, so its document was
// refused and the figures were those of an empty tree):
//   BM_KRFxLegacyBuildTree     the legacy reader building the tree from the
//                              parsed document (the floor: the conversion
//                              should cost at most twice this),
//   BM_KRFxLegacyConvert       the conversion of that tree (s = 5 should
//                              cost at most 6 times s = 1),
//   BM_KRFxLegacyConvertAndRelease  the same, releasing the collection too,
// and for s = 1 only BM_KRFxLegacyConvertByWalking, the reference that walks
// all groups again for each lookup.

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "KRFxProperties/KROKRFxLegacyProperties.h"
#include "KRFxProperties/KROKRFxLegacyPropertyConverter.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include "zvlArray.h"
#include "zvlPropertySetCollection.h"
#include "zvlRef.h"
#include "zvlXmlDocument.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

struct KRFxLegacyBenchCase
{
    zvl::ref<zvl::XmlDocument> doc;
    zvl::ref<KRLegacyPropertyGroupAPI> root;
    zvl::ref<KRDatabaseMetaData> meta;
    size_t uiNumSets = 0;
};

std::string KRFxLegacyBenchGroup(const char* pszClass, int iID, const std::string& context, const std::string& props)
{
    return "<KRPropertyGroupAPI KRClassType=\"" + std::string(pszClass) + "\" ID=\"" + std::to_string(iID) + "\">" +
           (context.empty() ? "" : "<Contextlist>" + context + "</Contextlist>") + props + "</KRPropertyGroupAPI>\n";
}

std::string KRFxLegacyBenchProp(const char* pszToken, const std::string& value)
{
    return "<Property ID=\"" + std::string(pszToken) + "\" Value=\"" + value + "\"/>";
}

std::string KRFxLegacyBenchContext(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values) text += "<c>" + std::to_string(v) + "</c>";
    return text;
}

KRFxLegacyBenchCase& KRFxLegacyBenchTree(int iScale)
{
    static std::map<int, KRFxLegacyBenchCase> s_cases;
    KRFxLegacyBenchCase& c = s_cases[iScale];
    if (!c.root.isNull()) return c;

    const int iNumParts = 10000 * iScale;
    const int iNumResults = 100 * iScale;
    const int iNumPlanes = 10 * iScale;
    int iGroupID = 0;
    std::string text = "<KRPropertyGroupAPICollection>\n";
    text += KRFxLegacyBenchGroup("KR_CT_FRAME_GENERATOR_SETTINGS", iGroupID++, KRFxLegacyBenchContext({0}),
                                 KRFxLegacyBenchProp("KR_PR_FG_FRINGE_RESULT_ID", "1 -1") +
                                     KRFxLegacyBenchProp("KR_PR_FG_CONTOUR_RESULT_ID", "-1 -1") +
                                     KRFxLegacyBenchProp("KR_PI_FG_STATE_IDS", "1") +
                                     KRFxLegacyBenchProp("KR_PI_FG_STATE_IDS", "2"));
    text += KRFxLegacyBenchGroup("KR_CT_VIEW_SETTINGS", iGroupID++, KRFxLegacyBenchContext({0}),
                                 KRFxLegacyBenchProp("KR_PB_VS_PERSPECTIVE_PROJECTION", "1") +
                                     KRFxLegacyBenchProp("KR_PC_VS_DS_TEXT_COLOR", "0 0 0"));
    text += KRFxLegacyBenchGroup("KR_CT_BACKGROUND", iGroupID++, KRFxLegacyBenchContext({0}),
                                 KRFxLegacyBenchProp("KR_PI_BG_TYPE", "0") +
                                     KRFxLegacyBenchProp("KR_PC_BG_CENTER_COLOR", "255 255 255"));
    text += KRFxLegacyBenchGroup("KR_CT_NAVIGATION_SETUP", iGroupID++, KRFxLegacyBenchContext({0}),
                                 KRFxLegacyBenchProp("KR_PV_NS_EYE_POINT", "0 0 10") +
                                     KRFxLegacyBenchProp("KR_PV_NS_VIEW_REF_POINT", "0 0 0") +
                                     KRFxLegacyBenchProp("KR_PV_NS_UP_VECTOR", "0 1 0") +
                                     KRFxLegacyBenchProp("KR_PF_NS_ZOOM_FACTOR", "1.5"));
    for (int r = 0; r < iNumResults; ++r)
    {
        text += KRFxLegacyBenchGroup("KR_CT_SCALAR_SETTINGS", iGroupID++, KRFxLegacyBenchContext({0, r, -1}),
                                     KRFxLegacyBenchProp("KR_PB_SA_FILTER", "1") +
                                         KRFxLegacyBenchProp("KR_PF_SA_VISIBLE_RANGE_MIN", "0") +
                                         KRFxLegacyBenchProp("KR_PF_SA_VISIBLE_RANGE_MAX", "5"));
        text += KRFxLegacyBenchGroup("KR_CT_COLOR_LEGEND_SETTINGS", iGroupID++, KRFxLegacyBenchContext({0, 0, r, -1}),
                                     KRFxLegacyBenchProp("KR_PI_CL_NUM_LEVELS", "3") +
                                         KRFxLegacyBenchProp("KR_PI_CL_LEGEND_COLORING", "0") +
                                         KRFxLegacyBenchProp("KR_PF_CL_RANGE_MIN", "0") +
                                         KRFxLegacyBenchProp("KR_PF_CL_RANGE_MAX", "3"));
        for (int l = 0; l < 3; ++l)
            text += KRFxLegacyBenchGroup("KR_CT_COLOR_LEGEND_LEVEL", iGroupID++,
                                         KRFxLegacyBenchContext({0, 0, r, -1, l}),
                                         KRFxLegacyBenchProp("KR_PC_LL_TOP_COLOR", "0 0 255") +
                                             KRFxLegacyBenchProp("KR_PC_LL_BOTTOM_COLOR", "0 0 255") +
                                             KRFxLegacyBenchProp("KR_PF_LL_RANGE_MIN", std::to_string(l)) +
                                             KRFxLegacyBenchProp("KR_PF_LL_RANGE_MAX", std::to_string(l + 1)) +
                                             KRFxLegacyBenchProp("KR_PF_LL_SIZE", "1"));
    }
    for (int p = 0; p < iNumParts; ++p)
    {
        // The first parts belong to the cutting planes, the rest to the model.
        const bool bPlanePart = p < iNumPlanes;
        text += KRFxLegacyBenchGroup("KR_CT_PART_ATTRIBUTES", iGroupID++,
                                     KRFxLegacyBenchContext({0, bPlanePart ? 2 : 0, 0, bPlanePart ? p : p + 1}),
                                     KRFxLegacyBenchProp("KR_PI_PA_DRAW_STYLE", "0") +
                                         KRFxLegacyBenchProp("KR_PB_PA_MESH", "1") +
                                         KRFxLegacyBenchProp("KR_PB_PA_VISIBLE", "1") +
                                         KRFxLegacyBenchProp("KR_PC_PA_PART_COLOR", "200 100 50") +
                                         KRFxLegacyBenchProp("KR_PB_PA_DRAW_FRINGE_COLORS", "1") +
                                         KRFxLegacyBenchProp("KR_PI_PA_FRINGES_TYPE", "0"));
    }
    for (int cp = 0; cp < iNumPlanes; ++cp)
        text += KRFxLegacyBenchGroup("KR_CT_CUTPLANE", iGroupID++, KRFxLegacyBenchContext({0, cp}),
                                     KRFxLegacyBenchProp("KR_PV_CP_POSITION", "0 0 " + std::to_string(cp)) +
                                         KRFxLegacyBenchProp("KR_PV_CP_NORMAL", "0 0 1") +
                                         KRFxLegacyBenchProp("KR_PR_CP_MAP_SCALAR_RES_ID", "1 -1"));
    text += "</KRPropertyGroupAPICollection>\n";

    zvl::Array<unsigned char> bytes;
    for (char ch : text) bytes.add(static_cast<unsigned char>(ch));
    c.doc = zvl::XmlDocument::create();
    BENCH_REQUIRE(c.doc->setFromRawData(bytes));
    c.root = new KRLegacyPropertyGroupAPI;
    BENCH_REQUIRE(KRKRFxLegacyProperties().CreateProperties(*c.doc, c.root.p()));
    c.meta = new KRDatabaseMetaData;
    for (int r = 0; r < iNumResults; ++r)
    {
        KRDataResultInfo* pInfo = new KRDataResultInfo;
        pInfo->SetID(r);
        c.meta->GetScalars().Add(pInfo);
    }
    c.uiNumSets = KRFxLegacyPropertyConverter(*c.root, *c.meta).convertToKRFx3Properties()->count();
    return c;
}

void BM_KRFxLegacyBuildTree(benchmark::State& state)
{
    KRFxLegacyBenchCase& c = KRFxLegacyBenchTree(static_cast<int>(state.range(0)));
    KRKRFxLegacyProperties reader;
    zvl::ref<KRLegacyPropertyGroupAPI> root(new KRLegacyPropertyGroupAPI);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(reader.CreateProperties(*c.doc, root.p()));
    }
    state.counters["groups"] = root->GetNumGroups();
}
BENCHMARK(BM_KRFxLegacyBuildTree)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_KRFxLegacyConvert(benchmark::State& state)
{
    KRFxLegacyBenchCase& c = KRFxLegacyBenchTree(static_cast<int>(state.range(0)));
    const KRFxLegacyPropertyConverter converter(*c.root, *c.meta);
    for (auto _ : state)
    {
        zvl::ref<zvl::PropertySetCollection> pSets = converter.convertToKRFx3Properties();
        benchmark::DoNotOptimize(pSets.p());
        // The caller owns the collection: releasing it is not the call's.
        state.PauseTiming();
        pSets = nullptr;
        state.ResumeTiming();
    }
    state.counters["groups"] = c.root->GetNumGroups();
    state.counters["sets"] = static_cast<double>(c.uiNumSets);
}
BENCHMARK(BM_KRFxLegacyConvert)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// The same with the collection released in the timed loop, as the reader's
// figure includes releasing the tree it replaces.
void BM_KRFxLegacyConvertAndRelease(benchmark::State& state)
{
    KRFxLegacyBenchCase& c = KRFxLegacyBenchTree(static_cast<int>(state.range(0)));
    const KRFxLegacyPropertyConverter converter(*c.root, *c.meta);
    for (auto _ : state)
    {
        zvl::ref<zvl::PropertySetCollection> pSets = converter.convertToKRFx3Properties();
        benchmark::DoNotOptimize(pSets.p());
    }
}
BENCHMARK(BM_KRFxLegacyConvertAndRelease)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_KRFxLegacyConvertByWalking(benchmark::State& state)
{
    KRFxLegacyBenchCase& c = KRFxLegacyBenchTree(static_cast<int>(state.range(0)));
    const KRFxLegacyPropertyConverter converter(*c.root, *c.meta);
    for (auto _ : state)
    {
        zvl::ref<zvl::PropertySetCollection> pSets = converter.convertByWalkingGroups();
        benchmark::DoNotOptimize(pSets.p());
    }
    if (converter.convertByWalkingGroups()->count() != c.uiNumSets) state.SkipWithError("collections differ");
}
BENCHMARK(BM_KRFxLegacyConvertByWalking)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
