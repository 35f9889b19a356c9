#pragma once

// The display traces of a frame, one per seed point of every group of the
// particle-trace manager, in group and seed order. A synchronisation keeps
// each display trace whose group, seed point and seed-points version still
// match (moving it where it now belongs) and makes new ones for the rest.
// The list does not own its traces; the frame deletes them.

#include "Foundation/KROTemplateArray.h"

class KRDisplayParticleTrace;
class KRFrame;
class KRParticleTraceManager;

class KRDisplayParticleTracePtrArray : public KROArray<KRDisplayParticleTrace*, KRDisplayParticleTrace*>
{
public:
    // The first slot from iStart on with that group id and seed point, or -1.
    int Find(int iGroupID, int iSeedPointIndex, int iStart) const;
    bool SyncWithParameterArray(const KRParticleTraceManager* pManager, KRFrame* pFrame);
    // Deletes the traces from the index on and cuts the list there.
    void DeleteFrom(int iIndex);
};
