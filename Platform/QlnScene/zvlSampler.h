#pragma once

// How a shader samples a texture: wrap mode, filters and border colour. The
// codes are the scene library's and are stored as passed.

#include "zvlColor4.h"
#include "zvlObject.h"

namespace zvl {

class Sampler : public Object
{
public:
    enum WrapMode : int
    {
    };
    enum Filter : int
    {
    };

    Sampler();
    ~Sampler() override;

    void setWrapMode(WrapMode wrapMode) { m_wrapMode = wrapMode; }
    void setMinFilter(Filter filter) { m_minFilter = filter; }
    void setMagFilter(Filter filter) { m_magFilter = filter; }
    void setBorderColor(const Color4f& color) { m_borderColor = color; }
    WrapMode wrapMode() const { return m_wrapMode; }
    Filter minFilter() const { return m_minFilter; }
    Filter magFilter() const { return m_magFilter; }
    const Color4f& borderColor() const { return m_borderColor; }

private:
    WrapMode m_wrapMode = WrapMode(0);
    Filter m_minFilter = Filter(0);
    Filter m_magFilter = Filter(0);
    Color4f m_borderColor;
};

} // namespace zvl
