// The public front of the display model's bulk calculation: it builds the
// display query for the stored frame at every call (the query holds nothing
// worth keeping between calls), converts identifiers and result types in,
// and the engine records out. The display query logs why a computation
// failed; the front only answers false.

#include "Query/qlnUgBulkCalculation_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataResultGroup_p.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrameSet.h"
#include "DisplayQueries/KROBulkCalculation.h"
#include "DisplayQueries/KROBulkValues.h"
#include "Features/KROCutPlaneManager.h"
#include "Foundation/KROString.h"

#include <climits>

namespace qln {
namespace ug {

namespace {

// Sign extension, so that the engine's -1 becomes the undefined index.
size_t ugBulkWiden(int value)
{
    // An int of -1 becomes -1 as a long long and then wraps to the largest size_t, while 7 stays
    // 7.
    return static_cast<size_t>(static_cast<long long>(value));
}

// The engine's frame index; an index past the int range names no frame.
int ugBulkFrame(size_t frameIndex)
{
    // The range test has to come before the cast. Where size_t has 64 bits, 4294967296 would
    // otherwise narrow to 0 and select the first frame.
    return frameIndex > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(frameIndex);
}

} // namespace

// Writes through values without a null test, so the callers vouch for it: getPartValues checks its
// argument first, and getCutplaneValues passes the address of an element it has just appended.
void BulkCalculationPrivate::toBulkValues(const KRBulkValues& engine, BulkValues* values)
{
    // Indices and counts are widened, so a negative engine number arrives as a huge one. The part
    // id on the next line is copied as it is and keeps its sign.
    values->geometryIndex = ugBulkWiden(engine.iGeometryIndex);
    values->partId = engine.iPartID;
    values->surfaceElementMin = engine.fSurfaceMin;
    values->surfaceElementMax = engine.fSurfaceMax;
    values->surfaceElementAverage = engine.fSurfaceAverage;
    values->surfaceElementIntegral = engine.fSurfaceIntegral;
    values->volumeElementMin = engine.fVolumeMin;
    values->volumeElementMax = engine.fVolumeMax;
    values->volumeElementAverage = engine.fVolumeAverage;
    values->volumeElementIntegral = engine.fVolumeIntegral;
    values->surfaceNodeMin = engine.fSurfaceNodeMin;
    values->surfaceNodeMax = engine.fSurfaceNodeMax;
    values->surfaceNodeAverage = engine.fSurfaceNodeAverage;
    values->volumeNodeMin = engine.fVolumeNodeMin;
    values->volumeNodeMax = engine.fVolumeNodeMax;
    values->volumeNodeAverage = engine.fVolumeNodeAverage;
    values->surfaceArea = engine.fSurfaceArea;
    values->volume = engine.fVolume;
    values->surfaceElementCount = ugBulkWiden(engine.iNumSurfaceItems);
    values->nodeCount = ugBulkWiden(engine.iNumNodes);
    values->elementCount = ugBulkWiden(engine.iNumElements);
    values->boundingBoxCenter = Convert::toVec3d(engine.vBoxCenter);
    values->boundingBoxMin = Convert::toVec3d(engine.vBoxMin);
    values->boundingBoxMax = Convert::toVec3d(engine.vBoxMax);
}

BulkCalculation::BulkCalculation(UnstructGridModel* model, size_t frameIndex)
    : m_pimpl(new BulkCalculationPrivate)
{
    // The check's answer is not used, so construction goes on with a null model. Both queries test
    // the model again and then answer false.
    QLNUG_CHECK(model, nullptr);
    m_pimpl->model = model;
    m_pimpl->frameIndex = frameIndex;
}

BulkCalculation::~BulkCalculation() = default;

bool BulkCalculation::getPartValues(size_t geometryIndex, int partId, ResultType resultType, int resultId,
                                    BulkValues* bulkValues)
{
    // This check comes before any engine work, since the pointer is written through at the end.
    if (!QLNUG_CHECK(bulkValues, "bulkValues cannot be NULL")) return false;
    KRFrameSet* frameSet = m_pimpl->model ? m_pimpl->model->internal_krFrameSet() : nullptr;
    if (!frameSet) return false;
    KRBulkCalculation calculation(frameSet, ugBulkFrame(m_pimpl->frameIndex));
    // Same narrowing as for the frame: a geometry index past INT_MAX becomes -1 instead of
    // wrapping to some other valid geometry.
    const int model = geometryIndex > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(geometryIndex);
    KRBulkValues engine;
    KRString message;
    // The engine fills a local record, so after a failure the caller's values still hold what they
    // held before the call.
    if (!calculation.getPartValues(KRPartInstanceID(-1, model, -1, partId), DataResultGroupPrivate::resultType(resultType),
                                   KRResultID(resultId, -1), &engine, &message))
        return false;
    BulkCalculationPrivate::toBulkValues(engine, bulkValues);
    return true;
}

bool BulkCalculation::getCutplaneValues(size_t cuttingPlaneIndex, ResultType resultType, int resultId,
                                        std::vector<BulkValues>* bulkValues)
{
    if (!QLNUG_CHECK(bulkValues, "bulkValues cannot be NULL")) return false;
    KRFrameSet* frameSet = m_pimpl->model ? m_pimpl->model->internal_krFrameSet() : nullptr;
    if (!frameSet) return false;
    KRBulkCalculation calculation(frameSet, ugBulkFrame(m_pimpl->frameIndex));
    const KRCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    // The index is compared as a size_t against the plane count, so the cast to int below cannot
    // lose anything. With no planes, every index is refused.
    if (!planes || cuttingPlaneIndex >= static_cast<size_t>(planes->GetNumPlanes())) return false;
    std::vector<KRBulkValues> engine;
    KRString message;
    // The public index is a position in the plane manager, while the calculation takes a plane id,
    // hence the GetID step.
    if (!calculation.getCutplaneValues(planes->GetID(static_cast<int>(cuttingPlaneIndex)),
                                       DataResultGroupPrivate::resultType(resultType), KRResultID(resultId, -1), false,
                                       &engine, &message))
        return false;
    // Records are appended and the caller's vector is not cleared: with 2 records already there
    // and 3 from the engine, it ends with 5. This point is reached only on success, so a failure
    // leaves the vector alone.
    bulkValues->reserve(bulkValues->size() + engine.size());
    for (const KRBulkValues& record : engine)
    {
        bulkValues->emplace_back();
        BulkCalculationPrivate::toBulkValues(record, &bulkValues->back());
    }
    return true;
}

} // namespace ug
} // namespace qln
