// The isosurface's setters write straight into the engine records its model's
// frame set shares (the common iso-feature steps live in qlnUgIsoFeature_p.h);
// the data query copies the pieces a frame computed as the display left them,
// split or not, into lists grown once.

#include "VisualFeatures/qlnUgIsosurface_p.h"

namespace qln {
namespace ug {

// The private object creates both engine records, so every setter works from the start. The frame
// set link starts out null, and until it is set, data and sampling queries report that the
// isosurface is not in use and give nothing back.
Isosurface::Isosurface() : m_pimpl(new IsosurfacePrivate) {}
Isosurface::~Isosurface() = default;

bool Isosurface::isPrecomputed() const { return m_pimpl->precomputed(); }

void Isosurface::setVisible(bool visible) { m_pimpl->m_krAttributes->SetVisible(visible); }
bool Isosurface::visible() const { return m_pimpl->m_krAttributes->GetVisible(); }
void Isosurface::setHighlight(bool highlight) { m_pimpl->m_krAttributes->SetHighlight(highlight); }
bool Isosurface::highlight() const { return m_pimpl->m_krAttributes->GetHighlight(); }
void Isosurface::setSurfaceGeometryVisible(bool visible) { m_pimpl->m_krAttributes->SetShowSurface(visible); }
bool Isosurface::surfaceGeometryVisible() const { return m_pimpl->m_krAttributes->GetShowSurface(); }
void Isosurface::setSurfaceColor(const qln::Color3f& color) { m_pimpl->setColor(color); }
qln::Color3f Isosurface::surfaceColor() const { return Convert::toColor3f(m_pimpl->m_krAttributes->GetColor()); }

void Isosurface::setIsoValue(double value)
{
    // The check only reports. A precomputed isosurface still stores the new value, and isoValue()
    // returns it.
    m_pimpl->setGeometryValue("Cannot set the iso value of a precomputed isosurface.",
                              [value](KRIsoSurfaceParameters& p) { p.SetIsoScalarValue(value); });
}
double Isosurface::isoValue() const { return m_pimpl->m_krParameters->GetIsoScalarValue(); }

void Isosurface::setIsoScalarResultId(int resultId)
{
    // A negative id names no result and is accepted without a report even on a precomputed
    // isosurface. In use, id 7 is stored as (7, -1) and becomes (7, 2) if 2 is the first section
    // the metadata lists for it; otherwise it stays (7, -1). The mapped ids are looked up again in
    // the same call.
    m_pimpl->setResultId(resultId, "Cannot set the iso scalar result of a precomputed isosurface.",
                         [](KRIsoSurfaceParameters& p, KRResultID id) { p.SetIsoScalarID(id); });
}
int Isosurface::isoScalarResultId() const { return m_pimpl->m_krParameters->GetIsoScalarID().iID; }

void Isosurface::setMapScalarResultId(int resultId)
{
    m_pimpl->setResultId(resultId, "Cannot set the map scalar of a precomputed isosurface.",
                         [](KRIsoSurfaceParameters& p, KRResultID id) { p.SetMapScalarID(id); });
}
int Isosurface::mapScalarResultId() const { return m_pimpl->m_krParameters->GetMapScalarID().iID; }

void Isosurface::setMapVectorResultId(int resultId)
{
    m_pimpl->setResultId(resultId, "Cannot set the map vector of a precomputed isosurface.",
                         [](KRIsoSurfaceParameters& p, KRResultID id) { p.SetMapVectorID(id); });
}
int Isosurface::mapVectorResultId() const { return m_pimpl->m_krParameters->GetMapVectorID().iID; }

void Isosurface::setMapContourLinesResultId(int resultId)
{
    // The lookup leaves this id out: 4 is kept as (4, -1) even while the isosurface is in use.
    m_pimpl->setResultId(resultId, "Cannot set the map contour lines of a precomputed isosurface.",
                         [](KRIsoSurfaceParameters& p, KRResultID id) { p.SetContourLinesID(id); });
}
int Isosurface::mapContourLinesResultId() const { return m_pimpl->m_krParameters->GetContourLinesID().iID; }

void Isosurface::setComputeFromVisibleParts(bool visibleOnly)
{
    m_pimpl->m_krParameters->SetVisiblePartsOnly(visibleOnly);
}
bool Isosurface::computeFromVisibleParts() const { return m_pimpl->m_krParameters->GetVisiblePartsOnly(); }

// A value outside 0 to 4 is dropped without a report and the previous style stays. The getter
// reads any stored value outside 1 to 4 as 0.
void Isosurface::setDrawStyle(DrawStyle style) { m_pimpl->setDrawStyle(style); }
Isosurface::DrawStyle Isosurface::drawStyle() const { return static_cast<DrawStyle>(m_pimpl->drawStyle()); }
void Isosurface::setOpacity(float opacity) { m_pimpl->m_krAttributes->SetOpacity(opacity); }
float Isosurface::opacity() const { return m_pimpl->m_krAttributes->GetOpacity(); }
void Isosurface::setSpecularIntensity(float intensity) { m_pimpl->setSpecularIntensity(intensity); }
float Isosurface::specularIntensity() const { return m_pimpl->m_krAttributes->GetSpecularIntensity(); }

void Isosurface::data(int stateId, IsosurfaceData* data) const
{
    const KRDisplayIsoSurface* display = m_pimpl->display(stateId);
    // The display comes first, so an unused isosurface is reported before a null target is. A
    // state that no frame shows ends here without a report.
    if (!display || !QLNUG_CHECK(data, "Parameter cannot be NULL")) return;
    // The lists are appended to, never cleared: asking for two states with the same object
    // collects both surfaces. With 10 vertices already held, index 0 of the next piece is written
    // as 10.
    internal::ugFeatureAppendSurfaces(*display, &data->m_pimpl->lists, internal::ugFeatureScalarCount,
                                      internal::ugFeatureAppendAllScalars);
}

double Isosurface::sampleScalarValue(int stateId, const qln::Vec3d& position, size_t triangleIndex) const
{
    // DBL_MAX stands for no value: no display for the state, no mapped scalar, or no piece that
    // answers. The triangle index counts across the pieces, so with pieces of 10 and 5 triangles,
    // index 12 is triangle 2 of the second. The largest size_t names no triangle.
    return m_pimpl->sampleScalar(stateId, position, triangleIndex);
}

qln::Vec3d Isosurface::sampleVector(int stateId, const qln::Vec3d& position, size_t triangleIndex) const
{
    // An undefined vector has DBL_MAX in all three components. Unlike the scalar query, this one
    // passes no tolerance to the engine.
    return m_pimpl->sampleVector(stateId, position, triangleIndex);
}

IsosurfaceData::IsosurfaceData() : m_pimpl(new IsosurfaceDataPrivate) {}
IsosurfaceData::~IsosurfaceData() = default;

void IsosurfaceData::allTriangles(std::vector<unsigned int>* triangles) const
{
    // The target's old content is replaced. Three entries in a row form a triangle, and each is an
    // index into the list allVertices() gives.
    internal::ugFeatureCopyList(m_pimpl->lists.triangles, triangles, "triangles");
}
void IsosurfaceData::allVertices(std::vector<qln::Vec3d>* vertices) const
{
    internal::ugFeatureCopyList(m_pimpl->lists.vertices, vertices, "vertices");
}
void IsosurfaceData::allScalarResults(std::vector<double>* scalarResult) const
{
    // Pieces without mapped scalars add nothing here, so an entry cannot be paired with a vertex
    // by position unless the two counts agree.
    internal::ugFeatureCopyList(m_pimpl->lists.scalars, scalarResult, "scalarResult");
}
void IsosurfaceData::allVectorResults(std::vector<qln::Vec3d>* vectorResult) const
{
    internal::ugFeatureCopyList(m_pimpl->lists.vectors, vectorResult, "vectorResult");
}

} // namespace ug
} // namespace qln
