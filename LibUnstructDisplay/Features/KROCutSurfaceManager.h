#pragma once

// KRCutSurfaceManager: the cut surfaces of a frame set (the common part in
// KROFeatureManagerBase.h). Its parameter records are plain objects that the
// manager owns; every new cut surface starts as a copy of the manager's
// default records ("Cut surface", default attributes).

#include "Features/KROCutSurfaceAttributes.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "Features/KROFeatureManagerBase.h"

class KRCutSurfaceManager : public KRFeatureManagerBase<KRCutSurfaceParameters, KRCutSurfaceParametersPtrArray,
                                                         KRCutSurfaceAttributes, KRCutSurfaceAttributesPtrArray>
{
public:
    KRCutSurfaceManager();
    ~KRCutSurfaceManager() override;

    int GetNumSurfaces() const { return GetCount(); }
    // Mapped scalars, each once, in order of first appearance; the count.
    int GetAllReferencedScalarIDs(KRResultIDArray* paIDs) const;

protected:
    void InitNewRecords(KRCutSurfaceParameters* pParameters, KRCutSurfaceAttributes* pAttributes) override;

private:
    KRCutSurfaceParameters m_defaultParameters;
    KRCutSurfaceAttributes m_defaultAttributes;
};
