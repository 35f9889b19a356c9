#pragma once

// An isosurface of a model: where a scalar result (the iso scalar) takes the
// iso value inside the model's elements, with optional fringes, vectors and
// contour lines. Like the cutting plane, a facade over an engine parameter
// record (versioned: every frame recomputes the surface after a change) and
// an attribute record, shared with the frame set of the one model that uses
// it. Isosurfaces read from a file (precomputed) keep their value and results.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <cstddef>

namespace qln {
namespace ug {

class IsosurfaceData;
class IsosurfacePrivate;

class Isosurface : public qln::RefCountedObject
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

    Isosurface();
    ~Isosurface() override;

    bool isPrecomputed() const;

    void setVisible(bool visible);
    bool visible() const;
    void setHighlight(bool highlight);
    bool highlight() const;
    // Contour lines and vectors show without the surface.
    void setSurfaceGeometryVisible(bool visible);
    bool surfaceGeometryVisible() const;
    void setSurfaceColor(const qln::Color3f& color);
    qln::Color3f surfaceColor() const;

    void setIsoValue(double value);
    double isoValue() const;
    // -1: none. On a precomputed isosurface only a negative id is taken.
    void setIsoScalarResultId(int resultId);
    int isoScalarResultId() const;
    void setMapScalarResultId(int resultId);
    int mapScalarResultId() const;
    void setMapVectorResultId(int resultId);
    int mapVectorResultId() const;
    void setMapContourLinesResultId(int resultId);
    int mapContourLinesResultId() const;
    void setComputeFromVisibleParts(bool visibleOnly);
    bool computeFromVisibleParts() const;

    // Values outside the enumeration are ignored.
    void setDrawStyle(DrawStyle style);
    DrawStyle drawStyle() const;
    void setOpacity(float opacity);
    float opacity() const;
    void setSpecularIntensity(float intensity);
    float specularIntensity() const;

    // The surface as computed in the first frame that shows the state,
    // appended to data. Only while in a model.
    void data(int stateId, IsosurfaceData* data) const;
    // Undefined: the largest double (in every component).
    double sampleScalarValue(int stateId, const qln::Vec3d& position, size_t triangleIndex) const;
    qln::Vec3d sampleVector(int stateId, const qln::Vec3d& position, size_t triangleIndex) const;

    qln::internal::PimplPointerHolder<IsosurfacePrivate> m_pimpl;

private:
    Isosurface(const Isosurface&) = delete;
    Isosurface& operator=(const Isosurface&) = delete;
};

} // namespace ug
} // namespace qln
