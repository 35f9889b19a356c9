// Node sets from screen and plane selections: every part of the frame,
// shown or not, is visited once; the partitioner is moved into the part's
// own coordinates (by the inverse of its transformation) instead of moving
// every node out, and each node's shown position is tested against its
// planes, read once per part into plain coefficients. The accepted nodes
// of one part go into the set at once, in ascending order, so the set
// appends them without sorting. A polygon is covered by the triangles of its triangulation, whose
// sets are merged pairwise (linear merges, a logarithmic number per node).

#include "Query/qlnUgDataNodeSetGenerator_p.h"

#include "Model/qlnUgFrameSet_p.h"
#include "Model/qlnUgPartitionerArraysOwner_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgUnstructGridModel.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "Algorithms/KROPartitioner.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROMath.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"

#include <memory>
#include <numeric>
#include <vector>

namespace qln {
namespace ug {

namespace {

// The planes of a plane partitioner as plain coefficients, for the one
// test per node: the partitioner's own point test, with the planes read
// once instead of through the plane list at every node.
class UgNodeSetPlanes
{
public:
    explicit UgNodeSetPlanes(const KRPartitionerPlanes& partitioner)
    {
        const int count = partitioner.GetNumPlanes();
        m_planes.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            const KRPartitionPlane* plane = partitioner.GetPlane(i);
            if (!plane) continue;
            const KRPlane& p = *plane->GetPlane();
            m_planes.push_back(Plane{p.A, p.B, p.C, p.D, plane->GetPositionMask(), plane->GetRequireMatch()});
        }
        m_required = partitioner.GetMinNumMatches() >= 0 ? partitioner.GetMinNumMatches() : count;
    }
    // Enough planes take the point's class (on the plane when the distance
    // is below 1e-60 in magnitude), and every plane that must does.
    bool accepts(const KRVector& x) const
    {
        int matches = 0;
        for (const Plane& p : m_planes)
        {
            const double d = p.a * x.x + p.b * x.y + p.c * x.z + p.d;
            const unsigned char cls = KRFeqZero(d) ? KRPartitionPlane::ON
                                      : d > 0.0            ? KRPartitionPlane::POSITIVE
                                                           : KRPartitionPlane::NEGATIVE;
            const bool match = (cls & p.mask) != 0;
            if (p.require && !match) return false;
            if (match && ++matches >= m_required) return true;
        }
        return false;
    }

private:
    struct Plane
    {
        double a, b, c, d;
        unsigned char mask;
        bool require;
    };
    std::vector<Plane> m_planes;
    int m_required = 0;
};

} // namespace

const KRFrame* DataNodeSetGeneratorPrivate::frame() const
{
    const KRFrameSet* frameSet = model && frameIndex < model->frameCount() ? model->m_pimpl->krFrameSet() : nullptr;
    const KRFrame* shown = frameSet ? frameSet->GetFrame(static_cast<int>(frameIndex)) : nullptr;
    QLNUG_CHECK_AS(shown, "frame", nullptr);
    return shown;
}

void DataNodeSetGeneratorPrivate::extractSet(DataNodeSet* set, const KRPartitionerPlanes& partitioner) const
{
    const KRFrame* shown = frame();
    if (!shown) return;
    std::vector<size_t> accepted;
    for (int p = 0; p < shown->GetNumParts(); ++p)
    {
        const KRPart* part = shown->GetPart(p);
        const KRNodes* nodes = part ? part->GetCurrentNodes() : nullptr;
        if (!nodes) continue;
        std::unique_ptr<KRPartitionerPlanes> local(static_cast<KRPartitionerPlanes*>(partitioner.Clone()));
        const KRMatrix4* matrix = part->GetPartTransformationMatrix();
        if (matrix)
        {
            KRMatrix4 inverse(*matrix);
            if (inverse.Invert()) local->Transform(inverse);
        }
        const UgNodeSetPlanes planes(*local);
        accepted.clear();
        const int count = nodes->GetNumNodes();
        for (int i = 0; i < count; ++i)
            if (planes.accepts(nodes->Get(i))) accepted.push_back(static_cast<size_t>(i));
        set->addItems(part->GetDataGeometryID(), part->GetID().iID, accepted);
    }
}

DataNodeSetGenerator::DataNodeSetGenerator(const UnstructGridModel& model, size_t frameIndex)
    : m_pimpl(new DataNodeSetGeneratorPrivate)
{
    m_pimpl->model = &model;
    m_pimpl->frameIndex = frameIndex;
    QLNUG_CHECK_AS(frameIndex < model.frameCount(), "frameIndex < model.frameCount()", "Illegal frameIndex");
}

DataNodeSetGenerator::~DataNodeSetGenerator() = default;

qln::PtrRef<DataNodeSet> DataNodeSetGenerator::createFromRegion(int setId, int x, int y, unsigned int width,
                                                                unsigned int height, const qln::vis::View& view) const
{
    KRPartitionerPlanes partitioner;
    if (!UnstructGridModelPrivate::partitionerFromViewRegion(x, y, width, height, view, true, &partitioner))
        return nullptr;
    qln::PtrRef<DataNodeSet> set = new DataNodeSet(setId);
    m_pimpl->extractSet(set.p(), partitioner);
    return set;
}

qln::PtrRef<DataNodeSet> DataNodeSetGenerator::createFromPolygon(int setId, const std::vector<qln::Vec2f>& polygon,
                                                                 const qln::vis::View& view) const
{
    KRPartitionerPlanesArray pieces;
    PartitionerArraysOwner owner({&pieces});
    if (!UnstructGridModelPrivate::partitionersFromViewPolygon(polygon, view, &pieces, nullptr)) return nullptr;
    std::vector<qln::PtrRef<DataNodeSet>> sets;
    sets.reserve(static_cast<size_t>(pieces.GetSize()));
    for (int i = 0; i < pieces.GetSize(); ++i)
    {
        sets.push_back(new DataNodeSet(1));
        m_pimpl->extractSet(sets.back().p(), *pieces[i]);
    }
    for (size_t step = 1; step < sets.size(); step *= 2)
        for (size_t i = 0; i + step < sets.size(); i += 2 * step) sets[i]->unionWith(*sets[i + step]);
    qln::PtrRef<DataNodeSet> set = new DataNodeSet(setId);
    if (!sets.empty()) set->unionWith(*sets[0]);
    return set;
}

qln::PtrRef<DataNodeSet> DataNodeSetGenerator::createFromPlane(int setId, const qln::Plane& plane,
                                                               int positionMask) const
{
    KRPartitionPlane partitionPlane;
    partitionPlane.SetPlane(Convert::toKRPlane(plane));
    partitionPlane.SetID(1);
    partitionPlane.SetRequireMatch(true);
    partitionPlane.SetPositionMask(static_cast<unsigned char>(positionMask & 0xff));
    KRPartitionerPlanes partitioner;
    partitioner.AddPlane(partitionPlane);
    qln::PtrRef<DataNodeSet> set = new DataNodeSet(setId);
    m_pimpl->extractSet(set.p(), partitioner);
    return set;
}

qln::PtrRef<DataNodeSet> DataNodeSetGenerator::createAllNodes(int setId) const
{
    qln::PtrRef<DataNodeSet> set = new DataNodeSet(setId);
    const KRFrame* shown = m_pimpl->frame();
    if (!shown) return set;
    for (int p = 0; p < shown->GetNumParts(); ++p)
    {
        const KRPart* part = shown->GetPart(p);
        const KRNodes* nodes = part ? part->GetNodes() : nullptr;
        if (!nodes) continue;
        std::vector<size_t> all(static_cast<size_t>(nodes->GetNumNodes()));
        std::iota(all.begin(), all.end(), size_t(0));
        set->addItems(part->GetDataGeometryID(), part->GetID().iID, all);
    }
    return set;
}

} // namespace ug
} // namespace qln
