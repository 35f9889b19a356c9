#pragma once

// The background a view clears to: one colour, or a gradient from a top to
// a bottom colour. A single colour is the gradient whose two ends are equal,
// so the two forms read back alike through topColor and bottomColor.

#include "qlnColor.h"
#include "qlnRefCountedObject.h"

namespace qln {
namespace vis {

class Background : public RefCountedObject
{
public:
    // Black.
    Background();
    ~Background() override;

    void setSingleColor(const Color3f& color);
    void setTopAndBottomColor(const Color3f& topColor, const Color3f& bottomColor);
    const Color3f& topColor() const { return m_topColor; }
    const Color3f& bottomColor() const { return m_bottomColor; }

private:
    Color3f m_topColor;
    Color3f m_bottomColor;
};

} // namespace vis
} // namespace qln
