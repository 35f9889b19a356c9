#pragma once

// Moves a model spec's result choices (fringes, contour-line,
// vector, displacement, transformation and visibility results, and per-part
// fringes overrides) between a property set of class type
// "result_selection" and the spec. The handler is bound to one set
// for its life and shares it: what it builds lands in the caller's set.
// Applying never fails: an absent key leaves the spec's value, a
// malformed per-part entry is passed over.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class ModelSpec;
class ResultSelectionPropertyHandlerPrivate;

class ResultSelectionPropertyHandler
{
public:
    enum PropertyKey : int
    {
        FRINGES_RESULT_ID = 0,
        CONTOUR_LINES_RESULT_ID = 1,
        VECTOR_RESULT_IDS = 2,
        DISPLACEMENT_RESULT_ID = 3,
        TRANSFORMATION_RESULT = 4,
        VISIBILITY_RESULT = 5,
        // One text "geometry index,part id,result id" per override.
        PER_PART_FRINGES_RESULT_IDS = 6
    };

    explicit ResultSelectionPropertyHandler(qln::PropertySet* propSet);
    ~ResultSelectionPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    void applyToModelSpec(ModelSpec* spec) const;
    void buildProperties(const ModelSpec& spec);

    qln::internal::PimplPointerHolder<ResultSelectionPropertyHandlerPrivate> m_pimpl;

private:
    ResultSelectionPropertyHandler(const ResultSelectionPropertyHandler&) = delete;
    ResultSelectionPropertyHandler& operator=(const ResultSelectionPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
