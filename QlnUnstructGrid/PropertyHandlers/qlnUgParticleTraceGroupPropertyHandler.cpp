// One particle trace group as a "particle_trace_group" set. Absent keys
// leave the group's settings as they were. Words match without regard to
// case; an unknown one is warned about and changes nothing. The radius
// travels as a pair of mode and factor: one of the two alone is warned
// about and changes nothing. Building writes "arrows" for the arrow style,
// and applying maps it back, so groups drawn as arrows keep their style
// through stored sets (the schema's list of legal words lacks it).
// Seed points travel as one array; its items are read in order into one
// list reserved at its size.

#include "PropertyHandlers/qlnUgParticleTraceGroupPropertyHandler_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgParticleTraceGroup.h"

#include <utility>
#include <vector>

namespace qln {
namespace ug {

namespace {

using UgTrace = ParticleTraceGroupPropertyHandler;

// An entry's position is its key number: the key table is indexed by the key itself, so key 0
// reads VISIBLE and key 1 SEED_POINTS. The order must therefore match the handler's PropertyKey
// enumeration. A misplaced entry still compiles, but sends values to another keyword.
const KRFxPropDef* const kUgTraceKeys[] = {&KRFxPC_ParticleTraceGroup::VISIBLE,
                                           &KRFxPC_ParticleTraceGroup::SEED_POINTS,
                                           &KRFxPC_ParticleTraceGroup::VECTOR_RESULT_ID,
                                           &KRFxPC_ParticleTraceGroup::MAP_SCALAR_RESULT_ID,
                                           &KRFxPC_ParticleTraceGroup::VISUALIZATION_STYLE,
                                           &KRFxPC_ParticleTraceGroup::COLOR,
                                           &KRFxPC_ParticleTraceGroup::RADIUS_SCALE_MODE,
                                           &KRFxPC_ParticleTraceGroup::RADIUS_SCALE_FACTOR,
                                           &KRFxPC_ParticleTraceGroup::POINT_SAMPLING_NUM_PULSES,
                                           &KRFxPC_ParticleTraceGroup::COMET_LENGTH,
                                           &KRFxPC_ParticleTraceGroup::RIBBON_RELATIVE_WIDTH,
                                           &KRFxPC_ParticleTraceGroup::RIBBON_RELATIVE_THICKNESS,
                                           &KRFxPC_ParticleTraceGroup::ARROW_LENGTH,
                                           &KRFxPC_ParticleTraceGroup::IGNORE_CLIPPING};

// Serves both directions, word to value on applying and value to word on building. The words must
// stay in lower case, because the lookup compares exactly and the caller lower-cases only the
// set's text: "Ribbons" becomes "ribbons" and gives RIBBONS, while a row spelled "Ribbons" would
// never match.
const internal::PropertyWord kUgTraceStyleWords[] = {{"cylinders", ParticleTraceGroup::CYLINDERS},
                                                     {"spheres", ParticleTraceGroup::SPHERES},
                                                     {"ribbons", ParticleTraceGroup::RIBBONS},
                                                     {"comets", ParticleTraceGroup::COMETS},
                                                     {"lines", ParticleTraceGroup::LINES},
                                                     {"arrows", ParticleTraceGroup::ARROWS}};

// Same rules as the style words: lower case, and one row for each mode that is to survive storing
// and applying.
const internal::PropertyWord kUgTraceScaleWords[] = {{"absolute", ParticleTraceGroup::ABSOLUTE},
                                                     {"relative", ParticleTraceGroup::RELATIVE}};

// The sizes applied after the radius, in key order, with their setters.
using UgTraceSizeSetter = void (ParticleTraceGroup::*)(double);
using UgTraceSizeGetter = double (ParticleTraceGroup::*)() const;
// Ties a key to the setter and getter of one setting, so that applying and building run over the
// same rows and can't drift apart.
struct UgTraceSize
{
    UgTrace::PropertyKey key;
    UgTraceSizeSetter set;
    UgTraceSizeGetter get;
};
// Only settings passed as a plain double fit here, the number of pulses included. A new size needs
// a row here and its definition in kUgTraceKeys.
const UgTraceSize kUgTraceSizes[] = {
        {UgTrace::POINT_SAMPLING_NUM_PULSES, &ParticleTraceGroup::setPointSamplingNumberOfPulses,
         &ParticleTraceGroup::pointSamplingNumberOfPulses},
        {UgTrace::COMET_LENGTH, &ParticleTraceGroup::setCometLength, &ParticleTraceGroup::cometLength},
        {UgTrace::RIBBON_RELATIVE_WIDTH, &ParticleTraceGroup::setRibbonRelativeWidth,
         &ParticleTraceGroup::ribbonRelativeWidth},
        {UgTrace::RIBBON_RELATIVE_THICKNESS, &ParticleTraceGroup::setRibbonRelativeThickness,
         &ParticleTraceGroup::ribbonRelativeThickness},
        {UgTrace::ARROW_LENGTH, &ParticleTraceGroup::setArrowLength, &ParticleTraceGroup::arrowLength}};

// Reads both halves before touching the group, since the group takes mode and factor in a single
// call. With "Relative" and 0.5 stored, the word is lower-cased, found as RELATIVE, and the call
// becomes set3DPrimitiveRadius(RELATIVE, 0.5).
void ugApplyTraceRadius(const ParticleTraceGroupPropertyHandlerPrivate& p, ParticleTraceGroup* group)
{
    const Variant mode = p.value(UgTrace::RADIUS_SCALE_MODE);
    const Variant factor = p.value(UgTrace::RADIUS_SCALE_FACTOR);
    // A set with neither value is an ordinary partial set, so this case leaves without a warning.
    if (!mode.isValid() && !factor.isValid()) return;
    // Past the test above, this is true just when exactly one of the two is present.
    if (!mode.isValid() || !factor.isValid())
    {
        QLNUG_LOG_WARNING(zvl::String("Both RADIUS_SCALE_MODE and RADIUS_SCALE_FACTOR must be set"));
        return;
    }
    // The starting 0 never reaches the group: a failed lookup leaves it unwritten and returns
    // below.
    int value = 0;
    if (!internal::propertyWordToValue(kUgTraceScaleWords, internal::propertyWordOf(mode, true), &value))
    {
        QLNUG_WARN_UNKNOWN_VALUE("RADIUS_SCALE_MODE");
        return;
    }
    // The cast is sound because value can only have come from a row of kUgTraceScaleWords. The
    // factor is handed on without a range check.
    group->set3DPrimitiveRadius(static_cast<ParticleTraceGroup::ScaleMode>(value), factor.getDouble());
}

} // namespace

// The table is a static inside keyTable(), built when first asked for and then shared by all
// handlers of this class. It lasts to the end of the program, which matters because
// PropertyHandlerCore keeps only a reference to it.
QLNUG_PROPERTY_KEY_TABLE(ParticleTraceGroupPropertyHandlerPrivate, KRFxPC_ParticleTraceGroup, kUgTraceKeys)
QLNUG_PROPERTY_HANDLER_COMMON(ParticleTraceGroupPropertyHandler, KRFxPC_ParticleTraceGroup)

void ParticleTraceGroupPropertyHandler::applyToParticleTraceGroup(ParticleTraceGroup* group) const
{
    if (!QLNUG_CHECK(group, nullptr)) return;
    const ParticleTraceGroupPropertyHandlerPrivate& p = *m_pimpl;
    // On a handler without a bound set every read gives an invalid value, so each step below is
    // skipped and the group stays as it is.
    Variant v = p.value(VISIBLE);
    if (v.isValid()) group->setVisible(v.getBool());
    v = p.value(VECTOR_RESULT_ID);
    if (v.isValid()) group->setVectorResultId(v.getInt());
    v = p.value(MAP_SCALAR_RESULT_ID);
    if (v.isValid()) group->setMapScalarResultId(v.getInt());
    // Taken by reference to spare copying a long seed list. The reference holds only while the set
    // is unchanged, and this block does nothing but read from it.
    const Variant& seeds = p.storedValue(SEED_POINTS);
    // A stored empty array is valid and replaces the group's seeds with an empty list; only an
    // absent key keeps them.
    if (seeds.isValid())
    {
        const std::vector<Variant>& items = seeds.arrayItems();
        std::vector<Vec3d> points;
        points.reserve(items.size());
        for (const Variant& item : items) points.push_back(item.getVec3d());
        group->setSeedPoints(points);
    }
    v = p.value(VISUALIZATION_STYLE);
    if (v.isValid())
    {
        // Written only by a successful lookup, so the 0 is never applied as a style.
        int style = 0;
        if (internal::propertyWordToValue(kUgTraceStyleWords, internal::propertyWordOf(v, true), &style))
            group->setVisualizationStyle(static_cast<ParticleTraceGroup::VisualizationStyle>(style));
        else
            QLNUG_WARN_UNKNOWN_VALUE("VISUALIZATION_STYLE");
    }
    v = p.value(COLOR);
    if (v.isValid()) group->setColor(v.getColor3f());
    ugApplyTraceRadius(p, group);
    for (const UgTraceSize& size : kUgTraceSizes)
    {
        v = p.value(size.key);
        // The member pointer comes from the row: for COMET_LENGTH this calls group->setCometLength
        // with the stored number.
        if (v.isValid()) (group->*size.set)(v.getDouble());
    }
    v = p.value(IGNORE_CLIPPING);
    if (v.isValid()) group->setIgnoreClipping(v.getBool());
}

// Writes every key of the table, so applying the result to another group replaces all the settings
// handled here. Each setValue checks the type against the schema definition; if a getter's return
// type changes, its value may fail that check and be left out of the set.
void ParticleTraceGroupPropertyHandler::buildProperties(const ParticleTraceGroup& group)
{
    ParticleTraceGroupPropertyHandlerPrivate& p = *m_pimpl;
    p.setValue(VISIBLE, Variant(group.visible()));
    p.setValue(VECTOR_RESULT_ID, Variant(group.vectorResultId()));
    p.setValue(MAP_SCALAR_RESULT_ID, Variant(group.mapScalarResultId()));
    const std::vector<Vec3d> points = group.seedPoints();
    std::vector<Variant> items;
    items.reserve(points.size());
    for (const Vec3d& point : points) items.emplace_back(point);
    // The list is moved into the variant rather than copied, so items must not be used after this.
    p.setValue(SEED_POINTS, Variant(std::move(items)));
    // A style without a row in the table is stored as "cylinders" and comes back as CYLINDERS, so
    // a new style needs its row to survive.
    p.setValue(VISUALIZATION_STYLE,
               Variant(internal::propertyValueToWord(kUgTraceStyleWords, group.visualizationStyle(), "cylinders")));
    // Mode and factor are always written together, as applying refuses one without the other.
    p.setValue(RADIUS_SCALE_MODE,
               Variant(internal::propertyValueToWord(kUgTraceScaleWords, group.scaleMode(), "absolute")));
    p.setValue(RADIUS_SCALE_FACTOR, Variant(group.scaleFactor()));
    p.setValue(COLOR, Variant(group.color()));
    for (const UgTraceSize& size : kUgTraceSizes) p.setValue(size.key, Variant((group.*size.get)()));
    p.setValue(IGNORE_CLIPPING, Variant(group.ignoreClipping()));
}

} // namespace ug
} // namespace qln
