#include "qlnImageResources.h"

namespace qln {

Str ImageResources::name(size_t index) const { return index < m_names.size() ? m_names[index] : Str(); }

Image* ImageResources::image(size_t index) const { return index < m_images.size() ? m_images[index].p() : nullptr; }

void ImageResources::addImageResource(const Str& name, Image* image)
{
    if (!image) return;
    const auto found = m_indexOfName.find(name);
    if (found != m_indexOfName.end())
    {
        m_images[found->second] = image;
        return;
    }
    m_indexOfName.emplace(name, m_names.size());
    m_names.push_back(name);
    m_images.push_back(image);
}

Image* ImageResources::imageResource(const Str& name) const
{
    const auto found = m_indexOfName.find(name);
    return found != m_indexOfName.end() ? m_images[found->second].p() : nullptr;
}

std::map<Str, PtrRef<Image>> ImageResources::allImageResources() const
{
    std::map<Str, PtrRef<Image>> all;
    for (size_t i = 0; i < m_names.size() && i < m_images.size(); ++i) all[m_names[i]] = m_images[i];
    return all;
}

} // namespace qln
