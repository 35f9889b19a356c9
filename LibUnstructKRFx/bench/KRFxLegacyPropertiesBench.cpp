// Speed of the legacy property file reader: building the groups of a parsed
// legacy property document (each group with a context list, two dictionary
// properties and one user property) against parsing that document's XML,
// the floor it is held against. Sizes 10,000 and 100,000 groups show how the
// reader scales.

#include "KRFxProperties/KROKRFxLegacyProperties.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlXmlDocument.h"

#include <benchmark/benchmark.h>

#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <map>
#include <string>

namespace {

const zvl::Array<unsigned char>& KRFxLegacyBenchText(int iNumGroups)
{
    static std::map<int, zvl::Array<unsigned char>> s_texts;
    zvl::Array<unsigned char>& bytes = s_texts[iNumGroups];
    if (bytes.size() > 0) return bytes;
    std::string text = "<KRPropertyGroupAPICollection>\n";
    for (int i = 0; i < iNumGroups; ++i)
    {
        const std::string id = std::to_string(i);
        text += "<KRPropertyGroupAPI KRClassType=\"KR_CT_SCALAR_SETTINGS\" ID=\"" + id +
                "\"><Contextlist><c>1</c><c>" + id +
                "</c><c>3</c></Contextlist><Property ID=\"KR_PS_VS_VIEW_TITLE\" Value=\"Group " + id +
                "\"/><Property ID=\"KR_PB_VS_SHOW_TITLE\" Value=\"1\"/><Property ID=\"50001\" Value=\"1:" + id +
                "\"/></KRPropertyGroupAPI>\n";
    }
    text += "</KRPropertyGroupAPICollection>\n";
    for (char c : text) bytes.add(static_cast<unsigned char>(c));
    return bytes;
}

void BM_KRFxLegacyXmlParse(benchmark::State& state)
{
    const zvl::Array<unsigned char>& bytes = KRFxLegacyBenchText(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        benchmark::DoNotOptimize(doc->setFromRawData(bytes));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KRFxLegacyXmlParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_KRFxLegacyCreateProperties(benchmark::State& state)
{
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    BENCH_REQUIRE(doc->setFromRawData(KRFxLegacyBenchText(static_cast<int>(state.range(0)))));
    KRKRFxLegacyProperties reader;
    zvl::ref<KRLegacyPropertyGroupAPI> root(new KRLegacyPropertyGroupAPI);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(reader.CreateProperties(*doc, root.p()));
    }
    if (root->GetNumGroups() != state.range(0)) state.SkipWithError("groups missing");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KRFxLegacyCreateProperties)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
