// The result choices of a model spec as a "result_selection" set.
// Every key is written on building; on applying, an absent key keeps the
// spec's value. Per-part fringes overrides travel as texts
// "geometry index,part id,result id": an entry that does not split into
// three integers naming a part and a result (result and part id 0 or more,
// geometry index 0 or more) is passed over without a message, since sets
// come from files; overrides that no entry replaces stay.

#include "PropertyHandlers/qlnUgResultSelectionPropertyHandler_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgModelSpec.h"

#include <map>
#include <utility>
#include <vector>

namespace qln {
namespace ug {

namespace {

const KRFxPropDef* const kUgResultSelectionKeys[] = {
        &KRFxPC_ResultSelection::FRINGES_RESULT_ID,       &KRFxPC_ResultSelection::CONTOUR_LINES_RESULT_ID,
        &KRFxPC_ResultSelection::VECTOR_RESULT_IDS,       &KRFxPC_ResultSelection::DISPLACEMENT_RESULT_ID,
        &KRFxPC_ResultSelection::TRANSFORMATION_RESULT,   &KRFxPC_ResultSelection::VISIBILITY_RESULT,
        &KRFxPC_ResultSelection::PER_PART_FRINGES_RESULT_IDS};

// Applies one per-part entry when it names a part and a result.
void ugApplyPerPartEntry(const Variant& entry, ModelSpec* spec)
{
    if (!entry.isValid()) return;
    const std::vector<Str> fields = entry.stringValue().split(",");
    if (fields.size() != 3) return;
    int numbers[3];
    for (size_t i = 0; i < 3; ++i)
    {
        bool ok = false;
        numbers[i] = fields[i].toInt(&ok);
        if (!ok) numbers[i] = -1;
    }
    const int geometryIndex = numbers[0];
    const int partId = numbers[1];
    const int resultId = numbers[2];
    // A geometry index below -1 is no index either: passed over like -1
    // rather than widened to a huge unsigned one.
    if (resultId < 0 || geometryIndex < 0 || partId < 0) return;
    spec->setOverridePartFringesResultId(static_cast<size_t>(geometryIndex), partId, resultId);
}

} // namespace

QLNUG_PROPERTY_KEY_TABLE(ResultSelectionPropertyHandlerPrivate, KRFxPC_ResultSelection, kUgResultSelectionKeys)
QLNUG_PROPERTY_HANDLER_COMMON(ResultSelectionPropertyHandler, KRFxPC_ResultSelection)

void ResultSelectionPropertyHandler::applyToModelSpec(ModelSpec* spec) const
{
    if (!QLNUG_CHECK(spec, nullptr)) return;
    const ResultSelectionPropertyHandlerPrivate& p = *m_pimpl;
    Variant value = p.value(FRINGES_RESULT_ID);
    if (value.isValid()) spec->setFringesResultId(value.getInt());
    value = p.value(CONTOUR_LINES_RESULT_ID);
    if (value.isValid()) spec->setContourLinesResultId(value.getInt());
    value = p.value(DISPLACEMENT_RESULT_ID);
    if (value.isValid()) spec->setDisplacementResultId(value.getInt());
    value = p.value(TRANSFORMATION_RESULT);
    if (value.isValid()) spec->setTransformationResult(value.getBool());
    value = p.value(VISIBILITY_RESULT);
    if (value.isValid()) spec->setVisibilityResult(value.getBool());
    value = p.value(VECTOR_RESULT_IDS);
    if (value.isValid()) spec->setVectorResultIds(internal::propertyIntsOf(value));
    value = p.value(PER_PART_FRINGES_RESULT_IDS);
    for (const Variant& entry : value.arrayItems()) ugApplyPerPartEntry(entry, spec);
}

void ResultSelectionPropertyHandler::buildProperties(const ModelSpec& spec)
{
    ResultSelectionPropertyHandlerPrivate& p = *m_pimpl;
    p.setValue(FRINGES_RESULT_ID, Variant(spec.fringesResultId()));
    p.setValue(CONTOUR_LINES_RESULT_ID, Variant(spec.contourLinesResultId()));
    p.setValue(DISPLACEMENT_RESULT_ID, Variant(spec.displacementResultId()));
    p.setValue(TRANSFORMATION_RESULT, Variant(spec.transformationResult()));
    p.setValue(VISIBILITY_RESULT, Variant(spec.visibilityResult()));
    p.setValue(VECTOR_RESULT_IDS, internal::propertyIntArray(spec.vectorResultIds()));
    // The map is ordered by geometry index, then part id.
    const std::map<std::pair<size_t, int>, int> overrides = spec.internal_partFringesResultIdMap();
    std::vector<Variant> entries;
    entries.reserve(overrides.size());
    for (const auto& entry : overrides)
        entries.emplace_back(Str("%1,%2,%3").arg(static_cast<unsigned long long>(entry.first.first))
                                     .arg(entry.first.second)
                                     .arg(entry.second));
    p.setValue(PER_PART_FRINGES_RESULT_IDS, Variant(entries));
}

} // namespace ug
} // namespace qln
