#pragma once

// What every effect kind shares on its private side: attaching a dirty
// effect marks the model's EFFECT bit, and so does every effective change.
// The kinds with a parameters record keep a current and an applied copy;
// a change that brings the current values back to the applied ones makes
// the effect clean again (the model's bit stays).

#include "qlnGeoGeometryModelPrivateObject_p.h"

namespace qln {
namespace geo {

class EffectPrivateBase : public GeometryModelPrivateObject
{
public:
    EffectPrivateBase();
    ~EffectPrivateBase() override;

    void refModel(GeometryModelPrivate* model) override;

    // The checks of the public intensity setters (the value is stored even
    // when they fail).
    static void checkAmbientIntensity(float intensity);
    static void checkSpecularIntensity(float intensity);

protected:
    // Sets the effect dirty and marks EFFECT in the attached model.
    void markChanged();
};

template <typename Params>
class EffectParamsPrivate : public EffectPrivateBase
{
public:
    const Params& params(bool current) const { return current ? m_current : m_applied; }

    void apply()
    {
        m_applied = m_current;
        setDirty(false);
    }

protected:
    Params& currentParams() { return m_current; }

    void checkDirty()
    {
        if (m_current == m_applied)
            setDirty(false);
        else
            markChanged();
    }

private:
    Params m_current;
    Params m_applied;
};

} // namespace geo
} // namespace qln
