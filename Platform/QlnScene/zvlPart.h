#pragma once

// A drawable part of a scene model: the drawable at level 0, its effect and
// transform, a name, a priority, an enable mask (which the views and the
// picking test against their own masks) and visual hint flags. The bounding
// box is cached: updateBoundingBox() takes the drawable's box, moved by the
// transform's world matrix.

#include "zvlBoundingBox.h"
#include "zvlObject.h"
#include "zvlRef.h"

#include <string>

namespace zvl {

class Drawable;
class DrawableGeo;
class Effect;
class HitItem;
class Ray;
class Transform;

class Part : public Object
{
public:
    // Visual hint flags.
    enum VisualHint : unsigned int
    {
        TRANSPARENCY = 1,
        HALO = 2
    };

    Part();
    ~Part() override;

    void setDrawable(DrawableGeo* drawable);
    // A drawable of another kind (vector glyphs): drawable() then gives
    // null, anyDrawable() this one. A DrawableGeo given here is taken as by
    // the overload above.
    void setDrawable(Drawable* drawable);
    DrawableGeo* drawable() const { return m_drawable.p(); }
    Drawable* anyDrawable() const;
    void setEffect(Effect* effect);
    Effect* effect() const { return m_effect.p(); }
    void setTransform(Transform* transform);
    Transform* transform() const { return m_transform.p(); }

    void setName(const std::string& name) { m_name = name; }
    const std::string& name() const { return m_name; }
    void setPriority(int priority) { m_priority = priority; }
    int priority() const { return m_priority; }
    void setEnableMask(unsigned int mask) { m_enableMask = mask; }
    unsigned int enableMask() const { return m_enableMask; }
    void setVisualHintFlags(unsigned int flags) { m_visualHints = flags; }
    unsigned int visualHintFlags() const { return m_visualHints; }
    void setVisualHintFlag(VisualHint flag, bool on)
    {
        m_visualHints = on ? (m_visualHints | flag) : (m_visualHints & ~static_cast<unsigned int>(flag));
    }

    // The nearest hit of the ray with the drawable's faces (in world
    // coordinates, through the transform): triangles of every kind, line
    // segments and points within the ray's pick tolerance. The hit carries
    // a HitDetailDrawableGeo naming the face; the earliest face wins among
    // equally near ones. Null and false on a miss.
    bool rayIntersect(const Ray& ray, ref<HitItem>* hitItem);

    // Whatever record its maker keeps about where the part came from; the
    // part holds a reference.
    void setSourceInfo(Object* sourceInfo) { m_sourceInfo = sourceInfo; }
    Object* sourceInfo() const { return m_sourceInfo.p(); }

    // A new part sharing drawable, effect and transform with this one, with
    // its name, priority, enable mask, hints, source info and box.
    ref<Part> shallowCopy() const;

    void updateBoundingBox();
    const BoundingBox& boundingBox() const { return m_boundingBox; }

private:
    ref<DrawableGeo> m_drawable;
    ref<Drawable> m_otherDrawable;
    ref<Effect> m_effect;
    ref<Transform> m_transform;
    ref<Object> m_sourceInfo;
    std::string m_name;
    int m_priority = 0;
    unsigned int m_enableMask = 0xFFFFFFFFu;
    unsigned int m_visualHints = 0;
    BoundingBox m_boundingBox;
};

} // namespace zvl
