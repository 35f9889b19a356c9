#pragma once

// An isovolume of a model: the part of the elements where a scalar result
// (the iso scalar) lies between a minimum and a maximum, drawn as a closed
// surface with optional fringes, vectors and a texture. A facade over an
// engine parameter record (versioned) and an attribute record, shared with
// the frame set of the one model that uses it. Isovolumes read from a file
// (precomputed) keep their bounds and results.

#include "qlnColor.h"
#include "qlnImage.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <cstddef>

namespace qln {
namespace ug {

class IsovolumeData;
class IsovolumePrivate;

class Isovolume : public qln::RefCountedObject
{
public:
    // The numbers of the cutting plane's styles.
    enum DrawStyle : int
    {
        SURFACE = 0,
        SURFACE_MESH = 1,
        SURFACE_OUTLINE_MESH = 2,
        LINES = 3,
        OUTLINE = 4
    };

    Isovolume();
    ~Isovolume() override;

    bool isPrecomputed() const;

    void setVisible(bool visible);
    bool visible() const;
    void setHighlight(bool highlight);
    bool highlight() const;
    void setVolumeGeometryVisible(bool visible);
    bool volumeGeometryVisible() const;
    void setVolumeColor(const qln::Color3f& color);
    qln::Color3f volumeColor() const;

    // The bounds are stored independently; nothing orders them.
    void setMinimumIsoValue(double value);
    double minimumIsoValue() const;
    void setMaximumIsoValue(double value);
    double maximumIsoValue() const;
    // -1: none. On a precomputed isovolume only a negative id is taken.
    void setIsoScalarResultId(int resultId);
    int isoScalarResultId() const;
    void setMapScalarResultId(int resultId);
    int mapScalarResultId() const;
    void setMapVectorResultId(int resultId);
    int mapVectorResultId() const;
    void setComputeFromVisibleParts(bool visibleOnly);
    bool computeFromVisibleParts() const;

    void setDrawStyle(DrawStyle style);
    DrawStyle drawStyle() const;
    void setOpacity(float opacity);
    float opacity() const;
    void setSpecularIntensity(float intensity);
    float specularIntensity() const;

    // The display takes a copy of the image when it is set: later changes
    // to the image do not show. Null removes the texture.
    void setTextureImage(qln::Image* image);
    // The image set, or one made once from the texture a file gave.
    qln::Image* textureImage();
    void setTextureEnvironmentMapping(bool environmentMapping);
    bool textureEnvironmentMapping() const;

    void data(int stateId, IsovolumeData* data) const;
    double sampleScalarValue(int stateId, const qln::Vec3d& position, size_t triangleIndex) const;
    qln::Vec3d sampleVector(int stateId, const qln::Vec3d& position, size_t triangleIndex) const;

    qln::internal::PimplPointerHolder<IsovolumePrivate> m_pimpl;

private:
    Isovolume(const Isovolume&) = delete;
    Isovolume& operator=(const Isovolume&) = delete;
};

} // namespace ug
} // namespace qln
