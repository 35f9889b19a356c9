#pragma once

// Named images that travel with property sets (textures of view properties):
// the data sources add a file's images here under the names the properties
// refer to them by.

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>
#include <map>
#include <vector>

namespace qln {

class ImageResources : public RefCountedObject
{
public:
    ImageResources() = default;

    size_t count() const { return m_names.size(); }
    // In the order added; null/empty past the end.
    Str name(size_t index) const;
    Image* image(size_t index) const;
    // Adds the image (shared, not copied) under the name; an image already
    // under that name is replaced. A null image is not added.
    void addImageResource(const Str& name, Image* image);
    // The image under the name, or null.
    Image* imageResource(const Str& name) const;
    // Every image by its name, in the names' order.
    std::map<Str, PtrRef<Image>> allImageResources() const;

private:
    std::vector<Str> m_names;
    std::vector<PtrRef<Image>> m_images;
};

} // namespace qln
