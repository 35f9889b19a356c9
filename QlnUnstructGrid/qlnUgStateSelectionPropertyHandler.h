#pragma once

// Moves a model spec's state list and its mode-shape animation
// (frame count, animation and interpolation type, interpolated scalars)
// between a property set of class type "state_selection" and the
// spec. The handler is bound to one set for its life and shares
// it. The animation and interpolation words ("quarter", "half", "full";
// "linear", "sine") match exactly; an unknown word is warned about and
// gives full or sine.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class ModelSpec;
class StateSelectionPropertyHandlerPrivate;

class StateSelectionPropertyHandler
{
public:
    enum PropertyKey : int
    {
        STATE_IDS = 0,
        MODE_SHAPE_NUM_FRAMES = 1,
        MODE_SHAPE_ANIMATION_TYPE = 2,
        MODE_SHAPE_INTERPOLATION_TYPE = 3,
        MODE_SHAPE_INTERPOLATE_SCALARS = 4
    };

    explicit StateSelectionPropertyHandler(qln::PropertySet* propSet);
    ~StateSelectionPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    void applyToModelSpec(ModelSpec* spec) const;
    void buildProperties(const ModelSpec& spec);

    qln::internal::PimplPointerHolder<StateSelectionPropertyHandlerPrivate> m_pimpl;

private:
    StateSelectionPropertyHandler(const StateSelectionPropertyHandler&) = delete;
    StateSelectionPropertyHandler& operator=(const StateSelectionPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
