#pragma once

// KRPartitionerNodeCodes: the point-set test of a plane partitioner over many
// node lists that share one coordinate array (the elements of a part).
//
// Every node is classified once against every plane into a code of two bits
// per plane; a node list is then classified by OR-ing its nodes' codes, and
// the answer is looked up. The answers are exactly those of
// KRPartitionerPlanes::Evaluate(coords, indices, count).

#include <cstddef>
#include <cstdint>
#include <vector>

class KRPartitionerPlanes;
class KRVectorArray;

class KRPartitionerNodeCodes
{
public:
    // Planes that the two-bit codes of one 32-bit word hold.
    static constexpr int MAX_PLANES = 16;

    enum Answer
    {
        REJECTED = 0,
        ACCEPTED = 1,
        // An empty list or an index outside the coordinates: ask the
        // partitioner itself, which reports it.
        UNDECIDED = -1,
    };

    KRPartitionerNodeCodes() = default;
    KRPartitionerNodeCodes(const KRPartitionerNodeCodes&) = delete;
    KRPartitionerNodeCodes& operator=(const KRPartitionerNodeCodes&) = delete;

    // Classifies the coordinates against the partitioner's planes. False,
    // and nothing usable, when the partitioner has more planes than a code
    // holds.
    [[nodiscard]] bool Setup(const KRPartitionerPlanes& partitioner, const KRVectorArray& aCoords);

    // The point-set test over the listed nodes.
    Answer Evaluate(const int* piIndices, int iNumIndices) const
    {
        if (iNumIndices < 1 || !piIndices)
            return UNDECIDED;
        const uint32_t* puiCodes = m_auiCodes.data();
        const unsigned int uiNumCodes = static_cast<unsigned int>(m_auiCodes.size());
        uint32_t uiSeen = 0;
        for (int i = 0; i < iNumIndices; ++i)
        {
            const unsigned int uiNode = static_cast<unsigned int>(piIndices[i]);
            if (uiNode >= uiNumCodes)
                return UNDECIDED;
            uiSeen |= puiCodes[uiNode];
        }
        return Answer(SetAccepted(uiSeen));
    }

    // Whether every listed node passes the point test on its own (a single
    // point's set class is its point class). Then every segment between two
    // of them passes the segment test at once, so the polygon and element
    // tests accept as soon as the list has an edge. Indices as Evaluate
    // answered for.
    [[nodiscard]] bool EveryPointAccepted(const int* piIndices, int iNumIndices) const
    {
        for (int i = 0; i < iNumIndices; ++i)
            if (!SetAccepted(m_auiCodes[static_cast<size_t>(piIndices[i])]))
                return false;
        return true;
    }

private:
    // Whether a node list whose OR-ed code is uiSeen passes.
    [[nodiscard]] bool SetAccepted(uint32_t uiSeen) const
    {
        if (!m_aubAcceptByCode.empty())
            return m_aubAcceptByCode[uiSeen] != 0;
        unsigned int uiMatches = 0;
        for (int p = 0; p < m_iNumPlanes; ++p)
            uiMatches |= static_cast<unsigned int>(m_aubPlaneMatch[p][(uiSeen >> (2 * p)) & 3u]) << p;
        return m_aubAcceptByMatches[uiMatches] != 0;
    }

    int m_iNumPlanes = 0;
    // Per node: two bits per plane, 01 positive side, 10 negative side, 11
    // on the plane. OR-ed over a set, 11 means on (a point on the plane, or
    // points on both sides), as the set classification has it.
    std::vector<uint32_t> m_auiCodes;
    // Per plane and two-bit set class: whether the plane's mask accepts it.
    unsigned char m_aubPlaneMatch[MAX_PLANES][4] = {};
    // Per pattern of matching planes: whether the plane walk accepts.
    std::vector<unsigned char> m_aubAcceptByMatches;
    // For up to eight planes, the answer per OR-ed code directly.
    std::vector<unsigned char> m_aubAcceptByCode;
};
