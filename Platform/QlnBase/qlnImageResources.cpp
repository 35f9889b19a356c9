#include "qlnImageResources.h"

namespace qln {

Str ImageResources::name(size_t index) const { return index < m_names.size() ? m_names[index] : Str(); }

Image* ImageResources::image(size_t index) const { return index < m_images.size() ? m_images[index].p() : nullptr; }

void ImageResources::addImageResource(const Str& name, Image* image)
{
    if (!image) return;
    for (size_t i = 0; i < m_names.size(); ++i)
    {
        if (m_names[i] == name)
        {
            m_images[i] = image;
            return;
        }
    }
    m_names.push_back(name);
    m_images.push_back(image);
}

Image* ImageResources::imageResource(const Str& name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name) return m_images[i].p();
    return nullptr;
}

} // namespace qln
