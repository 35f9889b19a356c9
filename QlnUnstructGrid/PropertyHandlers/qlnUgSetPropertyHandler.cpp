// The visible element sets of a model spec as a "set_selection"
// set: both keys always written; on applying, an absent key keeps the
// spec's value and an empty list empties it.

#include "PropertyHandlers/qlnUgSetPropertyHandler_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgModelSpec.h"

namespace qln {
namespace ug {

namespace {

// In key order, which is the reverse of the schema's.
const KRFxPropDef* const kUgSetSelectionKeys[] = {&KRFxPC_SetProperties::SET_MODE, &KRFxPC_SetProperties::SET_IDS};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(SetPropertyHandlerPrivate, KRFxPC_SetProperties, kUgSetSelectionKeys)
QLNUG_PROPERTY_HANDLER_COMMON(SetPropertyHandler, KRFxPC_SetProperties)

void SetPropertyHandler::applyToModelSpec(ModelSpec* spec)
{
    if (!QLNUG_CHECK(spec, nullptr)) return;
    const Variant mode = m_pimpl->value(SET_MODE);
    if (mode.isValid()) spec->setShowComplementOfVisibleSets(mode.getBool());
    const Variant ids = m_pimpl->value(SET_IDS);
    if (ids.isValid()) spec->setVisibleSetIds(internal::propertyIntsOf(ids));
}

void SetPropertyHandler::buildProperties(const ModelSpec& spec)
{
    m_pimpl->setValue(SET_MODE, Variant(spec.showComplementOfVisibleSets()));
    m_pimpl->setValue(SET_IDS, internal::propertyIntArray(spec.visibleSetIds()));
}

} // namespace ug
} // namespace qln
