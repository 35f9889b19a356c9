// The model colour source and the overlay legends: colouring by element
// types and element sets (levels, colours, categories and their order, the
// "No Set" and "Set ID" entries, node sets), switching back, the overlay
// list with its candidates, order, fonts and sizes, the category legend at
// its end, and the no-result text of legends whose values are out of range.

#include "UgModelTestSupport.h"

#include "Model/qlnUgOverlayColorLegend_p.h"
#include "Model/qlnUgScalarSettings_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgModelSpec.h"
#include "qlnUgOverlayColorLegend.h"
#include "qlnUgScalarSettings.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROFrameSetSetAttributes.h"
#include "Foundation/KROFEMElement.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"

#include "qlnVisFont.h"
#include "qlnVisOverlayCategoryLegend.h"

#include "zvlFontBitmap.h"

#include <vector>

using namespace qln::ug;
using ugtest::UgReaderModel;

namespace {

// Builds small models, updates them and compares what the update left behind: the element values
// stored under kUgSynthetic, the levels of the legend found by that same id, and the entries of
// the category legend. The element type tests get their model from UgMixedReader, while the set
// tests write sets into the database of a model already updated once. A colour source takes effect
// at an update, so the tests set it, update, and then read. The overlay tests also call
// internal_overlayItems again after a change, without an update in between.
const KRResultID kUgSynthetic(999999999, -1);

// One part per entry of `types` (ids 10, 20, ...), each of two elements of
// that type; unless told otherwise part 10 of hexahedra, part 20 of
// quadrilaterals.
class UgMixedReader : public ugtest::UgCountingReader
{
public:
    // The length of this list decides how many parts readGeometry makes, so partCount has to be
    // set to match, as ugElementTypesModel does.
    std::vector<Element::Type> types = {Element::HEXAHEDRONS, Element::QUADS};

    // The first two arguments are ignored: a call builds its parts from `types` alone, with node
    // positions from the base class.
    bool readGeometry(int, size_t, DataGeometry* geometry, Error*) override
    {
        for (size_t p = 0; p < types.size(); ++p)
        {
            qln::PtrRef<DataPart> part = new DataPart(partId(p));
            qln::PtrRef<DataNodes> nodes = new DataNodes(false);
            std::vector<qln::Vec3d> positions;
            for (size_t i = 0; i < nodeCount(); ++i) positions.push_back(position(p, i));
            nodes->setNodes(positions);
            qln::PtrRef<DataElements> elements = new DataElements(false, 0);
            // Two elements per part, starting at nodes 0 and 4, so two hexahedra share nodes 4 to
            // 7. The second one reaches node 11 (b + 7), which means nodeCount() must be at least
            // 12. Quadrilaterals and triangles take the first four or three nodes of the
            // hexahedron's list.
            for (unsigned int b : {0u, 4u})
            {
                if (types[p] == Element::HEXAHEDRONS)
                    elements->addElement(Element::HEXAHEDRONS, {b, b + 4, b + 6, b + 2, b + 1, b + 5, b + 7, b + 3});
                else if (types[p] == Element::QUADS)
                    elements->addElement(Element::QUADS, {b, b + 4, b + 6, b + 2});
                else
                    elements->addElement(Element::TRIANGLES, {b, b + 4, b + 6});
            }
            part->setNodes(nodes.p());
            part->setElements(elements.p());
            geometry->addPart(part.p());
        }
        return true;
    }
};

// Null until there is a database with a state. ugSyntheticValues and ugAddSet rely on a non-null
// result, so they belong after a successful update.
KRDataFEMModel* ugFirstModel(UnstructGridModel* model)
{
    KRDatabase* db = model->m_pimpl->krDatabase();
    return db && db->GetNumStates() > 0 ? db->GetState(0)->GetFEMModel(0) : nullptr;
}

// One value per element of the part at position `slot`. Without the result or the part the list is
// empty, so a comparison with the expected values fails instead of crashing.
std::vector<double> ugSyntheticValues(UnstructGridModel* model, int slot)
{
    std::vector<double> values;
    const KRDataScalarResult* result = ugFirstModel(model)->GetScalarByID(kUgSynthetic);
    const KRDataPartScalarResult* part = result ? result->GetPart(slot) : nullptr;
    for (int i = 0; part && i < part->GetNumResults(); ++i) values.push_back(part->GetValue(i));
    return values;
}

// A set of the kind in the model's database: the listed elements (slot,
// index) of the first model's geometry.
void ugAddSet(UnstructGridModel* model, int id, const char* name, KRItemType type,
              const std::vector<std::pair<int, int>>& members)
{
    KRDatabase* db = model->m_pimpl->krDatabase();
    // A set goes in twice under one id: this record in the metadata carries the name, and the
    // KRDataSet below carries the members.
    KRDataSetInfo* info = new KRDataSetInfo;
    info->SetID(id);
    info->SetName(KRString(name));
    info->SetItemType(type);
    db->GetMetaData()->GetSets().Add(info);
    const KRDataFEMGeometry* geometry = ugFirstModel(model)->GetGeometry();
    zvl::ref<KRDataSet> set = new KRDataSet;
    set->SetID(id);
    set->SetType(type);
    set->SetParent(db->GetSetManager());
    // Members are given by part position but stored by part id, so the position is translated
    // through the geometry.
    for (const auto& member : members)
        static_cast<void>(set->Add(KRDataSetItem(geometry->GetID(), geometry->GetPart(member.first)->GetID(), member.second)));
    db->GetSetManager()->AddSet(set.p());
}

// Categories report float colours while legends and attributes hold bytes; converting the byte
// side lets the two be compared exactly.
qln::Color3f ugQuantised(const KRByteColor& c) { return Convert::toColor3f(c); }

// A model of state 1 over a mixed reader of parts of these types, coloured
// by element types and updated; null when opening or the update fails.
qln::PtrRef<UnstructGridModel> ugElementTypesModel(const std::vector<Element::Type>& types)
{
    qln::PtrRef<UgMixedReader> reader = new UgMixedReader;
    reader->stateIds = {1};
    reader->types = types;
    reader->partCount = types.size();
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(7, reader.p());
    if (!source->open("mixed.dat", nullptr)) return qln::PtrRef<UnstructGridModel>();
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateId(1);
    model->modelSpec().setModelColorSource(ModelSpec::ELEMENT_TYPES);
    if (!model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr))
        return qln::PtrRef<UnstructGridModel>();
    return model;
}

} // namespace

TEST(UgColorSource, ElementTypesGiveOneLevelPerTypeAndCategoriesHighestFirst)
{
    const qln::PtrRef<UnstructGridModel> model = ugElementTypesModel({Element::HEXAHEDRONS, Element::QUADS});
    ASSERT_TRUE(model.notNull());
    UnstructGridModelPrivate& p = *model->m_pimpl;
    const int hexa = static_cast<int>(KRFEM_HEXAHEDRONS);
    const int quad = static_cast<int>(KRFEM_QUADS);
    // Each element carries the number of its type, so a part of two hexahedra yields the same
    // number twice.
    EXPECT_EQ((std::vector<double>{double(hexa), double(hexa)}), ugSyntheticValues(model.p(), 0));
    EXPECT_EQ((std::vector<double>{double(quad), double(quad)}), ugSyntheticValues(model.p(), 1));
    EXPECT_EQ(kUgSynthetic, p.krFrameSet()->GetGenerator()->GetFringeResultID());
    const KRColorLegend* legend = p.krFrameSet()->GetLegendHandler()->Find(KRLegendType(0), kUgSynthetic);
    ASSERT_NE(nullptr, legend);
    ASSERT_EQ(2, legend->GetNumLevels());
    const int low = std::min(hexa, quad);
    const int high = std::max(hexa, quad);
    // The lowest level starts half a unit below its type number, and the range ends half a unit
    // above the highest, so element values do not fall on these outer bounds. A type numbered 3
    // would start at 2.5.
    EXPECT_EQ(low - 0.5, legend->GetLevel(0).GetRange().min);
    EXPECT_EQ(high + 0.5, legend->GetRange().max);
    // Colours go by level position, not by type number: level 1 takes default part colour 1.
    EXPECT_EQ(KRFrameSetPartAttributes::GetDefaultPartColor(1), legend->GetLevel(1).GetColor());
    qln::vis::OverlayCategoryLegend* categories = p.categoryLegend();
    ASSERT_NE(nullptr, categories);
    EXPECT_EQ(qln::Str("Element Types"), categories->title());
    ASSERT_EQ(2u, categories->categoryCount());
    // Categories run against the levels: category 0 is the top level and category 1 is level 0,
    // hence default part colour 0 for category 1 below.
    EXPECT_EQ(Convert::toStr(KRFEMGetElementName(KRFEMElementType(high))), categories->categoryTitle(0));
    EXPECT_EQ(Convert::toStr(KRFEMGetElementName(KRFEMElementType(low))), categories->categoryTitle(1));
    EXPECT_EQ(ugQuantised(KRFrameSetPartAttributes::GetDefaultPartColor(0)), categories->categoryColor(1));
    EXPECT_EQ(KRString("Element Types"), p.krDatabase()->GetMetaData()->GetScalars().GetByID(999999999)->GetName());
    // The category legend ends the overlay list while the source is active.
    std::vector<qln::vis::OverlayItem*> items = model->internal_overlayItems();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(categories, items.back());
}

// The categories follow the type order, not the order in which the parts
// bring their types: quadrilaterals, hexahedra, triangles list as
// hexahedra, quadrilaterals, triangles, the levels ascending.
TEST(UgColorSource, ElementTypeCategoriesAreHighestFirstWhateverThePartOrder)
{
    const qln::PtrRef<UnstructGridModel> model =
            ugElementTypesModel({Element::QUADS, Element::HEXAHEDRONS, Element::TRIANGLES});
    ASSERT_TRUE(model.notNull());
    UnstructGridModelPrivate& p = *model->m_pimpl;
    // Written from the highest type number down, so level i belongs to descending[2 - i]: level 0
    // to triangles, level 2 to hexahedra. Category c uses descending[c] directly.
    const KRFEMElementType descending[] = {KRFEM_HEXAHEDRONS, KRFEM_QUADS, KRFEM_TRIANGLES};

    const KRColorLegend* legend = p.krFrameSet()->GetLegendHandler()->Find(KRLegendType(0), kUgSynthetic);
    ASSERT_NE(nullptr, legend);
    ASSERT_EQ(3, legend->GetNumLevels());
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(double(descending[2 - level]) - 0.5, legend->GetLevel(level).GetRange().min) << level;

    qln::vis::OverlayCategoryLegend* categories = p.categoryLegend();
    ASSERT_NE(nullptr, categories);
    ASSERT_EQ(3u, categories->categoryCount());
    for (size_t c = 0; c < 3; ++c)
    {
        EXPECT_EQ(Convert::toStr(KRFEMGetElementName(descending[c])).toStdString(),
                  categories->categoryTitle(c).toStdString())
                << c;
        EXPECT_EQ(ugQuantised(legend->GetLevel(int(2 - c)).GetColor()), categories->categoryColor(c))
                << c << ": the colour of the type's level";
    }
}

TEST(UgColorSource, ElementSetsColorByTheLastSetAndListNoSetFirst)
{
    UgReaderModel m({1});
    m.model->modelSpec().setStateId(1);
    // This first update creates the state and geometry that ugAddSet looks up; the colour source
    // is chosen afterwards, and a second update applies it.
    ASSERT_TRUE(m.update());
    // Set 3 holds both elements of the first part and the second element of the second part. Set 7
    // overlaps it on one element and has no name; set 9 holds a node, not an element.
    ugAddSet(m.model.p(), 3, "A", KR_ITEM_ELEMENT, {{0, 0}, {0, 1}, {1, 1}});
    ugAddSet(m.model.p(), 7, "", KR_ITEM_ELEMENT, {{0, 1}});
    ugAddSet(m.model.p(), 9, "Nodes", KR_ITEM_NODE, {{0, 2}});
    m.model->modelSpec().setModelColorSource(ModelSpec::ELEMENT_SETS);
    ASSERT_TRUE(m.update());
    UnstructGridModelPrivate& p = *m.model->m_pimpl;
    // The largest finite double marks an element that belongs to no set.
    const double undefined = 1.7976931348623157e308;
    // Values are positions among the sets, not ids: set 3 gives 0 and set 7 gives 1. Element 1 is
    // in both and ends with 1, while element 0 of the second part is in neither and stays
    // undefined.
    EXPECT_EQ((std::vector<double>{0, 1}), ugSyntheticValues(m.model.p(), 0)) << "element 1 takes the later set";
    EXPECT_EQ((std::vector<double>{undefined, 0}), ugSyntheticValues(m.model.p(), 1));
    const KRColorLegend* legend = p.krFrameSet()->GetLegendHandler()->Find(KRLegendType(0), kUgSynthetic);
    ASSERT_NE(nullptr, legend);
    ASSERT_EQ(2, legend->GetNumLevels()) << "the node set adds no level";
    EXPECT_EQ(p.krFrameSet()->GetSetAttributes(1)->GetColor(), legend->GetLevel(1).GetColor());
    qln::vis::OverlayCategoryLegend* categories = p.categoryLegend();
    EXPECT_EQ(qln::Str("Sets"), categories->title());
    // One entry for No Set plus one for each of the three sets. The node set is listed although it
    // has no level.
    ASSERT_EQ(4u, categories->categoryCount());
    EXPECT_EQ(qln::Str("No Set"), categories->categoryTitle(0));
    EXPECT_EQ(ugQuantised(legend->GetUndefinedColor()), categories->categoryColor(0));
    EXPECT_EQ(qln::Str("A"), categories->categoryTitle(1));
    EXPECT_EQ(qln::Str("Set ID: 7"), categories->categoryTitle(2));
    EXPECT_EQ(qln::Str("Nodes"), categories->categoryTitle(3));
    // No Set sits at index 0, so an element set's category is one past its level here: category 2
    // belongs to level 1.
    EXPECT_EQ(ugQuantised(legend->GetLevel(1).GetColor()), categories->categoryColor(2));

    // Back to a fringes result: the synthetic result leaves every state and
    // the generator; the category legend is no longer listed.
    m.model->modelSpec().setFringesResultId(1);
    // Choosing a fringes result is enough to end the colouring by sets; no separate call to
    // setModelColorSource is made.
    ASSERT_TRUE(m.update());
    EXPECT_EQ(nullptr, ugFirstModel(m.model.p())->GetScalarByID(kUgSynthetic));
    EXPECT_NE(999999999, p.krFrameSet()->GetGenerator()->GetFringeResultID().iID);
    for (qln::vis::OverlayItem* item : m.model->internal_overlayItems()) EXPECT_NE(categories, item);
}

TEST(UgColorSource, NoElementSetsGiveOneLevelAndNoSetOnly)
{
    UgReaderModel m({1});
    m.model->modelSpec().setStateId(1);
    m.model->modelSpec().setModelColorSource(ModelSpec::ELEMENT_SETS);
    ASSERT_TRUE(m.update());
    UnstructGridModelPrivate& p = *m.model->m_pimpl;
    const KRColorLegend* legend = p.krFrameSet()->GetLegendHandler()->Find(KRLegendType(0), kUgSynthetic);
    ASSERT_NE(nullptr, legend);
    // Without sets a single level from 0 to 1 still stands in, so the legend keeps a range of
    // non-zero width.
    EXPECT_EQ(1, legend->GetNumLevels());
    EXPECT_EQ(0.0, legend->GetRange().min);
    EXPECT_EQ(1.0, legend->GetRange().max);
    ASSERT_EQ(1u, p.categoryLegend()->categoryCount());
    EXPECT_EQ(qln::Str("No Set"), p.categoryLegend()->categoryTitle(0));
    // Part colours again: the generator's own fringes result is left alone.
    m.model->modelSpec().setModelColorSource(ModelSpec::PART_COLORS);
    ASSERT_TRUE(m.update());
    EXPECT_EQ(nullptr, ugFirstModel(m.model.p())->GetScalarByID(kUgSynthetic));
    EXPECT_EQ(-1, p.krFrameSet()->GetGenerator()->GetFringeResultID().iID);
}

TEST(UgOverlayLegends, CandidatesFollowDisplayAndUse)
{
    UgReaderModel m({1});
    m.model->modelSpec().setStateId(1);
    m.model->modelSpec().setFringesResultId(1);
    m.model->modelSpec().setContourLinesResultId(5);
    // Result 5 is in use for contour lines, but NEVER keeps its legend out, which leaves the one
    // of result 1.
    m.model->scalarSettings(5)->setLegendVisibilityMode(ScalarSettings::NEVER);
    ASSERT_TRUE(m.update());
    std::vector<qln::vis::OverlayItem*> items = m.model->internal_overlayItems();
    ASSERT_EQ(1u, items.size());
    OverlayColorLegend* overlay = dynamic_cast<OverlayColorLegend*>(items[0]);
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(1, overlay->resultId());
    EXPECT_EQ(300u, overlay->width());
    EXPECT_EQ(300u, overlay->height());
    EXPECT_EQ(1u, m.model->m_pimpl->m_legends.size()) << "a never legend gets no overlay object";
    // An auto legend of a result shown nowhere is kept but not returned.
    m.model->partSettings(0, 10)->setFringesVisible(false);
    // With fringes hidden on parts 10 and 20 nothing displays result 1, and the next call to
    // internal_overlayItems leaves its legend out without an update.
    m.model->partSettings(0, 20)->setFringesVisible(false);
    EXPECT_TRUE(m.model->internal_overlayItems().empty());
    EXPECT_EQ(1u, m.model->m_pimpl->m_legends.size());
    // ALWAYS lists the legend again although the parts still hide their fringes.
    m.model->scalarSettings(1)->setLegendVisibilityMode(ScalarSettings::ALWAYS);
    EXPECT_EQ(1u, m.model->internal_overlayItems().size());
    // The overlay is configured from the legend.
    const zvl::OverlayColorLegendContinuousDomain* item = overlay->m_pimpl->m_item.p();
    EXPECT_FALSE(item->calls().empty());
}

TEST(UgOverlayLegends, AFontChangeRebuildsEveryOverlay)
{
    UgReaderModel m({1});
    m.model->modelSpec().setStateId(1);
    m.model->modelSpec().setFringesResultId(1);
    ASSERT_TRUE(m.update());
    std::vector<qln::vis::OverlayItem*> items = m.model->internal_overlayItems();
    ASSERT_EQ(1u, items.size());
    // The counted reference keeps the first overlay alive after the model replaces it; the checks
    // at the end still read it.
    qln::PtrRef<qln::vis::OverlayItem> first = items[0];
    // A size other than the default 300 x 300 tells the two overlays apart. The rebuilt one starts
    // at 300 again, so a host that sized the old overlay has to size the new one too.
    first->setSize(200, 100);
    EXPECT_EQ(first.p(), m.model->internal_overlayItems()[0]) << "nothing changed: the same overlay";
    EXPECT_EQ(200u, first->width());
    qln::PtrRef<qln::vis::Font> font = new qln::vis::Font(new zvl::FontBitmap);
    m.model->m_pimpl->setColorLegendTickMarksFont(font.p());
    items = m.model->internal_overlayItems();
    ASSERT_EQ(1u, items.size());
    EXPECT_NE(first.p(), items[0]);
    EXPECT_EQ(300u, items[0]->width());
    EXPECT_EQ(100u, first->height()) << "the old overlay is the host's to keep";
    const OverlayColorLegend* rebuilt = dynamic_cast<OverlayColorLegend*>(items[0]);
    EXPECT_EQ(font->internal_zvlFont(), rebuilt->m_pimpl->m_item->font());
}

// The mended fault: an overlay a host constructed has no scene item; its
// size is reported and reads 0 x 0, and nothing is written.
TEST(UgOverlayLegends, AHostConstructedOverlayHasNoItem)
{
    qln::PtrRef<OverlayColorLegend> overlay = new OverlayColorLegend;
    EXPECT_EQ(-1, overlay->resultId());
    EXPECT_EQ(nullptr, overlay->internal_zvlOverlayItem());
    ugtest::ContinueAndRecord record;
    overlay->setSize(10, 10);
    overlay->setPriority(4);
    EXPECT_EQ(0u, overlay->width());
    EXPECT_EQ(0u, overlay->height());
    EXPECT_TRUE(record.has("m_object")) << record.all();
    EXPECT_EQ(0, overlay->priority());
}

TEST(UgOverlayLegends, NoResultTextMarksLegendsWithoutValuesInRange)
{
    UgReaderModel m({1});
    m.model->modelSpec().setStateId(1);
    m.model->modelSpec().setFringesResultId(1);
    m.model->m_pimpl->setColorLegendNoResultOverrideTickMarksText(qln::Str("No values"));
    ASSERT_TRUE(m.update());
    UnstructGridModelPrivate& p = *m.model->m_pimpl;
    KRColorLegend* legend = p.krFrameSet()->GetLegendHandler()->Find(KRLegendType(0), p.krResultId(1, 1));
    ASSERT_NE(nullptr, legend);
    EXPECT_TRUE(legend->GetAllTickMarksOverrideText().IsEmpty()) << "values in range";
    EXPECT_TRUE(p.anyResultWithinRange(legend));
    // The values of result 1 lie outside 5000 to 6000, so none is in range; updating the colour
    // legends alone is enough to write the text.
    m.model->scalarSettings(1)->setRange(5000, 6000);
    ASSERT_TRUE(m.update(UnstructGridModel::COLOR_LEGENDS));
    EXPECT_FALSE(p.anyResultWithinRange(legend));
    EXPECT_EQ(KRString("No values"), legend->GetAllTickMarksOverrideText());
    // An empty text clears every override at the next update.
    p.setColorLegendNoResultOverrideTickMarksText(qln::Str());
    // The range is still 5000 to 6000, so the labels return because the text is empty and not
    // because values came into range.
    ASSERT_TRUE(m.update(UnstructGridModel::COLOR_LEGEND_NO_VALUE_TEXT));
    EXPECT_TRUE(legend->GetAllTickMarksOverrideText().IsEmpty());
    // A legend of a result that no part shows as fringes keeps its labels.
    ScalarSettings* pressure = m.model->scalarSettings(5);
    // True here means there is nothing to judge, not that a value lies in range: result 5 is not
    // shown as fringes.
    EXPECT_TRUE(p.anyResultWithinRange(pressure->m_pimpl->krColorLegend()));
}
