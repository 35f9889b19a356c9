#pragma once

#include "qlnUgSurfacePathQuery.h"

#include <memory>

class KRSurfacePathQuery;
struct KRSurfacePathItem;
class KRFrameSet;

namespace qln {
namespace ug {

class SurfacePathQueryPrivate
{
public:
    SurfacePathQueryPrivate();
    ~SurfacePathQueryPrivate();

    // The display query's way point for a hit item; false when the item
    // names a part that the display model does not have.
    static bool toPathItem(const KRFrameSet* frameSet, const HitItem& hitItem, KRSurfacePathItem* item);

    std::unique_ptr<KRSurfacePathQuery> m_surfacePathQuery;
    // A part way point the display model does not know: the query can make
    // no path.
    bool m_unknownPart = false;
};

} // namespace ug
} // namespace qln
