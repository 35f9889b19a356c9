#pragma once

// The request record of one cutting plane: where the plane lies, which results
// are mapped onto the cut and drawn as contour lines, whether a sample grid is
// laid over it, and which parts and elements take part.
//
// The record is versioned: every setter that really changes a value adds one
// to the version, and whoever caches a cut compares versions, not contents.
// So a setter compares first (exactly; a NaN always counts as a change) and
// leaves the version alone when the value is already there.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROMatrix4Array.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"
#include "Foundation/KROVector.h"
#include "DataModel/KROVersionedFields.h"

class KRCutPlaneParameters : public KRRefCountClass
{
public:
    KRCutPlaneParameters();
    // Copies every field, the version and the per-frame transformations
    // included; the copy starts unreferenced.
    KRCutPlaneParameters(const KRCutPlaneParameters& other);
    KRCutPlaneParameters& operator=(const KRCutPlaneParameters& other);
    ~KRCutPlaneParameters() override;

    int GetID() const { return m_iID; }
    // Asserts a non-negative id.
    void SetID(int iID);

    const KRString& GetDescription() const { return m_sDescription; }
    void SetDescription(const KRString& sDescription) { StoreAndStep(m_sDescription, sDescription); }

    const KRVector& GetPos() const { return m_pos; }
    void SetPos(const KRVector& pos) { StoreAndStep(m_pos, pos); }
    // Stored as given, not normalised.
    const KRVector& GetNormal() const { return m_normal; }
    void SetNormal(const KRVector& normal) { StoreAndStep(m_normal, normal); }

    KRResultID GetMapScalarID() const { return m_mapScalarID; }
    void SetMapScalarID(KRResultID id) { StoreAndStep(m_mapScalarID, id); }
    [[nodiscard]] bool GetUsePerNodeScalarResult() const { return m_bUsePerNodeScalarResult; }
    void SetUsePerNodeScalarResult(bool bPerNode) { StoreAndStep(m_bUsePerNodeScalarResult, bPerNode); }
    KRResultID GetContourLinesID() const { return m_contourLinesID; }
    void SetContourLinesID(KRResultID id) { StoreAndStep(m_contourLinesID, id); }
    [[nodiscard]] bool GetUsePerNodeVectorResult() const { return m_bUsePerNodeVectorResult; }
    void SetUsePerNodeVectorResult(bool bPerNode) { StoreAndStep(m_bUsePerNodeVectorResult, bPerNode); }
    KRResultID GetMapVectorID() const { return m_mapVectorID; }
    void SetMapVectorID(KRResultID id) { StoreAndStep(m_mapVectorID, id); }

    [[nodiscard]] bool GetComputeGrid() const { return m_bComputeGrid; }
    void SetComputeGrid(bool bComputeGrid) { StoreAndStep(m_bComputeGrid, bComputeGrid); }
    double GetGridSpacing() const { return m_fGridSpacing; }
    [[nodiscard]] bool GetRelativeGridSpacing() const { return m_bRelativeGridSpacing; }
    // Spacing and relative flag change together, as one version step; the
    // spacing must be above 0.
    void SetGridSpacing(double fSpacing, bool bRelative);
    double GetGridOffsetI() const { return m_fGridOffsetI; }
    void SetGridOffsetI(double fOffset) { StoreAndStep(m_fGridOffsetI, fOffset); }
    double GetGridOffsetJ() const { return m_fGridOffsetJ; }
    void SetGridOffsetJ(double fOffset) { StoreAndStep(m_fGridOffsetJ, fOffset); }
    // Radians.
    double GetGridRotation() const { return m_fGridRotation; }
    void SetGridRotation(double fRotation) { StoreAndStep(m_fGridRotation, fRotation); }

    [[nodiscard]] bool GetVisiblePartsOnly() const { return m_bVisiblePartsOnly; }
    void SetVisiblePartsOnly(bool bVisibleOnly) { StoreAndStep(m_bVisiblePartsOnly, bVisibleOnly); }
    [[nodiscard]] bool GetAlsoComputeForUndeformedModel() const { return m_bAlsoComputeForUndeformedModel; }
    void SetAlsoComputeForUndeformedModel(bool bAlso) { StoreAndStep(m_bAlsoComputeForUndeformedModel, bAlso); }

    // An element takes part when (its visibility byte & mask) == criterion.
    void GetElementVisibleMask(unsigned char* pubElementVisibleMask, unsigned char* pubElementVisibleCriterion) const;
    void SetElementVisibleMask(unsigned char ubMask, unsigned char ubCriterion);

    // Relative to the largest extent of the node box.
    double GetRemoveDuplicateNodeDistThreshold() const { return m_fRemoveDuplicateNodeDistThreshold; }
    void SetRemoveDuplicateNodeDistThreshold(double fThreshold)
    {
        StoreAndStep(m_fRemoveDuplicateNodeDistThreshold, fThreshold);
    }

    [[nodiscard]] bool GetUseMappedVectorAsDisplacements() const { return m_bUseMappedVectorAsDisplacements; }
    void SetUseMappedVectorAsDisplacements(bool bUse) { StoreAndStep(m_bUseMappedVectorAsDisplacements, bUse); }

    // Read from a file rather than computed; not a change of the request, so
    // the version stays.
    [[nodiscard]] bool GetPrecomputed() const { return m_bPrecomputed; }
    void SetPrecomputed(bool bPrecomputed);

    // Matrix k moves the plane of frame k; always a new version.
    const KRMatrix4Array& GetPerFrameTransformationMatrices() const { return m_aPerFrameTransformations; }
    void SetPerFrameTransformationMatrices(const KRMatrix4Array& aMatrices);

    int GetVersion() const { return m_iVersion; }
    void SetVersion(int iVersion) { m_iVersion = iVersion; }
    void IncreaseVersion() { ++m_iVersion; }

    // Field by field, the version first; the plane by plane equality (a point
    // anywhere on the same plane, a flipped normal), spacing, offsets,
    // rotation and duplicate distance relatively at 1e-12.
    [[nodiscard]] bool Compare(const KRCutPlaneParameters& other) const;

private:
    // Stores a changed value and steps the version (KROVersionedFields.h).
    template <typename T>
    void StoreAndStep(T& field, const T& value)
    {
        if (KRStoreIfChanged(field, value))
            IncreaseVersion();
    }

    int m_iID;
    KRString m_sDescription;
    KRVector m_pos;
    KRVector m_normal;
    KRResultID m_mapScalarID;
    bool m_bUsePerNodeScalarResult;
    KRResultID m_contourLinesID;
    bool m_bUsePerNodeVectorResult;
    KRResultID m_mapVectorID;
    bool m_bComputeGrid;
    double m_fGridSpacing;
    bool m_bRelativeGridSpacing;
    double m_fGridOffsetI;
    double m_fGridOffsetJ;
    double m_fGridRotation;
    bool m_bVisiblePartsOnly;
    bool m_bAlsoComputeForUndeformedModel;
    unsigned char m_ubElementVisibleMask;
    unsigned char m_ubElementVisibleCriterion;
    double m_fRemoveDuplicateNodeDistThreshold;
    bool m_bUseMappedVectorAsDisplacements;
    bool m_bPrecomputed;
    KRMatrix4Array m_aPerFrameTransformations;
    int m_iVersion;
};

// Cutting-plane records passed between a frame set and its features. The
// array neither references nor deletes the records.
class KRCutPlaneParametersPtrArray : public KROArray<KRCutPlaneParameters*, KRCutPlaneParameters*>
{
public:
    // Index of the first record with the id; -1 when none.
    int Find(int iID) const;
};
