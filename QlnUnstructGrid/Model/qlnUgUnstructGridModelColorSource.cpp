// Colouring the model by element sets or element types without a fringes
// result: the ordinary fringes machinery does it with a synthetic element
// scalar (id 999999999) whose values are set indices or element-type
// numbers, a result legend with one level per distinct value, and a
// category legend overlay listing the values. Filling is one pass over the
// elements per state for types; for sets the sorted sets are cut once into
// runs of one part each (a search per run), and each part writes its runs,
// so the cost is the set items plus a search per run and part.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "Model/qlnUgModelSpec_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataSourceDirectoryIdIndex_p.h"
#include "qlnUgLog_p.h"

#include "qlnConvert.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROFrameSetSetAttributes.h"
#include "DisplayModel/KROScalarSettings.h"
#include "Foundation/KROError.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROIntArray.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"

#include <algorithm>
#include <climits>
#include <set>

namespace qln {
namespace ug {

namespace {

constexpr int kUgColorSourceResultId = 999999999;
const KRResultID kUgColorSourceId(kUgColorSourceResultId, -1);

// Every FEM model with a geometry of every loaded state.
template <class Visit>
void ugEachFEMModel(KRDatabase* db, Visit visit)
{
    for (int s = 0; s < db->GetNumStates(); ++s)
    {
        KRDataState* state = db->GetState(s);
        for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
        {
            KRDataFEMModel* model = state->GetFEMModel(m);
            if (model && model->GetGeometry()) visit(model);
        }
    }
}

// One part's items of one element set: a run of the set's sorted items.
struct UgSetRun
{
    int geometryId;
    int partId;
    int setIndex;
    const KRDataSetItem* begin;
    const KRDataSetItem* end;
};

// The runs of every element set of the manager, ordered by part and then
// by set index. Each set's items are sorted by (geometry, part, element),
// so a search from a run's first item finds where the run ends: the cost is
// a search per run, not a visit of every item.
std::vector<UgSetRun> ugElementSetRuns(const KRDataSetManager* sets, std::set<int>* indices)
{
    std::vector<UgSetRun> runs;
    for (int i = 0; sets && i < sets->GetNumSets(); ++i)
    {
        const KRDataSet* set = sets->GetSet(i);
        if (!set || set->GetType() != KR_ITEM_ELEMENT) continue;
        indices->insert(i);
        const std::vector<KRDataSetItem>& items = set->itemSet();
        const KRDataSetItem* at = items.data();
        const KRDataSetItem* end = items.data() + items.size();
        while (at != end)
        {
            const KRDataSetItem last(at->GetGeometryID(), at->GetPartID(), INT_MAX);
            const KRDataSetItem* runEnd = std::upper_bound(at, end, last);
            runs.push_back(UgSetRun{at->GetGeometryID(), at->GetPartID(), i, at, runEnd});
            at = runEnd;
        }
    }
    std::sort(runs.begin(), runs.end(), [](const UgSetRun& a, const UgSetRun& b) {
        if (a.geometryId != b.geometryId) return a.geometryId < b.geometryId;
        return a.partId != b.partId ? a.partId < b.partId : a.setIndex < b.setIndex;
    });
    return runs;
}

// Each element's type number; a new type joins the distinct values. The
// minimum and maximum are tracked at each change of type, which finds the
// same first indices as a scan of every value.
void ugFillByTypes(const KRDataFEMElements& elements, double* values, int count, KRRealMinMax* record,
                   std::set<int>* distinct)
{
    int last = -1;
    for (int e = 0; e < count; ++e)
    {
        const int type = static_cast<int>(elements.GetElementType(e));
        values[e] = type;
        if (type == last) continue;
        last = type;
        distinct->insert(type);
        record->Update(type, e, false);
    }
}

// Undefined, then each element of a set the set's index (a later set wins:
// the part's runs come in set order).
void ugFillBySets(int geometryId, int partId, double* values, int count, const std::vector<UgSetRun>& runs)
{
    std::fill(values, values + count, KR_UNDEFINED_REAL);
    auto first = std::lower_bound(runs.begin(), runs.end(), std::make_pair(geometryId, partId),
                                  [](const UgSetRun& run, const std::pair<int, int>& part) {
                                      return run.geometryId != part.first ? run.geometryId < part.first
                                                                          : run.partId < part.second;
                                  });
    for (; first != runs.end() && first->geometryId == geometryId && first->partId == partId; ++first)
    {
        const double value = first->setIndex;
        for (const KRDataSetItem* item = first->begin; item != first->end; ++item)
        {
            const int element = item->GetElementIndex();
            if (element >= 0 && element < count) values[element] = value;
        }
    }
}

// A new synthetic result of the model: per part slot with elements one
// element value each (types, or set indices with undefined for elements in
// no set); null slots for parts without elements.
void ugAddColorResult(KRDataFEMModel* model, bool bySets, const std::vector<UgSetRun>& sets, std::set<int>* distinct)
{
    const int old = model->GetScalarIndex(kUgColorSourceId);
    if (old >= 0) static_cast<void>(model->DeleteScalar(old));
    zvl::ref<KRDataScalarResult> result = new KRDataScalarResult;
    result->SetID(kUgColorSourceId);
    const KRDataFEMGeometry* geometry = model->GetGeometry();
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        const KRDataFEMPart* part = geometry->GetPart(p);
        const KRDataFEMElements* elements = part ? part->GetElements() : nullptr;
        const int count = elements ? part->GetNumElements() : 0;
        KRRealArray* array = count > 0 ? new KRRealArray : nullptr;
        if (!array || !array->SizeUnfilled(count))
        {
            delete array;
            static_cast<void>(result->AddPart(nullptr));
            continue;
        }
        zvl::ref<KRDataPartScalarResult> values = new KRDataPartScalarResult;
        values->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
        if (bySets)
        {
            ugFillBySets(geometry->GetID(), part->GetID(), array->GetDataPtr(), count, sets);
            values->SetResults(array);
        }
        else
        {
            KRRealMinMax record;
            ugFillByTypes(*elements, array->GetDataPtr(), count, &record, distinct);
            values->TakeMeasuredResults(array, record);
        }
        static_cast<void>(result->AddPart(values.p()));
    }
    static_cast<void>(model->AddScalar(result.p()));
}

zvl::Color3f ugLegendColorAt(const KRColorLegend& legend, double value)
{
    const zvl::Color3ub color = legend.mapToColor(value);
    return zvl::Color3f(color);
}

} // namespace

void UnstructGridModelPrivate::updateModelColorSource()
{
    KRDatabase* db = krDatabase();
    FrameSet* fs = krFrameSet();
    if (!QLNUG_CHECK_AS(db && fs, "krDatabase() && krFrameSet()", nullptr)) return;
    KRFrameGenerator* gen = fs->GetGenerator();
    const ModelSpecPrivate::Fields& spec = m_modelSpec.m_pimpl->fields;
    const bool bySets = spec.modelColorSource == ModelSpec::ELEMENT_SETS;
    if (spec.fringesResultId != -1 || spec.modelColorSource == ModelSpec::PART_COLORS)
    {
        if (gen->GetFringeResultID().iID == kUgColorSourceResultId) gen->SetFringeResultID(KRResultID());
        ugEachFEMModel(db, [](KRDataFEMModel* model) { static_cast<void>(model->DeleteScalarByID(kUgColorSourceId)); });
        return;
    }
    KRDatabaseMetaData* meta = db->GetMetaData();
    if (bySets)
    {
        KRIntArray setIds;
        for (int i = 0; meta && i < meta->GetSets().GetSize(); ++i)
            if (const KRDataSetInfo* info = meta->GetSets().GetAt(i)) setIds.AddGrow(info->GetID());
        KRError error;
        if (!db->AddSets(&setIds, &error))
        {
            QLNUG_LOG_ERROR(zvl::String("Error reading sets."));
            return;
        }
        static_cast<void>(fs->UpdateSetAttributes());
    }

    const KRDataSetManager* setManager = db->GetSetManager();
    std::set<int> distinct;
    const std::vector<UgSetRun> elementSets = bySets ? ugElementSetRuns(setManager, &distinct) : std::vector<UgSetRun>();
    ugEachFEMModel(db, [&](KRDataFEMModel* model) {
        ugAddColorResult(model, bySets, elementSets, &distinct);
        QLNUG_CHECK_AS(model->GetScalarByID(kUgColorSourceId), "colorScalarRes", nullptr);
    });

    KRColorLegendHandler* legends = fs->GetLegendHandler();
    KRColorLegend* legend = legends->Find(KRLegendType(0), kUgColorSourceId);
    if (!legend)
    {
        zvl::ref<KRColorLegend> created = fs->CreateColorLegend();
        created->SetType(KRLegendType(0));
        created->SetTypeID(kUgColorSourceId);
        legends->AddLegend(created.p());
        legend = created.p();
    }
    legend->SetMode(KR_LEGEND_LEVELS);
    if (distinct.empty())
    {
        static_cast<void>(legend->SetNumLevels(1, true));
        static_cast<void>(legend->SetRange(KRRealRange(0.0, 1.0), false));
    }
    else
    {
        static_cast<void>(legend->SetNumLevels(static_cast<int>(distinct.size()), true));
        int k = 0;
        for (int v : distinct)
        {
            KRLegendLevel& level = legend->GetLevel(k);
            level.SetRange(v - 0.5, v + 0.5, false);
            const KRFrameSetSetAttributes* setAttributes = bySets ? fs->GetSetAttributes(v) : nullptr;
            const KRByteColor color = bySets ? (setAttributes ? setAttributes->GetColor() : KRByteColor(255, 255, 255))
                                             : KRFrameSetPartAttributes::GetDefaultPartColor(k);
            level.SetColor(color, 255);
            ++k;
        }
        static_cast<void>(legend->SetRange(KRRealRange(*distinct.begin() - 0.5, *distinct.rbegin() + 0.5), false));
    }
    static_cast<void>(legend->Generate());
    // The levels sit on the values; an automatic range would rescale them
    // to the values' extent at the next display update.
    if (KRScalarSettings* settings = fs->GetScalarSettings(kUgColorSourceId))
    {
        static_cast<void>(settings->SetAutoFullRange(false));
    }
    else
    {
        zvl::ref<KRScalarSettings> created = new KRScalarSettings;
        static_cast<void>(created->SetResultID(kUgColorSourceId));
        static_cast<void>(created->SetAutoFullRange(false));
        static_cast<void>(fs->AddScalarSettings(created.p()));
    }

    KRDataResultInfo* info = meta ? meta->GetScalars().GetByID(kUgColorSourceResultId) : nullptr;
    if (!info && meta)
    {
        info = new KRDataResultInfo;
        info->SetID(kUgColorSourceResultId);
        info->SetPopulateFromInterface(false);
        meta->GetScalars().Add(info);
        DataSourceDirectoryIdIndex::noteChanged(DataSourceDirectoryIdIndex::SCALARS);
    }

    if (m_categoryLegend.isNull()) m_categoryLegend = new qln::vis::OverlayCategoryLegend;
    m_categoryLegend->removeAllCategories();
    const char* title = bySets ? "Sets" : "Element Types";
    m_categoryLegend->setTitle(qln::Str(title));
    if (info) info->SetName(KRString(title));
    if (bySets)
    {
        m_categoryLegend->addCategory(qln::Str("No Set"), Convert::toColor3f(legend->GetUndefinedColor()));
        for (int i = 0; setManager && i < setManager->GetNumSets(); ++i)
        {
            const KRDataSet* set = setManager->GetSet(i);
            if (!set) continue;
            const KRString name = set->GetName();
            const qln::Str text = name.IsEmpty()
                                          ? qln::Str(zvl::String("Set ID: %1").arg(set->GetID()).toStdString())
                                          : Convert::toStr(name);
            m_categoryLegend->addCategory(text, qln::Convert::toColor3f(ugLegendColorAt(*legend, i)));
        }
    }
    else
    {
        for (auto it = distinct.rbegin(); it != distinct.rend(); ++it)
            m_categoryLegend->addCategory(Convert::toStr(KRFEMGetElementName(KRFEMElementType(*it))),
                                          qln::Convert::toColor3f(ugLegendColorAt(*legend, *it)));
    }
    gen->SetFringeResultID(kUgColorSourceId);
}

} // namespace ug
} // namespace qln
