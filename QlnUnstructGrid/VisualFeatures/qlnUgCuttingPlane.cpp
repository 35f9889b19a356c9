// The cutting plane's setters write straight into the engine records that the
// model's frame set shares; the data query reads the pieces of the cut that
// the first frame showing a state computed. Each piece is split once (the
// display needs unshared vertices for per-element values and creases), then
// copied in one pass into lists that were grown once for all pieces.

#include "VisualFeatures/qlnUgCuttingPlane_p.h"

#include "Features/KROCutPlaneManager.h"
#include "Foundation/KROBoundingBox.h"

#include <limits>

namespace qln {
namespace ug {

namespace {

const char* const kUgCutNotInUse = "Cannot get data from a cutting plane that is not in use by a UnstructGridModel";
// Condition text shared by the three result setters. A negative id passes the check even on a
// precomputed plane, because it removes a mapping instead of asking for a new computation: -1
// passes, 3 does not.
const char* const kUgCutPrecomputedText = "!isPrecomputed() || (resultId < 0)";

// The -1 leaves the section open. For the mapped scalar and vector, validateSections replaces it
// with a section from the metadata once the plane is in a model.
KRResultID ugCutResult(int resultId)
{
    return KRResultID(resultId, -1);
}

// Treats a null array and an empty one alike, so a caller may dereference the array once this has
// returned true.
bool ugCutHas(const zvl::ref<zvl::Array<unsigned int>>& array)
{
    return array.notNull() && array->size() > 0;
}

// Appends the entries of a source-element list, and the piece's position
// once per entry when asked to.
void ugCutAppendSources(const zvl::ref<zvl::Array<unsigned int>>& sources, size_t pieceIndex, bool withPart,
                        std::vector<size_t>* elements, std::vector<size_t>* parts)
{
    // A piece without a source list adds nothing to either list, not even placeholders.
    if (sources.isNull()) return;
    for (unsigned int e : *sources) elements->push_back(e);
    // Keeps parts parallel to elements: three sources from the piece at position 2 append 2, 2, 2.
    if (withPart) parts->insert(parts->end(), sources->size(), pieceIndex);
}

} // namespace

void CuttingPlanePrivate::validateSections()
{
    // Outside a model there is no frame set whose metadata could name a section, so the ids stay
    // as the setters stored them.
    if (!inUse()) return;
    KRCutPlaneParameters& p = *m_krParameters;
    // Reads the stored id, resolves its section and writes it back. A setter must therefore store
    // its new id before it calls validateSections.
    p.SetMapScalarID(internal::ugFeatureSectionedId(m_frameSet.p(), p.GetMapScalarID(), KRFEM_RESTYPE_SCALAR));
    p.SetMapVectorID(internal::ugFeatureSectionedId(m_frameSet.p(), p.GetMapVectorID(), KRFEM_RESTYPE_VECTOR));
}

// Goes from the state to a frame, then from the plane's id to the cut in that frame. The data and
// sampling methods get their cut here and must handle null, which also covers a plane that has not
// been computed yet.
KRDisplayCutPlane* CuttingPlanePrivate::display(int stateId) const
{
    KRFrame* frame = internal::ugFeatureFrameOfState(m_frameSet.p(), stateId);
    const int id = m_krParameters->GetID();
    if (!frame || id < 0 || m_frameSet->GetCutPlaneManager()->Find(id) < 0) return nullptr;
    // The frame keeps its own list of cuts, so the plane is looked up by id and not by its index
    // in the manager. A negative index means this frame holds no cut for it.
    const int index = frame->FindCutPlane(id);
    return index >= 0 ? frame->GetCutPlane(index) : nullptr;
}

CuttingPlane::CuttingPlane() : m_pimpl(new CuttingPlanePrivate)
{
    // Goes through the public setter, which reads the precomputed flag from the parameters, so
    // m_pimpl has to exist by now.
    setVectorGridSpacing(RELATIVE, 0.025);
}

// Defaulted here because CuttingPlanePrivate is a complete type in this file, which destroying the
// member that holds it requires.
CuttingPlane::~CuttingPlane() = default;

// The flag concerns what defines the cut: position, normal, grid spacing and mapped results. The
// setters that only write display attributes do not consult it.
bool CuttingPlane::isPrecomputed() const { return m_pimpl->m_krParameters->GetPrecomputed(); }

// Visibility and highlight belong to the attributes record, which holds how the cut is drawn,
// while the parameters record holds how it is computed.
void CuttingPlane::setVisible(bool visible) { m_pimpl->m_krAttributes->SetVisible(visible); }
bool CuttingPlane::visible() const { return m_pimpl->m_krAttributes->GetVisible(); }
void CuttingPlane::setHighlight(bool highlight) { m_pimpl->m_krAttributes->SetHighlight(highlight); }
bool CuttingPlane::highlight() const { return m_pimpl->m_krAttributes->GetHighlight(); }

void CuttingPlane::setPoint(const qln::Vec3d& point)
{
    QLNUG_CHECK_AS(!isPrecomputed(), "!isPrecomputed()", "Cannot set the position of a precomputed cutting plane.");
    m_pimpl->m_krParameters->SetPos(Convert::toKRVector(point));
}
qln::Vec3d CuttingPlane::point() const { return Convert::toVec3d(m_pimpl->m_krParameters->GetPos()); }

void CuttingPlane::setNormal(const qln::Vec3d& normal)
{
    QLNUG_CHECK_AS(!isPrecomputed(), "!isPrecomputed()", "Cannot set the normal of a precomputed cutting plane.");
    // The normal is stored with the length it was given. CuttingPlaneAnimation normalizes its own
    // copy before stepping, so its distances do not depend on a unit normal here.
    m_pimpl->m_krParameters->SetNormal(Convert::toKRVector(normal));
}
qln::Vec3d CuttingPlane::normal() const { return Convert::toVec3d(m_pimpl->m_krParameters->GetNormal()); }

void CuttingPlane::setMapScalarResultId(int resultId)
{
    QLNUG_CHECK_AS(!isPrecomputed() || resultId < 0, kUgCutPrecomputedText,
                   "Cannot set the map scalar of a precomputed cutting plane.");
    // Store first, validate second: validateSections works on the id that is in the record.
    m_pimpl->m_krParameters->SetMapScalarID(ugCutResult(resultId));
    m_pimpl->validateSections();
}
// Returns only the result id; the section picked by validateSections is not exposed.
int CuttingPlane::mapScalarResultId() const { return m_pimpl->m_krParameters->GetMapScalarID().iID; }

void CuttingPlane::setMapVectorResultId(int resultId)
{
    QLNUG_CHECK_AS(!isPrecomputed() || resultId < 0, kUgCutPrecomputedText,
                   "Cannot set the map vector of a precomputed cutting plane.");
    m_pimpl->m_krParameters->SetMapVectorID(ugCutResult(resultId));
    // The vector grid is switched in both records: the parameters decide whether it is computed,
    // the attributes whether its vectors are drawn. Result 2 turns both on, -1 turns both off.
    m_pimpl->m_krParameters->SetComputeGrid(resultId >= 0);
    m_pimpl->m_krAttributes->SetShowRegGridVectors(resultId >= 0);
    m_pimpl->validateSections();
}
int CuttingPlane::mapVectorResultId() const { return m_pimpl->m_krParameters->GetMapVectorID().iID; }

void CuttingPlane::setMapContourLinesResultId(int resultId)
{
    QLNUG_CHECK_AS(!isPrecomputed() || resultId < 0, kUgCutPrecomputedText,
                   "Cannot set the map contour lines of a precomputed cutting plane.");
    m_pimpl->m_krParameters->SetContourLinesID(ugCutResult(resultId));
    m_pimpl->validateSections();
}
int CuttingPlane::mapContourLinesResultId() const { return m_pimpl->m_krParameters->GetContourLinesID().iID; }

void CuttingPlane::setVectorGridSpacing(SpacingMode mode, double spacing)
{
    QLNUG_CHECK_AS(!isPrecomputed(), "!isPrecomputed()", "Cannot set the grid spacing of a precomputed cutting plane.");
    // The engine stores the mode as a flag, true for RELATIVE. The same number means something
    // else in the other mode, so spacing and mode are set together.
    m_pimpl->m_krParameters->SetGridSpacing(spacing, mode == RELATIVE);
}
double CuttingPlane::vectorGridSpacing() const { return m_pimpl->m_krParameters->GetGridSpacing(); }
CuttingPlane::SpacingMode CuttingPlane::vectorGridSpacingMode() const
{
    return m_pimpl->m_krParameters->GetRelativeGridSpacing() ? RELATIVE : ABSOLUTE;
}

// Unlike the other display switches here, this one also raises the parameter version, and it does
// so even when the value stays the same.
void CuttingPlane::setPlaneSurfaceVisible(bool visible)
{
    // The surface decides which parts a frame builds from the cut: each
    // frame computes it again.
    m_pimpl->m_krParameters->IncreaseVersion();
    m_pimpl->m_krAttributes->SetShowSurface(visible);
}
bool CuttingPlane::planeSurfaceVisible() const { return m_pimpl->m_krAttributes->GetShowSurface(); }

void CuttingPlane::setClipping(bool clipping) { m_pimpl->m_krAttributes->SetUseClipping(clipping); }
bool CuttingPlane::clipping() const { return m_pimpl->m_krAttributes->GetUseClipping(); }

void CuttingPlane::setSurfaceColor(const qln::Color3f& color)
{
    QLNUG_CHECK_AS(color.isValid(), "color.isValid()",
                   "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    // The color is stored as bytes, so a component such as 0.5 may read back from surfaceColor
    // slightly changed.
    m_pimpl->m_krAttributes->SetColor(Convert::toKRByteColor(color));
}
qln::Color3f CuttingPlane::surfaceColor() const { return Convert::toColor3f(m_pimpl->m_krAttributes->GetColor()); }

void CuttingPlane::setComputeFromVisibleParts(bool visibleOnly)
{
    // Kept in the parameters and not in the attributes, since it changes which parts are cut and
    // not how the result is drawn.
    m_pimpl->m_krParameters->SetVisiblePartsOnly(visibleOnly);
}
bool CuttingPlane::computeFromVisibleParts() const { return m_pimpl->m_krParameters->GetVisiblePartsOnly(); }

void CuttingPlane::setAlsoComputeFromUndeformedModel(bool also)
{
    m_pimpl->m_krParameters->SetAlsoComputeForUndeformedModel(also);
}
bool CuttingPlane::alsoComputeFromUndeformedModel() const
{
    return m_pimpl->m_krParameters->GetAlsoComputeForUndeformedModel();
}

void CuttingPlane::setOpacity(float opacity) { m_pimpl->m_krAttributes->SetOpacity(opacity); }
float CuttingPlane::opacity() const { return m_pimpl->m_krAttributes->GetOpacity(); }

void CuttingPlane::setSpecularIntensity(float intensity)
{
    // Both ends are allowed, so 0.0 and 1.0 pass. NaN fails, as it compares false with either
    // bound.
    QLNUG_CHECK_AS((intensity >= 0.0) && (intensity <= 1.0), "(intensity >= 0.0) && (intensity <= 1.0)",
                   "Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.");
    m_pimpl->m_krAttributes->SetSpecularIntensity(intensity);
}
float CuttingPlane::specularIntensity() const { return m_pimpl->m_krAttributes->GetSpecularIntensity(); }

void CuttingPlane::setUseSourcePartColor(bool use) { m_pimpl->m_krAttributes->SetUseSourcePartColor(use); }
bool CuttingPlane::useSourcePartColor() const { return m_pimpl->m_krAttributes->GetUseSourcePartColor(); }
void CuttingPlane::setCrinkleCutSurface(bool crinkle) { m_pimpl->m_krAttributes->SetCrinkleCutSurface(crinkle); }
bool CuttingPlane::crinkleCutSurface() const { return m_pimpl->m_krAttributes->GetCrinkleCutSurface(); }

void CuttingPlane::setDrawStyle(DrawStyle style)
{
    // An unknown style is ignored and the previous one stays. The cast relies on the valid
    // DrawStyle values having the same numbers as their KRFeatureDrawStyle counterparts.
    if (internal::ugFeatureDrawStyleValid(style))
        m_pimpl->m_krAttributes->SetDrawStyle(static_cast<KRFeatureDrawStyle>(style));
}
CuttingPlane::DrawStyle CuttingPlane::drawStyle() const
{
    // Reading goes through a helper instead of a bare cast, so the engine's value is translated
    // before it becomes a DrawStyle.
    return static_cast<DrawStyle>(internal::ugFeatureDrawStyleRead(m_pimpl->m_krAttributes->GetDrawStyle()));
}

void CuttingPlane::setGridLinesVisible(bool visible) { m_pimpl->m_krAttributes->SetShowRegGridLines(visible); }
bool CuttingPlane::gridLinesVisible() const { return m_pimpl->m_krAttributes->GetShowRegGridLines(); }
void CuttingPlane::setProjectVectorsOnPlane(bool project) { m_pimpl->m_krAttributes->SetProjectVectorsOnPlane(project); }
bool CuttingPlane::projectVectorsOnPlane() const { return m_pimpl->m_krAttributes->GetProjectVectorsOnPlane(); }

// Replaces the whole set of matrices; the position in the vector is the frame index that
// frameTransformationMatrix takes later.
void CuttingPlane::setPerFrameTransformationMatrices(const std::vector<qln::Mat4d>& matrices)
{
    std::vector<KRMatrix4> converted;
    converted.reserve(matrices.size());
    for (const qln::Mat4d& m : matrices) converted.push_back(Convert::toKRMatrix4(m));
    KRMatrix4Array array;
    // CopyData takes a pointer and a count, hence the contiguous temporary. Empty input skips the
    // copy and stores an empty array, which removes earlier matrices and makes the frame count 0.
    if (!converted.empty()) array.CopyData(converted.data(), static_cast<int>(converted.size()));
    m_pimpl->m_krParameters->SetPerFrameTransformationMatrices(array);
}

size_t CuttingPlane::transformationMatrixFrameCount() const
{
    return static_cast<size_t>(m_pimpl->m_krParameters->GetPerFrameTransformationMatrices().GetNumItems());
}

qln::Mat4d CuttingPlane::frameTransformationMatrix(size_t frameIndex) const
{
    const KRMatrix4Array& matrices = m_pimpl->m_krParameters->GetPerFrameTransformationMatrices();
    // With three matrices, index 2 is the last valid one; index 3 fails the check and yields a
    // default-constructed matrix.
    if (!QLNUG_CHECK_AS(frameIndex < static_cast<size_t>(matrices.GetNumItems()),
                        "frameIndex < "
                        "static_cast<size_t>(m_pimpl->m_krParameters->GetPerFrameTransformationMatrices()."
                        "GetNumItems())",
                        "Invalid index"))
        return qln::Mat4d();
    return Convert::toMat4d(matrices.Get(static_cast<int>(frameIndex)));
}

void CuttingPlane::data(int stateId, CuttingPlaneData* data)
{
    // The largest size_t stands for every geometry and -1 for every part. The -1 also makes
    // partData fill the source part lists.
    partData(stateId, std::numeric_limits<size_t>::max(), -1, data);
}

// Works in two passes: the first selects the pieces and counts their entries, the second appends
// them. Nothing in data is cleared, so an object that is used again keeps its earlier entries in
// front, and the new indices are shifted past them.
void CuttingPlane::partData(int stateId, size_t geometryIndex, int partId, CuttingPlaneData* data)
{
    if (!QLNUG_CHECK_AS(m_pimpl->inUse(), "m_pimpl->m_frameSet.notNull()", kUgCutNotInUse)) return;
    if (!QLNUG_CHECK(data, "Parameter cannot be NULL")) return;
    KRDisplayCutPlane* display = m_pimpl->display(stateId);
    // A state without a computed cut is not reported as an error; data is left as it was.
    if (!display) return;

    const int pieceCount = display->GetNumFeatureExtractionResults();
    const bool allGeometries = geometryIndex == std::numeric_limits<size_t>::max();
    // One slot per piece of the display, null for those passed over. The slot number thus remains
    // the piece's position in the display, which the source part lists record.
    std::vector<KRFeatureExtractionResult*> taken(static_cast<size_t>(pieceCount), nullptr);
    size_t nTri = 0, nLine = 0, nVert = 0, nOrig = 0, nScl = 0, nVec = 0;
    for (int i = 0; i < pieceCount; ++i)
    {
        KRFeatureExtractionResult* piece = display->GetFeatureExtractionResults(i);
        if (!piece || (!ugCutHas(piece->trianglesIndices) && !ugCutHas(piece->linesIndices))) continue;
        // Has to come before the counts and copies below, since they read the index and vertex
        // arrays as the split leaves them.
        piece->splitNodes();
        const KRPartInstanceID& id = piece->partInstanceID;
        // A negative model id belongs to no single geometry. It is ruled out before the cast,
        // which would turn -1 into the largest size_t.
        if (!allGeometries && (id.iModelID < 0 || static_cast<size_t>(id.iModelID) != geometryIndex)) continue;
        if (partId != -1 && id.iID != partId) continue;
        taken[static_cast<size_t>(i)] = piece;
        nTri += ugCutHas(piece->trianglesIndices) ? piece->trianglesIndices->size() : 0;
        nLine += ugCutHas(piece->linesIndices) ? piece->linesIndices->size() : 0;
        // The vertices that the split indices refer to; vertexArray below holds the original ones,
        // so the two counts can differ.
        const zvl::Array<zvl::Vec3f>* verts = piece->CurrentVertexArray();
        nVert += verts ? verts->size() : 0;
        // Also counts pieces that have only lines, whose original vertices are not copied later.
        // The sum only sizes a reserve, where an upper bound is enough.
        nOrig += piece->vertexArray.notNull() ? piece->vertexArray->size() : 0;
        nScl += internal::ugFeatureScalarCount(*piece);
        nVec += piece->pDataVec ? static_cast<size_t>(piece->pDataVec->GetNumVectors()) : 0;
    }

    CuttingPlaneDataPrivate& out = *data->m_pimpl;
    const bool withParts = partId == -1;
    // The current size is added in each reserve because the lists may already hold entries from an
    // earlier call.
    out.surface.triangles.reserve(out.surface.triangles.size() + nTri);
    out.originalTriangles.reserve(out.originalTriangles.size() + nTri);
    // Assumes one source element per triangle, thus per three indices: 12 indices reserve 4
    // entries. Lines have two indices each, so 10 of them reserve 5.
    out.triangleSourceElements.reserve(out.triangleSourceElements.size() + nTri / 3);
    out.lines.reserve(out.lines.size() + nLine);
    out.lineSourceElements.reserve(out.lineSourceElements.size() + nLine / 2);
    out.surface.vertices.reserve(out.surface.vertices.size() + nVert);
    out.originalVertices.reserve(out.originalVertices.size() + nOrig);
    out.surface.scalars.reserve(out.surface.scalars.size() + nScl);
    out.surface.vectors.reserve(out.surface.vectors.size() + nVec);
    // With a single part requested, the source part lists receive no entries.
    if (withParts)
    {
        out.triangleSourceParts.reserve(out.triangleSourceParts.size() + nTri / 3);
        out.lineSourceParts.reserve(out.lineSourceParts.size() + nLine / 2);
    }

    for (size_t i = 0; i < taken.size(); ++i)
    {
        const KRFeatureExtractionResult* piece = taken[i];
        if (!piece) continue;
        // Must be read before this piece's vertices are appended further down. If 100 vertices are
        // already there, the piece's index 5 becomes 105. Triangles and lines share the offset
        // because they share the vertices.
        const unsigned int offset = static_cast<unsigned int>(out.surface.vertices.size());
        if (ugCutHas(piece->trianglesIndices))
        {
            for (unsigned int t : *piece->trianglesIndices) out.surface.triangles.push_back(t + offset);
            ugCutAppendSources(piece->trianglesSourceElementIndices, i, withParts, &out.triangleSourceElements,
                               &out.triangleSourceParts);
            // The original vertices form a separate list with its own offset, again taken before
            // the piece adds to it.
            const unsigned int originalOffset = static_cast<unsigned int>(out.originalVertices.size());
            const zvl::Array<unsigned int>* toOriginal = piece->perVertexOriginalIndices.p();
            const size_t mapSize = toOriginal ? toOriginal->size() : 0;
            for (unsigned int t : *piece->trianglesIndices)
            {
                // Leads a split vertex back to the one it was copied from; without a map, or past
                // its end, the index stands for itself. With the map 0, 2, 1, 2 and an offset of
                // 40, index 3 becomes 42.
                const unsigned int original = toOriginal && t < mapSize ? (*toOriginal)[t] : t;
                out.originalTriangles.push_back(original + originalOffset);
            }
            // Inside the triangle branch, because only originalTriangles refers to these vertices.
            if (piece->vertexArray.notNull())
                for (const zvl::Vec3f& v : *piece->vertexArray) out.originalVertices.emplace_back(v.x(), v.y(), v.z());
        }
        if (ugCutHas(piece->linesIndices))
        {
            for (unsigned int l : *piece->linesIndices) out.lines.push_back(l + offset);
            ugCutAppendSources(piece->linesSourceElementIndices, i, withParts, &out.lineSourceElements,
                               &out.lineSourceParts);
        }
        // Appended after both index lists are written, so that the offset above still points at
        // the first of these vertices.
        if (const zvl::Array<zvl::Vec3f>* verts = piece->CurrentVertexArray())
            for (const zvl::Vec3f& v : *verts) out.surface.vertices.emplace_back(v.x(), v.y(), v.z());
        // Scalars and vectors follow in the same piece order as the vertices. A piece without
        // vectors adds none.
        internal::ugFeatureAppendAllScalars(*piece, &out.surface.scalars);
        if (const KRDataPartVectorResult* vectors = piece->pDataVec)
            for (int k = 0; k < vectors->GetNumVectors(); ++k)
                out.surface.vectors.push_back(Convert::toVec3d(vectors->GetVector(k)));
    }
}

double CuttingPlane::sampleScalarValue(int stateId, const qln::Vec3d& position, size_t triangleIndex) const
{
    // DBL_MAX marks an undefined value, both for a plane in no model and for a state without a
    // cut.
    if (!QLNUG_CHECK_AS(m_pimpl->inUse(), "m_pimpl->m_frameSet.notNull()", kUgCutNotInUse)) return DBL_MAX;
    const KRDisplayCutPlane* display = m_pimpl->display(stateId);
    if (!display) return DBL_MAX;
    // The tolerance follows the size of the cut: a bounding box diagonal of 50 gives 0.000005.
    const double tolerance = display->GetBoundingBox().Extent().Length() / 10000000.0;
    return internal::ugFeatureSampleScalar(*display, position, triangleIndex, tolerance);
}

qln::Vec3d CuttingPlane::sampleVector(int stateId, const qln::Vec3d& position, size_t triangleIndex) const
{
    // Both early exits return the shared undefined vector, the counterpart of DBL_MAX in
    // sampleScalarValue.
    if (!QLNUG_CHECK_AS(m_pimpl->inUse(), "m_pimpl->m_frameSet.notNull()", kUgCutNotInUse))
        return internal::ugFeatureUndefinedVector();
    const KRDisplayCutPlane* display = m_pimpl->display(stateId);
    if (!display) return internal::ugFeatureUndefinedVector();
    return internal::ugFeatureSampleVector(*display, position, triangleIndex);
}

// Starts with empty lists; CuttingPlane::data and partData fill them.
CuttingPlaneData::CuttingPlaneData() : m_pimpl(new CuttingPlaneDataPrivate) {}
CuttingPlaneData::~CuttingPlaneData() = default;

void CuttingPlaneData::allTriangles(std::vector<unsigned int>* triangles) const
{
    // Three indices per triangle, counted from the start of the list that allVertices returns.
    internal::ugFeatureCopyList(m_pimpl->surface.triangles, triangles, "triangles");
}
void CuttingPlaneData::allVertices(std::vector<qln::Vec3d>* vertices) const
{
    // Holds the split vertices of all pieces taken, for triangles and lines alike.
    internal::ugFeatureCopyList(m_pimpl->surface.vertices, vertices, "vertices");
}
void CuttingPlaneData::allScalarResults(std::vector<double>* scalarResult) const
{
    internal::ugFeatureCopyList(m_pimpl->surface.scalars, scalarResult, "scalarResult");
}
void CuttingPlaneData::allVectorResults(std::vector<qln::Vec3d>* vectorResult) const
{
    internal::ugFeatureCopyList(m_pimpl->surface.vectors, vectorResult, "vectorResult");
}
void CuttingPlaneData::allTrianglesSourceElementIndices(std::vector<size_t>* elementIndices) const
{
    internal::ugFeatureCopyList(m_pimpl->triangleSourceElements, elementIndices, "elementIndices");
}
void CuttingPlaneData::allTrianglesSourcePartIndices(std::vector<size_t>* partIndices) const
{
    // The values are positions among the display's pieces, not part ids. A query for a single part
    // adds none.
    internal::ugFeatureCopyList(m_pimpl->triangleSourceParts, partIndices, "partIndices");
}
void CuttingPlaneData::allLines(std::vector<unsigned int>* triangles) const
{
    // Two indices per line, into the same list from allVertices that the triangles use.
    internal::ugFeatureCopyList(m_pimpl->lines, triangles, "triangles");
}
void CuttingPlaneData::allLinesSourceElementIndices(std::vector<size_t>* elementIndices) const
{
    internal::ugFeatureCopyList(m_pimpl->lineSourceElements, elementIndices, "elementIndices");
}
void CuttingPlaneData::allLinesSourcePartIndices(std::vector<size_t>* partIndices) const
{
    internal::ugFeatureCopyList(m_pimpl->lineSourceParts, partIndices, "partIndices");
}
// These triangles come in the order of allTriangles, but their indices refer to the unsplit
// vertices returned with them and not to allVertices.
void CuttingPlaneData::allOriginalTriangles(std::vector<unsigned int>* triangles, std::vector<qln::Vec3d>* vertices) const
{
    // Both pointers are tested before either list is written, so a failed call changes neither. On
    // success the previous contents are replaced.
    if (!QLNUG_CHECK_AS(triangles && vertices, "triangles && vertices", "Parameters cannot be NULL")) return;
    *triangles = m_pimpl->originalTriangles;
    *vertices = m_pimpl->originalVertices;
}

} // namespace ug
} // namespace qln
