#pragma once

// How one part of a model is drawn: visibility, draw style, colours,
// opacity, shading, line and point sizes, which results it shows, depth
// handling and a texture. A typed window onto one engine per-part attribute
// record: until the display model has the part, the record is the settings'
// own; afterwards it is the frame set's, and the values set before move
// along. A settings object made by the public constructor drives a record
// of no model (geometry index 4294967295, part id -1).

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class PartSettingsPrivate;
class PartSettingsTexture;

class PartSettings : public qln::RefCountedObject
{
public:
    enum DrawStyle : int
    {
        SURFACE = 0,
        SURFACE_MESH = 1,
        SURFACE_OUTLINE_MESH = 2,
        LINES = 3,
        POINTS = 4,
        OUTLINE = 5,
        HIDDEN_LINES_REMOVED = 6,
        NONE = 7
    };
    enum DepthTestFunc : int
    {
        DEPTH_TEST_STANDARD = 0,
        DEPTH_TEST_ALTERNATIVE = 1
    };

    PartSettings();
    ~PartSettings() override;

    size_t geometryIndex() const;
    int partId() const;

    bool visible() const;
    void setVisible(bool visible);
    DrawStyle drawStyle() const;
    void setDrawStyle(DrawStyle style);
    bool fringesVisible() const;
    void setFringesVisible(bool visible);
    bool contourLinesVisible() const;
    void setContourLinesVisible(bool visible);
    bool vectorsVisible() const;
    void setVectorsVisible(bool visible);
    bool displacementVisible() const;
    void setDisplacementVisible(bool visible);
    bool elementSetFilteringEnabled() const;
    void setElementSetFilteringEnabled(bool enabled);
    bool intersectable() const;
    void setIntersectable(bool intersectable);
    bool alwaysUsePolygonOffset() const;
    void setAlwaysUsePolygonOffset(bool always);
    int priority() const;
    // Below 100000; negative values are fine.
    void setPriority(int drawOrderPriority);
    DepthTestFunc depthTestFunction() const;
    void setDepthTestFunction(DepthTestFunc function);

    qln::Color3f color() const;
    // Front and back.
    void setColor(const qln::Color3f& color);
    qln::Color3f backColor() const;
    void setFrontAndBackColor(const qln::Color3f& frontColor, const qln::Color3f& backColor);
    // Below 0.999 the part is transparent with alpha opacity x 255.
    float opacity() const;
    void setOpacity(float opacity);
    float specularIntensity() const;
    void setSpecularIntensity(float intensity);
    unsigned int lineWidth() const;
    void setLineWidth(unsigned int width);
    unsigned int pointSize() const;
    void setPointSize(unsigned int size);
    unsigned int meshLineWidth() const;
    void setMeshLineWidth(unsigned int width);
    bool smoothShading() const;
    void setSmoothShading(bool smooth);
    bool lighting() const;
    void setLighting(bool lighting);
    bool highlight() const;
    void setHighlight(bool highlight);
    float eyeLiftFactor() const;
    void setEyeLiftFactor(float factor);

    PartSettingsTexture& textureSettings();
    const PartSettingsTexture& textureSettings() const;

    qln::internal::PimplPointerHolder<PartSettingsPrivate> m_pimpl;

private:
    PartSettings(const PartSettings&) = delete;
    PartSettings& operator=(const PartSettings&) = delete;
};

} // namespace ug
} // namespace qln
