#pragma once

// KRZvlPartSourceInfoWriter: the one way render-part source records are
// written. writeCoreInfo first (it attaches a record when the part has
// none); the two addInfo operations only on a part that carries one.

#include "KROZvlPartSourceInfo.h"

namespace zvl {
class Part;
}

class KRZvlPartSourceInfoWriter
{
public:
    // The count (a drawable's primitive count, or 0) is not stored.
    static void writeCoreInfo(zvl::Part* part, KREntityType entityType, int entityId, int femModelId,
                              int masterPartFrameSetIndex, unsigned long primitiveCount);
    static void addInfoDisableClippingAgainstPlaneIndex(zvl::Part* part, int planeIndex);
    static void addInfoIsPartOptimizerSplittingArtifact(zvl::Part* part, bool isSplittingArtifact);
};
