// Colouring the model by element sets or element types without a fringes
// result: the ordinary fringes machinery does it with a synthetic element
// scalar (id 999999999) whose values are set indices or element-type
// numbers, a result legend with one level per distinct value, and a
// category legend overlay listing the values. Filling is one pass over the
// elements per state for types; for sets each part finds its first item in
// every sorted element set by binary search and walks its run, so the cost
// is the set items plus one search per part and set.

#include "qlnUgUnstructGridModel_p.h"

#include "Model/qlnUgModelSpec_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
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

// A fresh synthetic result: one element slot per part with elements, all
// undefined; null slots for parts without.
void ugAddUndefinedColorResult(KRDataFEMModel* model)
{
    const int old = model->GetScalarIndex(kUgColorSourceId);
    if (old >= 0) static_cast<void>(model->DeleteScalar(old));
    zvl::ref<KRDataScalarResult> result = new KRDataScalarResult;
    result->SetID(kUgColorSourceId);
    const KRDataFEMGeometry* geometry = model->GetGeometry();
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        const KRDataFEMPart* part = geometry->GetPart(p);
        const int elements = part ? part->GetNumElements() : 0;
        if (elements <= 0)
        {
            static_cast<void>(result->AddPart(nullptr));
            continue;
        }
        zvl::ref<KRDataPartScalarResult> values = new KRDataPartScalarResult;
        values->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
        static_cast<void>(values->SetNumResults(elements));
        values->SetAllValues(KR_UNDEFINED_REAL);
        static_cast<void>(result->AddPart(values.p()));
    }
    static_cast<void>(model->AddScalar(result.p()));
}

// The element sets of the manager with their index, in index order.
std::vector<std::pair<int, const KRDataSet*>> ugElementSets(const KRDataSetManager* sets)
{
    std::vector<std::pair<int, const KRDataSet*>> out;
    for (int i = 0; sets && i < sets->GetNumSets(); ++i)
    {
        const KRDataSet* set = sets->GetSet(i);
        if (set && set->GetType() == KR_ITEM_ELEMENT) out.emplace_back(i, set);
    }
    return out;
}

void ugFillByTypes(const KRDataFEMPart& part, KRDataPartScalarResult* values, std::set<int>* distinct)
{
    const KRDataFEMElements* elements = part.GetElements();
    const int count = std::min(values->GetNumResults(), elements ? elements->GetNumElements() : 0);
    int last = -1;
    for (int e = 0; e < count; ++e)
    {
        const int type = static_cast<int>(elements->GetElementType(e));
        values->SetValue(e, type);
        if (type != last) distinct->insert(type);
        last = type;
    }
}

void ugFillBySets(int geometryId, const KRDataFEMPart& part, KRDataPartScalarResult* values,
                  const std::vector<std::pair<int, const KRDataSet*>>& sets)
{
    const int count = values->GetNumResults();
    const KRDataSetItem first(geometryId, part.GetID(), -1);
    for (const auto& entry : sets)
    {
        const std::vector<KRDataSetItem>& items = entry.second->itemSet();
        for (auto it = std::upper_bound(items.begin(), items.end(), first); it != items.end(); ++it)
        {
            if (it->GetGeometryID() != geometryId || it->GetPartID() != part.GetID()) break;
            const int element = it->GetElementIndex();
            if (element >= 0 && element < count) values->SetValue(element, entry.first);
        }
    }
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

    ugEachFEMModel(db, ugAddUndefinedColorResult);
    const KRDataSetManager* setManager = db->GetSetManager();
    const std::vector<std::pair<int, const KRDataSet*>> elementSets = ugElementSets(setManager);
    std::set<int> distinct;
    if (bySets)
        for (const auto& entry : elementSets) distinct.insert(entry.first);
    ugEachFEMModel(db, [&](KRDataFEMModel* model) {
        KRDataScalarResult* result = model->GetScalarByID(kUgColorSourceId);
        if (!QLNUG_CHECK_AS(result, "colorScalarRes", nullptr)) return;
        const KRDataFEMGeometry* geometry = model->GetGeometry();
        const int parts = std::min(geometry->GetNumParts(), result->GetNumParts());
        for (int p = 0; p < parts; ++p)
        {
            const KRDataFEMPart* part = geometry->GetPart(p);
            KRDataPartScalarResult* values = result->GetPart(p);
            if (!part || !values || part->GetNumElements() <= 0) continue;
            if (bySets)
                ugFillBySets(geometry->GetID(), *part, values, elementSets);
            else
                ugFillByTypes(*part, values, &distinct);
        }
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
