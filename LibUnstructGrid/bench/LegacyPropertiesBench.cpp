// Legacy settings: building a group of many children added without ids (each
// takes the next free id), and the dictionary's token and id lookups that a
// reader of text-form legacy properties runs once per property.

#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropDoc.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include "zvlRef.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_AddGroupsWithoutIDs(benchmark::State& state)
{
    const int iNumChildren = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        zvl::ref<KRLegacyPropertyGroupAPI> root(new KRLegacyPropertyGroupAPI);
        root->SetClassType(KR_CT_VIEW_CASE);
        for (int i = 0; i < iNumChildren; ++i)
        {
            KRLegacyPropertyGroupAPI* pChild = new KRLegacyPropertyGroupAPI;
            pChild->SetClassType(KR_CT_CUTPLANE);
            root->AddGroup(pChild);
        }
        benchmark::DoNotOptimize(root->GetUnusedGroupID());
    }
    state.SetItemsProcessed(state.iterations() * iNumChildren);
}
BENCHMARK(BM_AddGroupsWithoutIDs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every token of the dictionary once per iteration.
void BM_TokenToRow(benchmark::State& state)
{
    const KRLegacyAPIPropDocDirectory* pDirectory = KRAPIGetLegacyPropDocDirectory();
    std::vector<KRString> asTokens;
    for (int i = 0; i < pDirectory->GetNumProperties(); ++i)
        asTokens.push_back(pDirectory->GetProperties()[i]->m_sToken);
    for (auto _ : state)
    {
        for (const KRString& sToken : asTokens)
            benchmark::DoNotOptimize(pDirectory->GetPropertyObject(sToken));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(asTokens.size()));
}
BENCHMARK(BM_TokenToRow);

void BM_IDToToken(benchmark::State& state)
{
    const KRLegacyAPIPropDocDirectory* pDirectory = KRAPIGetLegacyPropDocDirectory();
    std::vector<int> aiIDs;
    for (int i = 0; i < pDirectory->GetNumProperties(); ++i)
        aiIDs.push_back(pDirectory->GetProperties()[i]->m_iID);
    for (auto _ : state)
    {
        for (int iID : aiIDs)
            benchmark::DoNotOptimize(KRLegacyAPIPropDocDirectory::GetPropertyToken(iID));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(aiIDs.size()));
}
BENCHMARK(BM_IDToToken);

} // namespace
