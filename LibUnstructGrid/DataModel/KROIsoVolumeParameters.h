#pragma once

// The request record of an isovolume: where one scalar result lies between a
// lower and an upper bound (not ordered by the record). Versioned like every
// feature request (KROFeatureRequestFields.h).

#include "Foundation/KROBaseAPI.h"
#include "DataModel/KROFeatureRequestFields.h"
#include "Foundation/KROTemplateArray.h"

class KRIsoVolumeParameters : public KRRefCountClass, public KRIsoRequestFields
{
public:
    KRIsoVolumeParameters();
    KRIsoVolumeParameters(const KRIsoVolumeParameters& other);
    KRIsoVolumeParameters& operator=(const KRIsoVolumeParameters& other);
    ~KRIsoVolumeParameters() override;

    double GetMinIsoScalarValue() const { return m_fMin; }
    void SetMinIsoScalarValue(double fValue) { StoreAndStep(m_fMin, fValue); }
    double GetMaxIsoScalarValue() const { return m_fMax; }
    void SetMaxIsoScalarValue(double fValue) { StoreAndStep(m_fMax, fValue); }

    // Field by field, the version first; the bounds relatively at 1e-12.
    [[nodiscard]] bool Compare(const KRIsoVolumeParameters& other) const;

private:
    double m_fMin;
    double m_fMax;
};

// Does not own the records.
class KRIsoVolumeParametersPtrArray : public KROArray<KRIsoVolumeParameters*, KRIsoVolumeParameters*>
{
public:
    int Find(int iID) const;
};
