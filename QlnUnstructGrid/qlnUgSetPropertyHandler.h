#pragma once

// Moves a model spec's visible element sets, and whether their
// complement is shown instead, between a property set of class type
// "set_selection" and the spec. The handler is bound to one set for
// its life and shares it. Its keys run in the reverse of the schema's
// definition order.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class ModelSpec;
class SetPropertyHandlerPrivate;

class SetPropertyHandler
{
public:
    enum PropertyKey : int
    {
        SET_MODE = 0,
        SET_IDS = 1
    };

    explicit SetPropertyHandler(qln::PropertySet* propSet);
    ~SetPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    void applyToModelSpec(ModelSpec* spec);
    void buildProperties(const ModelSpec& spec);

    qln::internal::PimplPointerHolder<SetPropertyHandlerPrivate> m_pimpl;

private:
    SetPropertyHandler(const SetPropertyHandler&) = delete;
    SetPropertyHandler& operator=(const SetPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
