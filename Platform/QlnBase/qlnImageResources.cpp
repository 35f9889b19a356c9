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

std::map<Str, PtrRef<Image>> ImageResources::allImageResources() const
{
    std::map<Str, PtrRef<Image>> all;
    for (size_t i = 0; i < m_names.size() && i < m_images.size(); ++i) all[m_names[i]] = m_images[i];
    return all;
}

} // namespace qln
