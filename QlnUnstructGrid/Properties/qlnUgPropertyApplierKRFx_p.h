#pragma once

#include "qlnUgPropertyApplierKRFx.h"

#include "qlnImageResources.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

#include "zvlLogger.h"
#include "zvlRef.h"

namespace qln {
namespace ug {

class PropertyApplierKRFxPrivate
{
public:
    PtrRef<PropertySetCollection> collection;
    PtrRef<ImageResources> imageResources;
    zvl::ref<zvl::Logger> logger;

    // The first set of the class type; null when there is none (or no
    // collection).
    PropertySet* firstSetOfType(const Str& classType) const;
};

} // namespace ug
} // namespace qln
