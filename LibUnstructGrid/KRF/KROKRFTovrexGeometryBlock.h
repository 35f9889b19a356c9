#pragma once

// KRFTovrexGeometryBlock: the "*TOVREXGEOMETRY" block, which tells step by
// step which face set blocks and element blocks form the parts of the
// model's geometry. A geometry step stays in force for the following states
// up to the next geometry step. The parts of a step are numbered from 0, its
// face sets first, then its element blocks.
//
// The first pass builds the list of steps (ASCII: their numbers and state
// ids; binary: placeholders numbered 1, 2, 3, ...); ReadBlock fills names,
// times, geometry ids and the id lists, FreeBlock drops the lists again. The
// lookups by state index run once per part in the reader, so the step in
// force is found over the step numbers cached by the step base.

#include "KRF/KROKRFStepListBlock.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

class KRRGBColor;

struct KRFTovrexGeometryStep : KRFStepInfo
{
    // -1 when the file gives none.
    int iGeometryID = -1;
    KRIntArray aiFaceSetIDs;
    KRIntArray aiElementBlockIDs;
    // Set by the read: a block with a part id that the step lists more than
    // once (its smallest such id, -1 when none; a face set when
    // bRepeatsFaceSet). Its listings would make parts of one part id, so the
    // step's geometry can never be made.
    int iRepeatedBlockID = -1;
    bool bRepeatsFaceSet = false;

    // The geometry id, or the step number when there is none.
    int GetGeometryID() const { return iGeometryID >= 0 ? iGeometryID : iStepNumber; }
};

// What a step that lists a block with a part id more than once is told
// with: "Geometry step 3 lists element block 2, which has a part id, more
// than once: ...".
KRString KRFRepeatedPartMessage(const KRFTovrexGeometryStep& step);

// Does not own the steps.
class KRFTovrexGeometryStepPtrArray : public KROArray<KRFTovrexGeometryStep*, KRFTovrexGeometryStep*>
{
};

class KRFTovrexGeometryBlock : public KRFStepListBlock<KRFTovrexGeometryStep>
{
public:
    KRFTovrexGeometryBlock(KRFParser* pParser, int iBlockID);
    ~KRFTovrexGeometryBlock() override;

    KRString GetBlockInfo() override;
    // Checks that the blocks the geometry refers to exist.
    [[nodiscard]] bool VerifyBlock() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The number of block ids the steps list; 0 when not parsed.
    int GetSize() override;
    // Drops the id lists; the steps and their numbers, names, times, state
    // and geometry ids stay.
    void FreeBlock() override;

    // Adds a step in step order and takes it over; false (not taken over)
    // when a step with its number exists.
    [[nodiscard]] bool AddStep(KRFTovrexGeometryStep* pStep);

    // The index of the geometry step in force for a state index (state index
    // i stands for step number i + 1), or -1.
    int GetGeometryIndex(int iStateIndex) const;
    // Appends the geometry id of every step in step order; returns how many.
    int GetGeometryIDs(KRIntArray* piGeometryIDs);
    // The geometry id of the first step listing the element block, or -1.
    int GetElementBlockGeometryID(int iElementBlockID) const;
    // Face set and element block counts of a step (0 outside the list); the
    // block must be read.
    int GetNumIndexedFaceSets(int iStepIndex) const;
    int GetNumElmentBlocks(int iStepIndex) const;
    // The greatest number of parts of a step; the index of the first step
    // with that many, when one has parts, into *piStepIndex.
    int GetMaxNumberOfParts(int* piStepIndex) const;

    // Parts by state index: the block ids of the part, -1 when the part is
    // of the other kind or does not exist.
    int GetIndexedFaceSetID(int iStateIndex, int iPartIndex) const;
    int GetElementBlockID(int iStateIndex, int iPartIndex) const;
    // The node block of the part's block, 0 when there is none.
    int GetNodeBlockID(int iStateIndex, int iPartIndex);
    void FreePart(int iStateIndex, int iPartIndex);

    // Parts by step index; a negative step index stands for the step with
    // the most parts. Empty, -1 and false when the part's block is missing.
    KRString GetPartName(int iPartIndex, int iStepIndex);
    int GetPartID(int iPartIndex, int iStepIndex);
    [[nodiscard]] bool GetPartColor(KRRGBColor* pColor, int iPartIndex, int iStepIndex);

    // The name, or the description when the name is blank.
    KRString GetName() const;
    void SetName(const KRString& sName) { m_sName = sName; }
    int GetDescriptionBlockID() const { return m_iDescriptionBlockID; }

protected:
    // Logs "Step %1 in geometry block (ID %2) already defined".
    void ReportRepeatedStep(const KRFTovrexGeometryStep& step) const override;

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    void CheckGeometryIDs();
    // Notes in each step the block with a part id it lists more than once.
    void FindRepeatedParts();
    [[nodiscard]] bool WriteASCII();
    [[nodiscard]] bool WriteBinary();
    // The block of the part (face set or element block), null when missing.
    KRFBlock* GetPartBlock(int iPartIndex, int iStepIndex);

    KRString m_sName;
    KRString m_sDescription;
    int m_iDescriptionBlockID;
    bool m_bWithStateIDs;
    bool m_bWithGeometryIDs;
};
