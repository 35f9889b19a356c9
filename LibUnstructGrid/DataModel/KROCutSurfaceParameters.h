#pragma once

// The request record of a cut along a surface the host supplies as polygons
// (a face set over its own nodes) with a transformation; the model's results
// are resampled onto it. Not reference counted itself: its owner holds it.
// It holds one counted reference on its face set and one on its nodes, and
// copies share them (each copy takes its own references).
//
// KRCutSurfaceResult hands a cut surface and the result objects to fill to
// the part's resampling; it owns nothing.

#include "DataModel/KROFeatureRequestFields.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROTemplateArray.h"

class KRDataPartScalarResult;
class KRDataPartVectorResult;
class KRIFS;
class KRNodes;

class KRCutSurfaceParameters : public KRFeatureRequestFields
{
public:
    KRCutSurfaceParameters();
    KRCutSurfaceParameters(const KRCutSurfaceParameters& other);
    // Takes the new references before it lets go of the old ones, so that
    // assigning a record to itself keeps its face set and nodes alive.
    KRCutSurfaceParameters& operator=(const KRCutSurfaceParameters& other);
    ~KRCutSurfaceParameters();

    // No reference is taken for the caller.
    KRIFS* GetIFS() const { return m_pIFS; }
    KRNodes* GetNodes() const { return m_pNodes; }
    // A different object (by identity) is referenced, the old one released,
    // and the version raised; the same object changes nothing.
    void SetIFS(KRIFS* pIFS);
    void SetNodes(KRNodes* pNodes);
    const KRMatrix4& GetTransformationMatrix() const { return m_transformation; }
    // A new version when any of the 16 entries differs exactly.
    void SetTransformationMatrix(const KRMatrix4& matrix);

    // Field by field, the version first; face set and nodes by identity, the
    // transformation exactly.
    [[nodiscard]] bool Compare(const KRCutSurfaceParameters& other) const;

private:
    KRIFS* m_pIFS;
    KRNodes* m_pNodes;
    KRMatrix4 m_transformation;
};

class KRCutSurfaceParametersPtrArray : public KROArray<KRCutSurfaceParameters*, KRCutSurfaceParameters*>
{
public:
    int Find(int iID) const;
};

struct KRCutSurfaceResult
{
    KRIFS* pIFS = nullptr;
    KRNodes* pNodes = nullptr;
    KRDataPartScalarResult* pFringes = nullptr;
    KRDataPartVectorResult* pVectors = nullptr;
};
