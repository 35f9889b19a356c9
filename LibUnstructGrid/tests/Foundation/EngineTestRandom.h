#pragma once

#include "Foundation/KROVector.h"

#include <cstdint>

namespace krtest {

// A deterministic generator (64-bit linear congruential), so property tests
// see the same values on every run and platform.
class Lcg
{
public:
    explicit Lcg(std::uint64_t uiSeed = 0x2545F4914F6CDD1Dull) : m_uiState(uiSeed) {}

    // Uniform in [-1, 1).
    double Next()
    {
        m_uiState = m_uiState * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_uiState >> 11) / 9007199254740992.0 * 2.0 - 1.0;
    }
    KRVector NextVector()
    {
        const double x = Next();
        const double y = Next();
        return KRVector(x, y, Next());
    }

private:
    std::uint64_t m_uiState;
};

// Two random orthonormal vectors into pB[0] and pB[1].
inline void RandomOrthonormalPair(Lcg* pRng, KRVector* pB)
{
    pB[0] = pRng->NextVector().GetNormalized();
    const KRVector v = pRng->NextVector();
    pB[1] = (v - (v * pB[0]) * pB[0]).GetNormalized();
}

} // namespace krtest
