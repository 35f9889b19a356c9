#pragma once

#include "qlnUgBulkCalculation.h"

#include "qlnUgUnstructGridModel.h"

#include "qlnPtrRef.h"

class KRBulkValues;

namespace qln {
namespace ug {

class BulkCalculationPrivate
{
public:
    // The engine record in the public one; triangle corners are not copied.
    static void toBulkValues(const KRBulkValues& engine, BulkValues* values);

    qln::PtrRef<UnstructGridModel> model;
    size_t frameIndex = 0;
};

} // namespace ug
} // namespace qln
