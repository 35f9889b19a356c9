#pragma once

// KRIsoSurfaceManager: the isosurfaces of a frame set (the common part in
// KROFeatureManagerBase.h), with the iso value and the iso scalar.

#include "Features/KROFeatureManagerBase.h"
#include "Features/KROIsoSurfaceAttributes.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Features/KROStoredFeatureManager.h"
#include "Database/KROStoredFeatureRegistry.h"

using KRIsoSurfaceManagerBase =
    KRFeatureManagerBase<KRIsoSurfaceParameters, KRIsoSurfaceParametersPtrArray,
                         KRIsoSurfaceAttributes, KRIsoSurfaceAttributesPtrArray>;

// Readers register the isosurfaces that a file stores here (KRStoredIsoSurfaceRegistry).
class KRIsoSurfaceManager final : public KRStoredFeatureManager<KRIsoSurfaceManagerBase, KRStoredIsoSurfaceRegistry>
{
public:
    KRIsoSurfaceManager();
    ~KRIsoSurfaceManager() override;

    using KRStoredFeatureManager::Add;
    // Shares the caller's records (see KRCutPlaneManager::Add).
    int Add(KRIsoSurfaceParameters* pParameters, KRIsoSurfaceAttributes* pAttributes)
    {
        return AddRecords(pParameters, pAttributes);
    }
    int GetNumSurfaces() const { return GetCount(); }

    void SetIsoScalarValue(int iIndex, double fValue);
    double GetIsoScalarValue(int iIndex) const;
    // A range operation.
    void SetIsoScalarID(int iIndex, KRResultID id);
    KRResultID GetIsoScalarID(int iIndex) const;
    // The lowest index whose iso scalar is the id, -1 when none.
    int FindComputeID(KRResultID id) const;

    // The iso scalar (only with bIncludeIsoScalar), mapped scalar and
    // contour-lines result of each feature, each once; the count.
    int GetAllReferencedScalarIDs(KRResultIDArray* paIDs, bool bIncludeIsoScalar) const;
};
