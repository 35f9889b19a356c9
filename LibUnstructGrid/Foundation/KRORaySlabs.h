#pragma once

// A ray as the walks of box hierarchies see it: per axis its origin, its
// inverse direction and how it meets the slab of that axis: through the
// reciprocal of its direction, parallel to it (a zero component: the origin
// must lie inside), or not at all cullable (a component too small to divide
// by, or a coordinate that is not finite). Not culling is the safe side: a
// wrong cull would lose hits.

#include <algorithm>
#include <cmath>
#include <limits>

class KRRaySlabs
{
public:
    enum Kind
    {
        CROSSES,
        PARALLEL,
        NO_CULL
    };

    // From anything indexed by axis (KRVector, zvl::Vec3d).
    template <class V>
    KRRaySlabs(const V& origin, const V& direction)
    {
        for (int i = 0; i < 3; ++i)
        {
            m_afOrigin[i] = origin[i];
            m_afInverse[i] = 1.0 / direction[i];
            if (!std::isfinite(origin[i]) || !std::isfinite(direction[i]))
                m_aeKind[i] = NO_CULL;
            else if (direction[i] == 0.0)
                m_aeKind[i] = PARALLEL;
            else
                m_aeKind[i] = std::isfinite(m_afInverse[i]) ? CROSSES : NO_CULL;
        }
    }

    // Whether the ray meets the box [afLow, afHigh] at a parameter t >= 0,
    // with the parameter where it enters it.
    bool Entry(const double* afLow, const double* afHigh, double* pfEnter) const
    {
        double fEnter = 0.0;
        double fExit = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 3; ++i)
        {
            switch (m_aeKind[i])
            {
            case CROSSES:
            {
                const double t1 = (afLow[i] - m_afOrigin[i]) * m_afInverse[i];
                const double t2 = (afHigh[i] - m_afOrigin[i]) * m_afInverse[i];
                fEnter = std::max(fEnter, std::min(t1, t2));
                fExit = std::min(fExit, std::max(t1, t2));
                break;
            }
            case PARALLEL:
                if (!(afLow[i] <= m_afOrigin[i] && m_afOrigin[i] <= afHigh[i]))
                    return false;
                break;
            case NO_CULL:
                break;
            }
        }
        *pfEnter = fEnter;
        return fEnter <= fExit;
    }

private:
    double m_afOrigin[3];
    double m_afInverse[3];
    Kind m_aeKind[3];
};
