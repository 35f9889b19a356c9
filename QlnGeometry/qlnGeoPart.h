#pragma once

// The unit a host puts into a geometry model: one data object, an
// identifier of the host's choosing, the part's settings, optional texture
// coordinates and a transformation. A part belongs to at most one model; the
// attachment runs down through everything the part holds, so every change
// of any of them marks that model for a rebuild.

#include "qlnBoundingBox.h"
#include "qlnMat4d.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

namespace qln {
namespace geo {

class Data;
class PartPrivate;
class PartSettings;
class TextureCoordinates;

class Part : public RefCountedObject
{
public:
    Part();
    explicit Part(Data* data);
    ~Part() override;

    Data* data();
    const Data* data() const;
    void setData(Data* data);

    int id() const;
    void setId(int id);

    PartSettings* settings();
    const PartSettings* settings() const;

    const Mat4d& transformation() const;
    void setTransformation(const Mat4d& matrix);

    // Empty without data; else the data's box, moved by the transformation.
    BoundingBox boundingBox();

    TextureCoordinates* textureCoordinates();
    // Null removes them.
    void setTextureCoordinates(TextureCoordinates* coords);

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<PartPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
