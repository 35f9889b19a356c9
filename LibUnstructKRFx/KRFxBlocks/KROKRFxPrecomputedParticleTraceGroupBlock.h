#pragma once

// KRFxPrecomputedParticleTraceGroupBlock: one particle trace group computed
// before the archive was written. It holds identities only: the case and
// group, the followed vector result and the mapped scalar result, and per
// trace the IDs of the node and result values blocks with the trace's data.
// It has no data entries of its own.

#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupTrace.h"

class KRFxPrecomputedParticleTraceGroupBlock : public KRFxBlock
{
public:
    KRFxPrecomputedParticleTraceGroupBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxPrecomputedParticleTraceGroupBlock() override;
    KRFxPrecomputedParticleTraceGroupBlock(const KRFxPrecomputedParticleTraceGroupBlock&) = delete;
    KRFxPrecomputedParticleTraceGroupBlock& operator=(const KRFxPrecomputedParticleTraceGroupBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // Deletes the traces and clears the read flag, so the next ReadBlock
    // reads them again; the group's IDs stay.
    void FreeBlock() override;

    int GetCaseID() const { return m_iCaseID; }
    void SetCaseID(int iID) { m_iCaseID = iID; }
    int GetGroupID() const { return m_iGroupID; }
    void SetGroupID(int iID) { m_iGroupID = iID; }
    int GetVectorResultID() const { return m_iVectorResultID; }
    void SetVectorResultId(int iID) { m_iVectorResultID = iID; }
    int GetMapScalarResultID() const { return m_iMapScalarResultID; }
    void SetMapScalarResultId(int iID) { m_iMapScalarResultID = iID; }

    // Takes the trace over.
    [[nodiscard]] bool AddTrace(KRFxPrecomputedParticleTraceGroupTrace* pTrace);
    int GetNumTraces() const { return m_apTraces.GetSize(); }
    // An index outside the list is a misuse (asserted; null).
    KRFxPrecomputedParticleTraceGroupTrace* GetTrace(int iIndex);
    const KRFxPrecomputedParticleTraceGroupTrace* GetTrace(int iIndex) const;

private:
    int m_iCaseID;
    int m_iGroupID;
    int m_iVectorResultID;
    int m_iMapScalarResultID;
    KRFxPrecomputedParticleTraceGroupTracePtrArray m_apTraces;
};
