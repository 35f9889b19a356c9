// A particle trace group writes its settings into the engine group that the
// model's frame set shares. Traces a host hands over replace what a frame
// would trace: the seed points become the traces' first positions, the frame
// makes one display trace per seed point, and each gets the host's points,
// marked as supplied so that the frame does not trace it again. The display
// traces of a group lie together in seed order, so each is found from the
// first in constant time (a search only when that order does not hold).

#include "VisualFeatures/qlnUgParticleTraceGroup_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgParticleTraceUtils.h"
#include "VisualFeatures/qlnUgFeatureSupport_p.h"

#include "Algorithms/KROParticleTraceData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KROParticleTraceManager.h"

#include <cfloat>
#include <cmath>

namespace qln {
namespace ug {

namespace {

// Public style to engine draw type, by public value.
const KRParticleTraceDrawType kUgTraceDrawTypes[] = {KR_PTDT_CYLINDERS, KR_PTDT_SPHERES, KR_PTDT_RIBBONS,
                                                    KR_PTDT_COMETS,    KR_PTDT_LINES,   KR_PTDT_ARROWS};

// The display trace of the group's seed point; the traces of a group follow
// each other in seed order from the first one's index.
KRDisplayParticleTrace* ugTraceDisplay(KRFrame* frame, int groupId, int seedIndex, int firstIndex)
{
    // With the group's first trace at index 12, seed 3 is expected at 15. A first index of -1
    // gives no guess and leads to the search.
    const int guess = firstIndex >= 0 ? firstIndex + seedIndex : -1;
    if (guess >= 0 && guess < frame->GetNumParticleTraces())
    {
        KRDisplayParticleTrace* trace = frame->GetParticleTrace(guess);
        // The guess is used only if both group and seed match, because the slot may belong to
        // another group or the order may be broken.
        if (trace && trace->GetGroupID() == groupId && trace->GetSeedPointIndex() == seedIndex) return trace;
    }
    // The engine's search covers traces that do not follow each other; null means the frame has no
    // trace for this seed.
    const int index = frame->FindParticleTrace(groupId, seedIndex);
    return index >= 0 ? frame->GetParticleTrace(index) : nullptr;
}

// Pins a mended fault: an entry without positions, or with times or values
// shorter than its positions, was read past its lists.
bool ugTraceEntriesValid(const std::vector<ParticleTraceData>& entries)
{
    // All entries are checked before the caller changes anything, so one bad entry rejects the
    // whole batch. An empty batch passes.
    for (const ParticleTraceData& entry : entries)
    {
        const ParticleTraceDataPrivate& e = *entry.m_pimpl;
        if (!QLNUG_CHECK_AS(!e.positions.empty(), "!positions.empty()", "Every trace needs at least one position"))
            return false;
        // Longer lists are accepted and their surplus is not used: with 3 positions and 5 time
        // stamps, the first 3 stamps count. With 3 positions and 2 stamps the entry is refused, as
        // the engine would read a third.
        const bool timesOk = e.timeStamps.empty() || e.timeStamps.size() >= e.positions.size();
        const bool scalarsOk = e.scalarValues.empty() || e.scalarValues.size() >= e.positions.size();
        if (!QLNUG_CHECK_AS(timesOk && scalarsOk, "timeStamps and scalarValues empty or one per position",
                            "Time stamps and scalar values must be empty or hold one value per position"))
            return false;
    }
    return true;
}

// The entry's points as the engine keeps them, each array in one pass (the
// entry was checked: times and values empty or at least one per position).
KRParticleTraceData* ugTraceEngineData(const ParticleTraceDataPrivate& entry)
{
    // The positions are handed over below as one flat run of doubles starting at the first vector.
    // Any padding or extra member in Vec3d would shift every point after the first.
    static_assert(sizeof(qln::Vec3d) == 3 * sizeof(double), "positions are x, y, z triples");
    // The caller has to take the new object into a zvl::ref, as setTraceData does.
    KRParticleTraceData* data = new KRParticleTraceData;
    // This one count applies to all three arrays, which is why the entry must have been checked
    // first; front() also needs at least one position.
    const int n = static_cast<int>(entry.positions.size());
    // Points that cannot be stored (memory) leave the trace empty, as a
    // seed the frame cannot trace from.
    static_cast<void>(data->SetPoints(entry.positions.front().ptr(),
                                      entry.timeStamps.empty() ? nullptr : entry.timeStamps.data(),
                                      entry.scalarValues.empty() ? nullptr : entry.scalarValues.data(), n));
    return data;
}

} // namespace

KRFrame* ParticleTraceGroupPrivate::checkedFrame(size_t frameIndex) const
{
    // The order matters: the frame count can be read only once the frame set is known, and the
    // frame only once the index is in range. Each failed check is reported and gives null.
    if (!QLNUG_CHECK(m_frameSet.notNull(), nullptr)) return nullptr;
    if (!QLNUG_CHECK_AS(frameIndex < static_cast<size_t>(m_frameSet->GetNumFrames()),
                        "frameIndex < m_frameSet->GetNumFrames()", "frameIndex out of bounds"))
        return nullptr;
    KRFrame* frame = m_frameSet->GetFrame(static_cast<int>(frameIndex));
    if (!QLNUG_CHECK(frame, nullptr)) return nullptr;
    // The group must still be registered with this frame set. Display traces are synced from that
    // manager, so a group it does not hold would get none.
    const int groupIdx = m_frameSet->GetParticleTraceManager()->GetGroupIndex(m_krGroup.p());
    if (!QLNUG_CHECK(groupIdx >= 0, nullptr)) return nullptr;
    return frame;
}

ParticleTraceGroup::ParticleTraceGroup() : m_pimpl(new ParticleTraceGroupPrivate) {}
ParticleTraceGroup::~ParticleTraceGroup() = default;

void ParticleTraceGroup::setVisible(bool visible) { m_pimpl->m_krGroup->GetAttributes().SetShowTrace(visible); }
bool ParticleTraceGroup::visible() const { return m_pimpl->m_krGroup->GetAttributes().GetShowTrace(); }
// The section is left at -1, here and for the mapped scalar; unlike the iso features, these
// setters do no metadata lookup.
void ParticleTraceGroup::setVectorResultId(int resultId) { m_pimpl->m_krGroup->SetVectorID(KRResultID(resultId, -1)); }
int ParticleTraceGroup::vectorResultId() const { return m_pimpl->m_krGroup->GetVectorID().iID; }
void ParticleTraceGroup::setMapScalarResultId(int resultId)
{
    m_pimpl->m_krGroup->SetMapScalarID(KRResultID(resultId, -1));
}
int ParticleTraceGroup::mapScalarResultId() const { return m_pimpl->m_krGroup->GetMapScalarID().iID; }
void ParticleTraceGroup::setComputeForward(bool forward) { m_pimpl->m_krGroup->SetForward(forward); }
bool ParticleTraceGroup::computeForward() const { return m_pimpl->m_krGroup->GetForward(); }
void ParticleTraceGroup::setComputeBackward(bool backward) { m_pimpl->m_krGroup->SetBackward(backward); }
bool ParticleTraceGroup::computeBackward() const { return m_pimpl->m_krGroup->GetBackward(); }
void ParticleTraceGroup::setMaximumNumberOfPointsToCompute(int maximum) { m_pimpl->m_krGroup->SetMaxNumPoints(maximum); }
int ParticleTraceGroup::maximumNumberOfPointsToCompute() const { return m_pimpl->m_krGroup->GetMaxNumPoints(); }
void ParticleTraceGroup::setExtrapolateRatioLength(double ratio) { m_pimpl->m_krGroup->SetExtrapolateRatio(ratio); }
double ParticleTraceGroup::extrapolateRatioLength() const { return m_pimpl->m_krGroup->GetExtrapolateRatio(); }

void ParticleTraceGroup::setSeedPoints(const std::vector<qln::Vec3d>& seedPoints)
{
    // The whole seed list is replaced. No frame is synced here, so the display traces do not
    // change in this call; setTraceData does that step itself.
    KRVectorArray points;
    Convert::toKRVectorArray(seedPoints, &points);
    m_pimpl->m_krGroup->SetSeedPoints(points);
}

std::vector<qln::Vec3d> ParticleTraceGroup::seedPoints() const
{
    std::vector<qln::Vec3d> points;
    Convert::toStdVectorVec3d(m_pimpl->m_krGroup->GetSeedPoints(), &points);
    return points;
}

void ParticleTraceGroup::setVisualizationStyle(VisualizationStyle style)
{
    // The range test guards the table index. An unknown style is drawn as lines.
    const bool known = style >= CYLINDERS && style <= ARROWS;
    m_pimpl->m_krGroup->GetAttributes().SetDrawType(known ? kUgTraceDrawTypes[style] : KR_PTDT_LINES);
}

ParticleTraceGroup::VisualizationStyle ParticleTraceGroup::visualizationStyle() const
{
    const KRParticleTraceDrawType type = m_pimpl->m_krGroup->GetAttributes().GetDrawType();
    // This is the reverse of the setter's table lookup, so the public values must keep counting
    // from 0 in the table's order. A draw type that is not in the table reads as LINES.
    for (int style = CYLINDERS; style <= ARROWS; ++style)
        if (kUgTraceDrawTypes[style] == type) return static_cast<VisualizationStyle>(style);
    return LINES;
}

void ParticleTraceGroup::setColor(const qln::Color3f& color)
{
    QLNUG_CHECK_AS(color.isValid(), "color.isValid()",
                   "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    m_pimpl->m_krGroup->GetAttributes().SetColor(Convert::toKRByteColor(color));
}
qln::Color3f ParticleTraceGroup::color() const
{
    return Convert::toColor3f(m_pimpl->m_krGroup->GetAttributes().GetColor());
}

void ParticleTraceGroup::set3DPrimitiveRadius(ScaleMode mode, double factor)
{
    KRParticleTraceAttributes& attributes = m_pimpl->m_krGroup->GetAttributes();
    // Any mode other than RELATIVE is stored as absolute. The flag and the factor belong together,
    // as the flag decides how the factor is read.
    attributes.Set3DPrimitiveRadiusRelativeToModelExtent(mode == RELATIVE);
    attributes.Set3DPrimitiveRadius(factor);
}
ParticleTraceGroup::ScaleMode ParticleTraceGroup::scaleMode() const
{
    return m_pimpl->m_krGroup->GetAttributes().Get3DPrimitiveRadiusRelativeToModelExtent() ? RELATIVE : ABSOLUTE;
}
double ParticleTraceGroup::scaleFactor() const { return m_pimpl->m_krGroup->GetAttributes().Get3DPrimitiveRadius(); }

void ParticleTraceGroup::setCometLength(double length) { m_pimpl->m_krGroup->GetAttributes().SetCometLength(length); }
double ParticleTraceGroup::cometLength() const { return m_pimpl->m_krGroup->GetAttributes().GetCometLength(); }
void ParticleTraceGroup::setArrowLength(double length) { m_pimpl->m_krGroup->GetAttributes().SetArrowLength(length); }
double ParticleTraceGroup::arrowLength() const { return m_pimpl->m_krGroup->GetAttributes().GetArrowLength(); }
void ParticleTraceGroup::setRibbonRelativeWidth(double width)
{
    m_pimpl->m_krGroup->GetAttributes().SetRibbonRelativeWidth(width);
}
double ParticleTraceGroup::ribbonRelativeWidth() const
{
    return m_pimpl->m_krGroup->GetAttributes().GetRibbonRelativeWidth();
}
void ParticleTraceGroup::setRibbonRelativeThickness(double thickness)
{
    m_pimpl->m_krGroup->GetAttributes().SetRibbonRelativeThickness(thickness);
}
double ParticleTraceGroup::ribbonRelativeThickness() const
{
    return m_pimpl->m_krGroup->GetAttributes().GetRibbonRelativeThickness();
}
void ParticleTraceGroup::setPointSamplingNumberOfPulses(double pulses)
{
    m_pimpl->m_krGroup->GetAttributes().SetPointSamplingNumPulses(pulses);
}
double ParticleTraceGroup::pointSamplingNumberOfPulses() const
{
    return m_pimpl->m_krGroup->GetAttributes().GetPointSamplingNumPulses();
}
void ParticleTraceGroup::setIgnoreClipping(bool ignore) { m_pimpl->m_krGroup->GetAttributes().SetIgnoreClipping(ignore); }
bool ParticleTraceGroup::ignoreClipping() const { return m_pimpl->m_krGroup->GetAttributes().GetIgnoreClipping(); }

bool ParticleTraceGroup::isPrecomputed() const { return m_pimpl->m_krGroup->IsPrecomputed(); }

double ParticleTraceGroup::minimumTraceTime(size_t frameIndex) const
{
    // The range belongs to the frame and not to this group, so all groups of one frame set get the
    // same answer. A group not in use or an index past the last frame gives DBL_MAX without a
    // report.
    const KRFrameSet* fs = m_pimpl->m_frameSet.p();
    const KRFrame* frame =
        fs && frameIndex < static_cast<size_t>(fs->GetNumFrames()) ? fs->GetFrame(static_cast<int>(frameIndex)) : nullptr;
    return frame ? frame->GetParticleTraceTimeRange().min : DBL_MAX;
}

double ParticleTraceGroup::maximumTraceTime(size_t frameIndex) const
{
    // DBL_MAX means no frame here too, so a caller tests both ends against the same value.
    const KRFrameSet* fs = m_pimpl->m_frameSet.p();
    const KRFrame* frame =
        fs && frameIndex < static_cast<size_t>(fs->GetNumFrames()) ? fs->GetFrame(static_cast<int>(frameIndex)) : nullptr;
    return frame ? frame->GetParticleTraceTimeRange().max : DBL_MAX;
}

void ParticleTraceGroup::setTraceData(size_t frameIndex, const std::vector<ParticleTraceData>& groupDataArr)
{
    KRFrame* frame = m_pimpl->checkedFrame(frameIndex);
    // Everything that can refuse the call comes before the first change, so a rejected call leaves
    // the seeds and traces as they were.
    if (!frame || !ugTraceEntriesValid(groupDataArr)) return;
    KRParticleTraceGroup& group = *m_pimpl->m_krGroup;

    KRVectorArray seeds;
    seeds.Alloc(static_cast<int>(groupDataArr.size()), -1, false);
    for (const ParticleTraceData& entry : groupDataArr)
    {
        // Seed i is the first position of entry i. This shared numbering lets the loop below find
        // the display trace that belongs to each entry.
        const qln::Vec3d& first = entry.m_pimpl->positions.front();
        seeds.AddGrow(KRVector(first.x(), first.y(), first.z()));
    }
    // The seeds must be in place before the sync, which makes the display traces from them. They
    // belong to the group and so change for every frame, while only this frame is synced here.
    group.SetSeedPoints(seeds);
    frame->SyncDisplayParticleTracesWithManager(m_pimpl->m_frameSet->GetParticleTraceManager());

    const int groupId = group.GetID();
    // Looked up after the sync, because the sync can move the traces. For an empty batch this
    // finds nothing and the loop does not run.
    const int first = frame->FindParticleTrace(groupId, 0);
    for (size_t i = 0; i < groupDataArr.size(); ++i)
    {
        KRDisplayParticleTrace* displayPT = ugTraceDisplay(frame, groupId, static_cast<int>(i), first);
        // A missing display trace is reported and only its own entry is skipped; the others still
        // get their points.
        if (!QLNUG_CHECK(displayPT, nullptr)) continue;
        // The local reference keeps the points alive until the display trace has been given them.
        zvl::ref<KRParticleTraceData> data = ugTraceEngineData(*groupDataArr[i].m_pimpl);
        displayPT->SetData(data.p());
        // The mark is set even when the points could not be stored, so such a trace stays empty
        // instead of being traced by the frame.
        displayPT->SetUserDefinedData(true);
    }
    // Called once after the loop, when every trace has its new points; an earlier call would build
    // from incomplete data.
    m_pimpl->m_frameSet->UpdateParticleTracesVisualRepresentation(static_cast<int>(frameIndex), true);
}

void ParticleTraceGroup::traceData(size_t frameIndex, std::vector<ParticleTraceData>* groupDataArr) const
{
    KRFrame* frame = m_pimpl->checkedFrame(frameIndex);
    if (!frame || !QLNUG_CHECK(groupDataArr, "groupDataArr cannot be NULL")) return;
    // Cleared only after the checks, so a failed call leaves the caller's list untouched, while a
    // frame without traces yields an empty one.
    groupDataArr->clear();
    const KRParticleTraceGroup& group = *m_pimpl->m_krGroup;
    const int seedCount = group.GetSeedPoints().GetNumItems();
    if (frame->GetNumParticleTraces() == 0 || seedCount == 0) return;
    // The seed count is an upper bound, since seeds without points are left out.
    groupDataArr->reserve(static_cast<size_t>(seedCount));
    const int first = frame->FindParticleTrace(group.GetID(), 0);
    for (int i = 0; i < seedCount; ++i)
    {
        const KRDisplayParticleTrace* displayPT = ugTraceDisplay(frame, group.GetID(), i, first);
        if (!QLNUG_CHECK(displayPT, nullptr)) continue;
        const KRParticleTraceData* ptData = displayPT->GetData();
        // A seed outside every element traces nothing: the frame keeps no
        // data for it, as for a trace without points.
        if (!ptData || ptData->GetNumPoints() == 0) continue;
        groupDataArr->emplace_back();
        // This refers into the last entry and is used only until the next one is added.
        ParticleTraceDataPrivate& out = *groupDataArr->back().m_pimpl;
        Convert::toStdVectorVec3d(ptData->GetPositionArray(), &out.positions);
        // A missing time or scalar array leaves that list empty, a form setTraceData accepts, so
        // the entries read here can be handed back.
        if (const KRRealArray* times = ptData->GetTimeArray())
            out.timeStamps.assign(times->GetDataPtr(), times->GetDataPtr() + times->GetNumItems());
        if (const KRRealArray* scalars = ptData->GetMapScalarArray())
            out.scalarValues.assign(scalars->GetDataPtr(), scalars->GetDataPtr() + scalars->GetNumItems());
    }
}

ParticleTraceData::ParticleTraceData() : m_pimpl(new ParticleTraceDataPrivate) {}
// The lists themselves are copied, so changing the copy does not affect the original.
ParticleTraceData::ParticleTraceData(const ParticleTraceData& other) : m_pimpl(new ParticleTraceDataPrivate(*other.m_pimpl))
{
}
ParticleTraceData& ParticleTraceData::operator=(const ParticleTraceData& other)
{
    // The lists are copied into the existing private object, which is not replaced. Assigning an
    // entry to itself does nothing.
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}
ParticleTraceData::~ParticleTraceData() = default;

std::vector<qln::Vec3d> ParticleTraceData::positions() const { return m_pimpl->positions; }
void ParticleTraceData::setPositions(const std::vector<qln::Vec3d>& positions) { m_pimpl->positions = positions; }
std::vector<double> ParticleTraceData::timeStamps() const { return m_pimpl->timeStamps; }
// The length is not compared with the positions here, so the three lists can be set in any order.
// The check comes when the entry is passed to setTraceData.
void ParticleTraceData::setTimeStamps(const std::vector<double>& timeStamps) { m_pimpl->timeStamps = timeStamps; }
std::vector<double> ParticleTraceData::scalarValues() const { return m_pimpl->scalarValues; }
void ParticleTraceData::setScalarValues(const std::vector<double>& scalarValues) { m_pimpl->scalarValues = scalarValues; }

std::vector<qln::Vec3d> ParticleTraceUtils::computeGridPoints(const qln::Vec3d& centerPoint,
                                                              const qln::Vec3d& planeNormal, unsigned int countU,
                                                              unsigned int countV, double spacing)
{
    qln::Vec3d u(1, 0, 0);
    // The helper axis must not be nearly parallel to the normal, or the cross products would
    // almost vanish. For a unit normal, 0.9 means within about 26 degrees of the x axis, and then
    // y is used.
    if (std::fabs(planeNormal.dot(u)) > 0.9) u = qln::Vec3d(0, 1, 0);
    qln::Vec3d v = planeNormal.cross(u);
    // The second cross product turns the helper axis into one that lies in the plane. For the
    // normal (0, 0, 1), v is (0, 1, 0) and u becomes (-1, 0, 0), so the rows run towards negative
    // x.
    u = planeNormal.cross(v);
    // The cross product of vectors that are not perpendicular is shorter than their lengths
    // suggest. Without unit axes the points would not lie at the given spacing.
    v.normalize();
    u.normalize();
    const qln::Vec3d du = u * spacing;
    const qln::Vec3d dv = v * spacing;
    // Going back half the grid puts its middle on the centre point: 3 points step back 1 spacing,
    // 4 points 1.5. The counts are made double before the subtraction, as an unsigned 0 would wrap
    // around.
    const qln::Vec3d origin = centerPoint - (du * ((static_cast<double>(countU) - 1) / 2) +
                                             dv * ((static_cast<double>(countV) - 1) / 2));
    std::vector<qln::Vec3d> points;
    // Widening the first factor keeps the product from overflowing unsigned int where size_t is
    // larger.
    points.reserve(static_cast<size_t>(countU) * countV);
    // U runs fastest, so point (j, i) is at index i * countU + j; with countU 3, j = 2 in row 1 is
    // index 5. A count of zero in either direction gives an empty list.
    for (unsigned int i = 0; i < countV; ++i)
        for (unsigned int j = 0; j < countU; ++j) points.push_back(origin + du * j + dv * i);
    return points;
}

} // namespace ug
} // namespace qln
