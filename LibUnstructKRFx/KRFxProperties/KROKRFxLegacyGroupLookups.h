#pragma once

// KRFxLegacyGroupLookups: the questions the legacy property converter asks
// about the child groups of a legacy tree beyond the group it converts: which
// results the database holds, the part-attribute groups of a cutting plane,
// isosurface or isovolume, the attribute group of a particle trace, whether
// any group asks for node-averaged scalars, the number of particle steps.
//
// Every answer is the one a walk over the groups in index order gives (the
// first matching group, or all matching groups in order). INDEXED builds the
// answers in one pass when constructed: part-attribute groups of features
// sorted by (part type, id) with one answer per key, trace attribute groups
// sorted by trace id, result ids sorted, node averaging and the particle
// steps answered once; so a tree of n groups costs O(n log n) however many
// features ask. WALK answers each question by walking the groups again, the
// quadratic way of the format's first converter; it is kept as the reference
// the indexed answers are checked and timed against.
//
// Borrows the tree and the meta data for its lifetime; they must not change.

#include "Foundation/KROIntArray.h"

#include "zvlColor3.h"

#include <utility>
#include <vector>

class KRDatabaseMetaData;
class KRLegacyPropertyGroupAPI;
class KRPropertyValue;

namespace zvl {
class String;
}

class KRFxLegacyGroupLookups
{
public:
    enum Mode
    {
        INDEXED,
        WALK
    };

    // Part types of a part-attributes group (context entry 1).
    static constexpr int PART_TYPE_NORMAL = 0;
    static constexpr int PART_TYPE_ISOSURFACE = 1;
    static constexpr int PART_TYPE_CUTTING_PLANE = 2;
    static constexpr int PART_TYPE_ISOVOLUME = 4;

    KRFxLegacyGroupLookups(const KRLegacyPropertyGroupAPI& rootGroup, const KRDatabaseMetaData& metaData, Mode mode);

    int GetNumGroups() const { return m_iNumGroups; }
    // The child group at an index (null for an empty slot).
    const KRLegacyPropertyGroupAPI* GetGroup(int iIndex) const;

    // The first frame-generator group, or null.
    const KRLegacyPropertyGroupAPI* frameGeneratorGroup() const { return m_pFrameGenerator; }
    [[nodiscard]] bool isScalarResult(int iResultID) const;
    [[nodiscard]] bool isVectorResult(int iResultID) const;
    // Some part-attributes group asks for node-average fringes, or some
    // cutting plane for per-node scalars.
    [[nodiscard]] bool isNodeAverageEnabled() const;
    // The particle steps of the first animation-frame group that states
    // them; 100 when none does.
    int numParticleSteps() const { return m_iNumParticleSteps; }
    // The first particle-trace attribute group of the trace, or null.
    const KRLegacyPropertyGroupAPI* traceAttributes(int iTraceID) const;

    // The surface visibility, colour and draw-style text of a cutting plane
    // from its part-attribute groups (each matching group overrides).
    void cuttingPlaneSettings(int iCuttingPlaneID, bool* pbVisible, zvl::Color3f* pColor,
                              zvl::String* psDrawStyle) const;
    [[nodiscard]] bool isIsosurfaceGeometryVisible(int iIsosurfaceID) const;
    // The colour of the first matching group that holds one (grey without);
    // the fringe flag, when asked for, gets the last flag met up to there.
    zvl::Color3f isosurfaceColor(int iIsosurfaceID, bool* pbFringes) const;
    [[nodiscard]] bool isIsovolumeGeometryVisible(int iIsovolumeID) const;
    zvl::Color3f isovolumeColor(int iIsovolumeID, bool* pbFringes) const;

    // Whether one part-attributes group of an isosurface or isovolume decides
    // its visibility, and what: a draw style of 7 hides it, else a visible
    // flag says; a group holding neither leaves it to the next one.
    [[nodiscard]] static bool DecidesGeometryVisibility(const KRLegacyPropertyGroupAPI& group, bool* pbVisible);

    // One value of a group read with its type's getter; false, output
    // untouched, when the group holds no value of the id.
    static bool ReadBool(const KRLegacyPropertyGroupAPI& group, int iPropertyID, bool* pbValue);
    static bool ReadInt(const KRLegacyPropertyGroupAPI& group, int iPropertyID, int* piValue);
    static bool ReadFloat(const KRLegacyPropertyGroupAPI& group, int iPropertyID, float* pfValue);
    static bool ReadColor(const KRLegacyPropertyGroupAPI& group, int iPropertyID, zvl::Color3f* pColor);
    // The same for a value found already (null: none).
    static bool ReadBool(const KRPropertyValue* pValue, bool* pbValue);
    static bool ReadInt(const KRPropertyValue* pValue, int* piValue);
    static bool ReadFloat(const KRPropertyValue* pValue, float* pfValue);
    static bool ReadColor(const KRPropertyValue* pValue, zvl::Color3f* pColor);

    // What the part-attribute groups of one feature say, gathered in group
    // order. Public for the helpers in the source.
    struct FeaturePartAnswer
    {
        long long llKey;
        // Cutting planes.
        bool bSurfaceVisible;
        zvl::Color3f surfaceColor;
        int iDrawStyle;   // index into the draw-style texts
        // Isosurfaces and isovolumes.
        bool bGeometryVisible;
        zvl::Color3f color;
        int iFringes;     // -1 no flag met, else the flag
    };

private:
    [[nodiscard]] bool isGeometryVisible(int iPartType, int iID) const;
    zvl::Color3f featureColor(int iPartType, int iID, bool* pbFringes) const;
    FeaturePartAnswer featureAnswer(int iPartType, int iID) const;
    [[nodiscard]] bool walkNodeAverage() const;

    const KRLegacyPropertyGroupAPI& m_rootGroup;
    Mode m_mode;
    int m_iNumGroups;
    const KRLegacyPropertyGroupAPI* m_pFrameGenerator;
    int m_iNumParticleSteps;
    KRIntArray m_aiScalarIDs;
    KRIntArray m_aiVectorIDs;
    // INDEXED only.
    std::vector<int> m_aiSortedScalarIDs;
    std::vector<int> m_aiSortedVectorIDs;
    bool m_bNodeAverage;
    std::vector<FeaturePartAnswer> m_aFeatureAnswers;            // sorted by key
    std::vector<std::pair<int, int>> m_aTraceAttributes;         // (trace id, group index), sorted
};
