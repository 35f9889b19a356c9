#pragma once

// KRFResultStepBlock: the base of the step result blocks, which tie value
// blocks to steps: a result's name and id and, for every step of the
// analysis, the ids of the blocks holding that step's values (*RESULTS
// blocks for scalar, vector and displacement results, *TRANSFORMATIONRESULT
// blocks for transformation results). The kinds differ only in their options,
// their binary header record and a few rules, which the derived blocks give
// through the hooks below.
//
// The first pass creates the step records (ASCII: their numbers; binary:
// placeholders numbered 1..N, checked against the data section first);
// ReadBlock fills names, times, state ids and the id lists, FreeBlock drops
// the lists again. Steps are found by global step index over the step
// numbers cached by the step base, so a lookup is a binary search.
//
// ASCII text opens a step with "%STEP n" (see KRFStepListBlock); the second
// pass fails at a "%STEP" section that has no record, so ids never land
// under another step or outside the list.

#include "KRF/KROKRFStepListBlock.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

// One step of a step result block: the step and the ids of its value blocks.
struct KRFResultStepInfo : KRFStepInfo
{
    KRIntArray aiResultBlockIDs;
};

// Does not own the records.
class KRFResultStepInfoPtrArray : public KROArray<KRFResultStepInfo*, KRFResultStepInfo*>
{
};

class KRFResultStepBlock : public KRFStepListBlock<KRFResultStepInfo>
{
public:
    ~KRFResultStepBlock() override;

    // The base text, name, ids and step count, and the first three steps of
    // a read block.
    KRString GetBlockInfo() override;
    // Once read, every listed id names a block of the listed kind.
    [[nodiscard]] bool VerifyBlock() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // GetNumSteps().
    int GetSize() override;
    // Empties every step's id list; the steps stay.
    void FreeBlock() override;

    // Inserts a record by step number and takes it over; a repeated number
    // logs "Step already defined" and is refused (not taken over) unless
    // the kind keeps repeated steps.
    [[nodiscard]] bool AddStep(KRFResultStepInfo* pStep);

    // The list position of the step in force at a global step index (step
    // number index + 1), -1 when none; see KRGetStepIndex.
    int GetResultIndex(int iStepIndex) const;
    // The number of ids of that step, -1 when no step applies.
    int GetNumResultBlocks(int iStepIndex) const;
    // The i-th id of that step, -1 when no step applies or i is too large.
    int GetResultBlockID(int iStepIndex, int i) const;

    // The result id, or the block id when none is set.
    int GetResultID() const { return m_iResultID >= 0 ? m_iResultID : m_iBlockID; }
    void SetResultID(int iResultID) { m_iResultID = iResultID; }
    // The name, or the description when the name is empty.
    KRString GetName() const;
    void SetName(const KRString& sName) { m_sName = sName; }

protected:
    // listedType: the kind of block the steps list.
    KRFResultStepBlock(KRFParser* pParser, int iBlockID, KRFBlockType blockType, KRFBlockType listedType);

    // An ASCII option of the kind; false when it is none ("Illegal
    // directive found."). The name, description, step and result id
    // options are the base's.
    [[nodiscard]] virtual bool ParseKindOption(const KRString& sWord, KRString& sOption) = 0;
    // Reads the binary header record into the members; the step count and
    // data size into the arguments.
    [[nodiscard]] virtual bool ReadHeaderRecord(int* piNumSteps, int* piDataSize) = 0;
    // ASCII lines between the keyword line and the steps.
    [[nodiscard]] virtual bool WriteASCIIOptions() = 0;
    // Finishes the binary data section and writes the kind's header record
    // and the section (WriteRecordAndDataSection).
    [[nodiscard]] virtual bool WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten) = 0;
    // Bytes of the kind's header record.
    virtual int HeaderRecordSize() const = 0;

    // For the kinds with result sections: whether a listed *RESULTS block of
    // the step index (every index with -1) has the mapping type.
    [[nodiscard]] bool IsMappingInSteps(int iMapping, int iStepIndex) const;
    // The dump of the first steps after the kind's own lines.
    KRString StepsInfo(const wchar_t* pszStepFormat) const;

    // The scalar and vector kinds: their description and section options,
    // name line with the section, header record and dump. The header record
    // gives state ids for 1 only, or (bAnyStateIDsFlag) for any value but 0.
    [[nodiscard]] bool ParseDescriptionOrSection(const KRString& sWord, KRString& sOption);
    [[nodiscard]] bool WriteNameWithSection();
    [[nodiscard]] bool ReadScalarHeader(int* piNumSteps, int* piDataSize, bool bAnyStateIDsFlag);
    [[nodiscard]] bool WriteScalarHeader(int iNumSteps, bool bSectionWritten);
    KRString ScalarInfo();

    KRString m_sName;
    KRString m_sDescription;
    int m_iDescriptionID;
    int m_iResultID;
    int m_iSectionID;
    // Binary step records carry a state id.
    bool m_bStepStateIDs;
    // Vector and displacement blocks keep steps with repeated numbers.
    bool m_bKeepRepeatedSteps;

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    [[nodiscard]] bool WriteASCII();
    [[nodiscard]] bool WriteBinary();

    KRFBlockType m_listedType;
};
