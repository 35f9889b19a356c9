#pragma once

// A set of flags of one enumeration whose enumerators are single bits. The
// set keeps the bits in one unsigned integer, so it costs what the integer
// costs and converts to it for storage; the enumeration type keeps flags of
// unrelated enumerations from mixing.

#include <type_traits>

namespace zvl {

template <typename FlagEnum>
class Flags
{
    static_assert(std::is_enum<FlagEnum>::value, "Flags holds bits of an enumeration");

public:
    Flags() : m_bits(0) {}
    Flags(FlagEnum flag) : m_bits(static_cast<unsigned int>(flag)) {}

    static Flags fromBits(unsigned int bits)
    {
        Flags flags;
        flags.m_bits = bits;
        return flags;
    }
    unsigned int bits() const { return m_bits; }

    bool testFlag(FlagEnum flag) const
    {
        const unsigned int bit = static_cast<unsigned int>(flag);
        return bit != 0 && (m_bits & bit) == bit;
    }
    bool isEmpty() const { return m_bits == 0; }
    bool any() const { return m_bits != 0; }

    Flags& set(FlagEnum flag, bool on = true)
    {
        if (on)
            m_bits |= static_cast<unsigned int>(flag);
        else
            m_bits &= ~static_cast<unsigned int>(flag);
        return *this;
    }

    Flags& operator|=(Flags other) { m_bits |= other.m_bits; return *this; }
    Flags& operator&=(Flags other) { m_bits &= other.m_bits; return *this; }
    friend Flags operator|(Flags a, Flags b) { return a |= b; }
    friend Flags operator&(Flags a, Flags b) { return a &= b; }
    friend bool operator==(Flags a, Flags b) { return a.m_bits == b.m_bits; }
    friend bool operator!=(Flags a, Flags b) { return a.m_bits != b.m_bits; }

private:
    unsigned int m_bits;
};

} // namespace zvl
