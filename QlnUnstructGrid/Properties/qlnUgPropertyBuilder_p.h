#pragma once

#include "qlnUgPropertyBuilder.h"

#include "qlnImageResources.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace ug {

class UnstructGridModel;

class PropertyBuilderPrivate
{
public:
    PtrRef<PropertySetCollection> collection;
    PtrRef<ImageResources> imageResources;

    // The result ids the model spec and the features refer to, ascending,
    // each once; a feature's -1 (no result) is left out.
    static std::vector<int> referencedScalarIds(const UnstructGridModel& model);
    static std::vector<int> referencedVectorIds(const UnstructGridModel& model);
};

} // namespace ug
} // namespace qln
