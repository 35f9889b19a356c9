#pragma once

// The batch store the frame generator hands to every frame's part optimizer
// in one update: the first frame records, per group or split-only entry,
// how the uniform-grid splitter cut its drawable (the source primitives of
// each output drawable) and the drawables made; the other frames cut their
// own drawables along those lists, or show the recorded drawables as they
// are where the geometry cannot differ between frames. The optimizer reads
// and writes the maps directly.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROIdentifiers.h"
#include "DisplayModel/KROZvlPartOptimizerIdent.h"
#include "zvlCollection.h"
#include "zvlDrawableGeo.h"
#include "zvlRef.h"

#include <map>
#include <vector>

class KRZvlPrimitiveGroupData : public KRRefCountClass
{
public:
    KRZvlPrimitiveGroupData();
    ~KRZvlPrimitiveGroupData() override;

    std::vector<std::vector<unsigned int>> m_batches;
    zvl::Collection<zvl::DrawableGeo> m_drawables;
};

class KRZvlPartOptimizerSplitBatches : public KRRefCountClass
{
public:
    typedef std::map<KRZvlTriangleIdent, zvl::ref<KRZvlPrimitiveGroupData>> UniqueTrianglesBatches_T;
    typedef std::map<KRZvlLineIdent, zvl::ref<KRZvlPrimitiveGroupData>> UniqueLinesBatches_T;
    typedef std::map<KRPartID, zvl::ref<KRZvlPrimitiveGroupData>> UniqueSplitOnlyPartBatches_T;

    KRZvlPartOptimizerSplitBatches();
    ~KRZvlPartOptimizerSplitBatches() override;

    UniqueTrianglesBatches_T m_triangleBatches;
    UniqueLinesBatches_T m_lineBatches;
    UniqueSplitOnlyPartBatches_T m_splitOnlyTriangleBatches;
    UniqueSplitOnlyPartBatches_T m_splitOnlyLineBatches;
};
