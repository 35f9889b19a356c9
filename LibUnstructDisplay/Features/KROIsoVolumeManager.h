#pragma once

// KRIsoVolumeManager: the isovolumes of a frame set (the common part in
// KROFeatureManagerBase.h), with the two bounds and the iso scalar.

#include "Features/KROFeatureManagerBase.h"
#include "Features/KROIsoVolumeAttributes.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "Features/KROStoredFeatureManager.h"
#include "Database/KROStoredFeatureRegistry.h"

using KRIsoVolumeManagerBase =
    KRFeatureManagerBase<KRIsoVolumeParameters, KRIsoVolumeParametersPtrArray,
                         KRIsoVolumeAttributes, KRIsoVolumeAttributesPtrArray>;

// Readers register the isovolumes that a file stores here (KRStoredIsoVolumeRegistry).
class KRIsoVolumeManager final : public KRStoredFeatureManager<KRIsoVolumeManagerBase, KRStoredIsoVolumeRegistry>
{
public:
    KRIsoVolumeManager();
    ~KRIsoVolumeManager() override;

    using KRStoredFeatureManager::Add;
    // Shares the caller's records (see KRCutPlaneManager::Add).
    int Add(KRIsoVolumeParameters* pParameters, KRIsoVolumeAttributes* pAttributes)
    {
        return AddRecords(pParameters, pAttributes);
    }
    int GetNumVolumes() const { return GetCount(); }

    void SetMinIsoScalarValue(int iIndex, double fValue);
    double GetMinIsoScalarValue(int iIndex) const;
    void SetMaxIsoScalarValue(int iIndex, double fValue);
    double GetMaxIsoScalarValue(int iIndex) const;
    // A range operation.
    void SetIsoScalarID(int iIndex, KRResultID id);
    KRResultID GetIsoScalarID(int iIndex) const;
    int FindComputeID(KRResultID id) const;

    // The iso scalar (only with bIncludeIsoScalar) and the mapped scalar of
    // each feature, each once; the count.
    int GetAllReferencedScalarIDs(KRResultIDArray* paIDs, bool bIncludeIsoScalar) const;
};
