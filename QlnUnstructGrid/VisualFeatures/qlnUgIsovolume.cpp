// The isovolume as the isosurface (qlnUgIsoFeature_p.h), with two bounds, a
// texture and one difference in its data: scalars mapped per node follow the
// map from split to original vertices, so that there is one value per
// vertex handed out. The texture is copied into the engine once when it is
// set; a texture that came with a file is turned into a public image once,
// on first request.

#include "VisualFeatures/qlnUgIsovolume_p.h"

#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KROImage.h"

namespace qln {
namespace ug {

namespace {

// The split map of a piece whose scalars are mapped per node; null when the
// values are taken as stored.
const zvl::Array<unsigned int>* ugIsoVolumeNodeValueMap(const KRFeatureExtractionResult& piece)
{
    const KRDataPartScalarResult* scalars = piece.pDataScl;
    // Only per-node values can be looked up through original vertex numbers; values with another
    // mapping are not numbered by vertex and must keep their stored order.
    if (!scalars || scalars->GetResultMapping() != KRFEM_RESMAPPING_NODES) return nullptr;
    // This is also null when the piece carries no split map, and the callers then take the values
    // as stored, just as for the other mappings.
    return piece.perVertexOriginalIndices.p();
}

size_t ugIsoVolumeScalarCount(const KRFeatureExtractionResult& piece)
{
    // The count must choose the same branch as ugIsoVolumeAppendScalars, as it sizes the list
    // before that runs. Four node values shared by six split vertices count as 6, not 4.
    const zvl::Array<unsigned int>* map = ugIsoVolumeNodeValueMap(piece);
    return map ? map->size() : internal::ugFeatureScalarCount(piece);
}

void ugIsoVolumeAppendScalars(const KRFeatureExtractionResult& piece, std::vector<double>* out)
{
    // One value goes out per map entry, repeated where vertices were split: the map 0, 1, 1, 2
    // over the values 5, 6, 7 gives 5, 6, 6, 7.
    const zvl::Array<unsigned int>* map = ugIsoVolumeNodeValueMap(piece);
    if (!map)
    {
        internal::ugFeatureAppendAllScalars(piece, out);
        return;
    }
    // GetValue answers the undefined value past the end of the values.
    for (unsigned int original : *map) out->push_back(piece.pDataScl->GetValue(static_cast<int>(original)));
}

} // namespace

// As with the isosurface, the records exist at once and the frame set link is null. No public
// texture image is held until one is set or asked for.
Isovolume::Isovolume() : m_pimpl(new IsovolumePrivate) {}
Isovolume::~Isovolume() = default;

bool Isovolume::isPrecomputed() const { return m_pimpl->precomputed(); }

void Isovolume::setVisible(bool visible) { m_pimpl->m_krAttributes->SetVisible(visible); }
bool Isovolume::visible() const { return m_pimpl->m_krAttributes->GetVisible(); }
void Isovolume::setHighlight(bool highlight) { m_pimpl->m_krAttributes->SetHighlight(highlight); }
bool Isovolume::highlight() const { return m_pimpl->m_krAttributes->GetHighlight(); }
void Isovolume::setVolumeGeometryVisible(bool visible) { m_pimpl->m_krAttributes->SetShowVolume(visible); }
bool Isovolume::volumeGeometryVisible() const { return m_pimpl->m_krAttributes->GetShowVolume(); }
void Isovolume::setVolumeColor(const qln::Color3f& color) { m_pimpl->setColor(color); }
qln::Color3f Isovolume::volumeColor() const { return Convert::toColor3f(m_pimpl->m_krAttributes->GetColor()); }

void Isovolume::setMinimumIsoValue(double value)
{
    // The two bounds are not compared here, so a range can be moved by setting either end first.
    // On a precomputed isovolume the change is reported and still stored.
    m_pimpl->setGeometryValue("Cannot set the minimum iso value of a precomputed isovolume.",
                              [value](KRIsoVolumeParameters& p) { p.SetMinIsoScalarValue(value); });
}
double Isovolume::minimumIsoValue() const { return m_pimpl->m_krParameters->GetMinIsoScalarValue(); }

void Isovolume::setMaximumIsoValue(double value)
{
    m_pimpl->setGeometryValue("Cannot set the maximum iso value of a precomputed isovolume.",
                              [value](KRIsoVolumeParameters& p) { p.SetMaxIsoScalarValue(value); });
}
double Isovolume::maximumIsoValue() const { return m_pimpl->m_krParameters->GetMaxIsoScalarValue(); }

void Isovolume::setIsoScalarResultId(int resultId)
{
    // The id is stored with section -1 and then given the first section the metadata lists,
    // provided the isovolume is in use. A negative id clears the result and is never reported.
    m_pimpl->setResultId(resultId, "Cannot set the iso scalar result of a precomputed isovolume.",
                         [](KRIsoVolumeParameters& p, KRResultID id) { p.SetIsoScalarID(id); });
}
int Isovolume::isoScalarResultId() const { return m_pimpl->m_krParameters->GetIsoScalarID().iID; }

void Isovolume::setMapScalarResultId(int resultId)
{
    m_pimpl->setResultId(resultId, "Cannot set the map scalar of a precomputed isovolume.",
                         [](KRIsoVolumeParameters& p, KRResultID id) { p.SetMapScalarID(id); });
}
int Isovolume::mapScalarResultId() const { return m_pimpl->m_krParameters->GetMapScalarID().iID; }

void Isovolume::setMapVectorResultId(int resultId)
{
    m_pimpl->setResultId(resultId, "Cannot set the map vector of a precomputed isovolume.",
                         [](KRIsoVolumeParameters& p, KRResultID id) { p.SetMapVectorID(id); });
}
int Isovolume::mapVectorResultId() const { return m_pimpl->m_krParameters->GetMapVectorID().iID; }

// This setter has no precomputed check, unlike those for the bounds and the result ids.
void Isovolume::setComputeFromVisibleParts(bool visibleOnly) { m_pimpl->m_krParameters->SetVisiblePartsOnly(visibleOnly); }
bool Isovolume::computeFromVisibleParts() const { return m_pimpl->m_krParameters->GetVisiblePartsOnly(); }

void Isovolume::setDrawStyle(DrawStyle style) { m_pimpl->setDrawStyle(style); }
Isovolume::DrawStyle Isovolume::drawStyle() const { return static_cast<DrawStyle>(m_pimpl->drawStyle()); }
void Isovolume::setOpacity(float opacity) { m_pimpl->m_krAttributes->SetOpacity(opacity); }
float Isovolume::opacity() const { return m_pimpl->m_krAttributes->GetOpacity(); }
void Isovolume::setSpecularIntensity(float intensity) { m_pimpl->setSpecularIntensity(intensity); }
float Isovolume::specularIntensity() const { return m_pimpl->m_krAttributes->GetSpecularIntensity(); }

void Isovolume::setTextureImage(qln::Image* image)
{
    // The caller's own image is kept so that textureImage() returns the same object. The engine
    // gets a separate copy below, so pixels changed later reach it only through another call.
    m_pimpl->m_textureImage = image;
    // For a null image this stays null, which clears the engine's texture as well. If the old one
    // remained there, textureImage() would build a public image from it again.
    zvl::ref<KRRGBImage> engineImage;
    if (image)
    {
        engineImage = new KRRGBImage;
        Convert::toKRRGBImage(*image, engineImage.p());
    }
    m_pimpl->m_krAttributes->SetTextureImage(engineImage.p());
}

qln::Image* Isovolume::textureImage()
{
    // The held image wins over the engine's, so repeated calls return one object and convert at
    // most once.
    if (m_pimpl->m_textureImage.notNull()) return m_pimpl->m_textureImage.p();
    zvl::ref<const KRRGBImage> engineImage = static_cast<const KRIsoVolumeAttributes&>(*m_pimpl->m_krAttributes).GetTextureImage();
    // The missing texture is not remembered, so a texture the attributes receive later is still
    // found by the next call.
    if (engineImage.isNull()) return nullptr;
    // The member holds the reference to the new image and the caller gets a plain pointer. Setting
    // another texture drops that reference, so a caller who needs the image longer must hold one
    // too.
    m_pimpl->m_textureImage = new qln::Image;
    Convert::toImage(*engineImage, m_pimpl->m_textureImage.p());
    return m_pimpl->m_textureImage.p();
}

void Isovolume::setTextureEnvironmentMapping(bool environmentMapping)
{
    m_pimpl->m_krAttributes->SetEnvironmentMapping(environmentMapping);
}
bool Isovolume::textureEnvironmentMapping() const { return m_pimpl->m_krAttributes->GetEnvironmentMapping(); }

void Isovolume::data(int stateId, IsovolumeData* data) const
{
    const KRDisplayIsoVolume* display = m_pimpl->display(stateId);
    // Nothing is appended for an unused isovolume, a state without a computed display or a null
    // target.
    if (!display || !QLNUG_CHECK(data, "Parameter cannot be NULL")) return;
    // Both scalar functions have to be the isovolume's own pair. Mixing in the shared count would
    // reserve for the stored values while the append writes one per split vertex.
    internal::ugFeatureAppendSurfaces(*display, &data->m_pimpl->lists, ugIsoVolumeScalarCount,
                                      ugIsoVolumeAppendScalars);
}

double Isovolume::sampleScalarValue(int stateId, const qln::Vec3d& position, size_t triangleIndex) const
{
    // The answer is DBL_MAX when the state has no display, no scalar is mapped or no piece has a
    // value at the position.
    return m_pimpl->sampleScalar(stateId, position, triangleIndex);
}

qln::Vec3d Isovolume::sampleVector(int stateId, const qln::Vec3d& position, size_t triangleIndex) const
{
    return m_pimpl->sampleVector(stateId, position, triangleIndex);
}

// The lists start empty and grow with each Isovolume::data call on this object; a new object is
// the way to start over.
IsovolumeData::IsovolumeData() : m_pimpl(new IsovolumeDataPrivate) {}
IsovolumeData::~IsovolumeData() = default;

void IsovolumeData::allTriangles(std::vector<unsigned int>* triangles) const
{
    internal::ugFeatureCopyList(m_pimpl->lists.triangles, triangles, "triangles");
}
void IsovolumeData::allVertices(std::vector<qln::Vec3d>* vertices) const
{
    internal::ugFeatureCopyList(m_pimpl->lists.vertices, vertices, "vertices");
}
void IsovolumeData::allScalarResults(std::vector<double>* scalarResult) const
{
    // Per-node values were already spread over the split vertices when they were appended, so no
    // map is needed to read them.
    internal::ugFeatureCopyList(m_pimpl->lists.scalars, scalarResult, "scalarResult");
}
void IsovolumeData::allVectorResults(std::vector<qln::Vec3d>* vectorResult) const
{
    internal::ugFeatureCopyList(m_pimpl->lists.vectors, vectorResult, "vectorResult");
}

} // namespace ug
} // namespace qln
