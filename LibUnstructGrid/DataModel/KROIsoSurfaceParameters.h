#pragma once

// The request record of an isosurface: the surface where one scalar result
// takes the iso value, with the results mapped onto it. Versioned like every
// feature request (KROFeatureRequestFields.h).

#include "Foundation/KROBaseAPI.h"
#include "DataModel/KROFeatureRequestFields.h"
#include "Foundation/KROTemplateArray.h"

class KRIsoSurfaceParameters : public KRRefCountClass, public KRIsoRequestFields
{
public:
    KRIsoSurfaceParameters();
    // Copies every field, the version included; the copy starts unreferenced.
    KRIsoSurfaceParameters(const KRIsoSurfaceParameters& other);
    KRIsoSurfaceParameters& operator=(const KRIsoSurfaceParameters& other);
    ~KRIsoSurfaceParameters() override;

    double GetIsoScalarValue() const { return m_fIsoValue; }
    void SetIsoScalarValue(double fValue) { StoreAndStep(m_fIsoValue, fValue); }
    KRResultID GetContourLinesID() const { return m_contourLinesID; }
    void SetContourLinesID(KRResultID id) { StoreAndStep(m_contourLinesID, id); }

    // Field by field, the version first; the iso value relatively at 1e-12.
    [[nodiscard]] bool Compare(const KRIsoSurfaceParameters& other) const;

private:
    double m_fIsoValue;
    KRResultID m_contourLinesID;
};

// Does not own the records.
class KRIsoSurfaceParametersPtrArray : public KROArray<KRIsoSurfaceParameters*, KRIsoSurfaceParameters*>
{
public:
    // Index of the first record with the id, -1 when none.
    int Find(int iID) const;
};
