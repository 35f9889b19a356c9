#include "Features/KROFeatureManagerBase.h"

#include "Foundation/KROBaseAPI.h"
#include "DataModel/KROCutSurfaceParameters.h"

// The counted records of every manager; cut-surface parameter records are
// owned instead (KROFeatureManagerBase.h).
void KRFeatureRecordTake(KRRefCountClass* pRecord)
{
    KRRefCountClass::SafeAddRef(pRecord);
}

void KRFeatureRecordDrop(KRRefCountClass* pRecord)
{
    KRRefCountClass::SafeRelease(pRecord);
}

void KRFeatureRecordDrop(KRCutSurfaceParameters* pRecord)
{
    delete pRecord;
}
