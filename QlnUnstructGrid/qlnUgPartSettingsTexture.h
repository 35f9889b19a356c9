#pragma once

// The texture of one part: its image, environment mapping, tiling, scaling,
// modulation and filtering. It works on the attribute record of the part
// settings that own it.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

namespace qln {
class Image;
namespace ug {

class PartSettingsTexturePrivate;

class PartSettingsTexture : public qln::RefCountedObject
{
public:
    PartSettingsTexture();
    ~PartSettingsTexture() override;

    // Null switches the texture off. The image is copied as RGB (alpha is
    // dropped); image() hands back the object given.
    qln::Image* image() const;
    void setImage(qln::Image* image);
    bool environmentMapping() const;
    void setEnvironmentMapping(bool enable);
    // 1 clamps, any other positive factor repeats.
    float repeatFactor() const;
    void setRepeatFactor(float factor);
    bool autoScaling() const;
    void setAutoScaling(bool enable);
    bool modulate() const;
    void setModulate(bool modulate);
    bool filterNearest() const;
    void setFilterNearest(bool nearest);

    qln::internal::PimplPointerHolder<PartSettingsTexturePrivate> m_pimpl;

private:
    PartSettingsTexture(const PartSettingsTexture&) = delete;
    PartSettingsTexture& operator=(const PartSettingsTexture&) = delete;
};

} // namespace ug
} // namespace qln
