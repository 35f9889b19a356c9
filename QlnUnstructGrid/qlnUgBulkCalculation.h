#pragma once

// Bulk values of one result in one frame of a model: over a model part, or
// over each connected region of a cutting plane's cut through the parts.
// The display model computes them from the frame as the model's last update
// left it; use the calculation before the model's next update. It keeps the
// model alive.

#include "qlnUgBulkValues.h"
#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class BulkCalculationPrivate;
class UnstructGridModel;

class BulkCalculation
{
public:
    BulkCalculation(UnstructGridModel* model, size_t frameIndex);
    ~BulkCalculation();

    // Fills the record and answers true; false, with the record as it was,
    // when the frame, the part or the result is not there (the display
    // query logs why).
    [[nodiscard]] bool getPartValues(size_t geometryIndex, int partId, ResultType resultType, int resultId,
                                     BulkValues* bulkValues);
    // Appends one record per connected region of the plane's cut through
    // each part (the list is not cleared); false, appending nothing, for a
    // plane index out of range or a failed computation.
    [[nodiscard]] bool getCutplaneValues(size_t cuttingPlaneIndex, ResultType resultType, int resultId,
                                         std::vector<BulkValues>* bulkValues);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<BulkCalculationPrivate> m_pimpl;

private:
    BulkCalculation(const BulkCalculation&) = delete;
    BulkCalculation& operator=(const BulkCalculation&) = delete;
};

} // namespace ug
} // namespace qln
