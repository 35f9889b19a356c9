#pragma once

// A cutting plane of a model: a plane (point and normal) through the model's
// parts, with optional fringes, contour lines and a regular grid of vector
// arrows on the cut. The object keeps no values of its own: it writes into an
// engine parameter record (the geometry of the cut, versioned, so that every
// frame recomputes the cut after a change) and an attribute record (how it is
// drawn). Added to a model, it shares those records with the model's frame
// set until it is removed; a plane belongs to one model at a time. Planes
// read from a file (precomputed) keep their geometry and results.

#include "qlnColor.h"
#include "qlnMat4d.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class CuttingPlaneData;
class CuttingPlanePrivate;

class CuttingPlane : public qln::RefCountedObject
{
public:
    // The numbers are stored as they are.
    enum DrawStyle : int
    {
        SURFACE = 0,
        SURFACE_MESH = 1,
        SURFACE_OUTLINE_MESH = 2,
        LINES = 3,
        OUTLINE = 4
    };
    // Relative spacing is a fraction of the model size.
    enum SpacingMode
    {
        ABSOLUTE = 0,
        RELATIVE = 1
    };

    CuttingPlane();
    ~CuttingPlane() override;

    bool isPrecomputed() const;

    void setVisible(bool visible);
    bool visible() const;
    void setHighlight(bool highlight);
    bool highlight() const;

    void setPoint(const qln::Vec3d& point);
    qln::Vec3d point() const;
    // Stored as given, not normalised.
    void setNormal(const qln::Vec3d& normal);
    qln::Vec3d normal() const;

    // -1: none. On a precomputed plane only -1 (a negative id) is taken.
    void setMapScalarResultId(int resultId);
    int mapScalarResultId() const;
    // Also turns the vector grid on (id >= 0) or off.
    void setMapVectorResultId(int resultId);
    int mapVectorResultId() const;
    void setMapContourLinesResultId(int resultId);
    int mapContourLinesResultId() const;

    void setVectorGridSpacing(SpacingMode mode, double spacing);
    double vectorGridSpacing() const;
    SpacingMode vectorGridSpacingMode() const;

    // Every call makes every frame compute the cut again.
    void setPlaneSurfaceVisible(bool visible);
    bool planeSurfaceVisible() const;
    void setClipping(bool clipping);
    bool clipping() const;
    // Stored with 8 bits per channel.
    void setSurfaceColor(const qln::Color3f& color);
    qln::Color3f surfaceColor() const;
    void setComputeFromVisibleParts(bool visibleOnly);
    bool computeFromVisibleParts() const;
    void setAlsoComputeFromUndeformedModel(bool also);
    bool alsoComputeFromUndeformedModel() const;
    void setOpacity(float opacity);
    float opacity() const;
    // 0 to 1.
    void setSpecularIntensity(float intensity);
    float specularIntensity() const;
    void setUseSourcePartColor(bool use);
    bool useSourcePartColor() const;
    void setCrinkleCutSurface(bool crinkle);
    bool crinkleCutSurface() const;
    // Values outside the enumeration are ignored.
    void setDrawStyle(DrawStyle style);
    DrawStyle drawStyle() const;
    void setGridLinesVisible(bool visible);
    bool gridLinesVisible() const;
    void setProjectVectorsOnPlane(bool project);
    bool projectVectorsOnPlane() const;

    // Matrix i moves the plane of frame i; later frames use the plane as set.
    void setPerFrameTransformationMatrices(const std::vector<qln::Mat4d>& matrices);
    size_t transformationMatrixFrameCount() const;
    qln::Mat4d frameTransformationMatrix(size_t frameIndex) const;

    // The cut as computed in the first frame that shows the state, appended
    // to data (indices offset by what it holds). Only while in a model.
    void data(int stateId, CuttingPlaneData* data);
    // The cut of one geometry (the largest size_t: all) and part (-1: all).
    void partData(int stateId, size_t geometryIndex, int partId, CuttingPlaneData* data);
    // The mapped result at a position on the cut; triangleIndex numbers the
    // triangles across the cut (the largest size_t: look it up). Undefined:
    // the largest double (in every component).
    double sampleScalarValue(int stateId, const qln::Vec3d& position, size_t triangleIndex) const;
    qln::Vec3d sampleVector(int stateId, const qln::Vec3d& position, size_t triangleIndex) const;

    qln::internal::PimplPointerHolder<CuttingPlanePrivate> m_pimpl;

private:
    CuttingPlane(const CuttingPlane&) = delete;
    CuttingPlane& operator=(const CuttingPlane&) = delete;
};

} // namespace ug
} // namespace qln
