#pragma once

// KRDataKRFInterface: the data interface of the native (KRF) format. It owns
// the parser of the opened file, which scans the file once into its block
// database and reads single blocks on demand.
//
// This class so far opens and recognises files: construction with its
// parser, the Brisk mode, Open and Close with their error codes and texts,
// the description of the opened file, its directory (GetMetaData with one
// info getter per kind), transformations and element sets. The legacy
// properties of the file's properties blocks, textures and the geometry's
// bounding box are read by the presentation readers, which are still to
// come; until then these members answer failure (false, or null for a
// texture).

#include "KRODataInterface.h"

#include "KROError.h"
#include "KROIntArray.h"
#include "KROString.h"

#include "zvlRef.h"

#include "KROKRFTovrexStateInfoBlock.h"

#include <unordered_map>
#include <vector>

class KRBox;
class KRDataFEMGeometryInfoINPArray;
class KRDataResultInfoINPArray;
class KRDataResultSectionInfoINPArray;
class KRDataSetInfoINPArray;
class KRDataStateInfoINPArray;
class KRDataTransformationInfoINPArray;
class KRFBlock;
class KRFParser;
class KRFTovrexGeometryBlock;
class KRFTovrexTransformationBlock;
class KRFTransformationBlock;
class KRImageCollection;
class KRLegacyPropertyGroupAPI;
class KRRGBImage;

namespace zvl {
class CodeLocation;
class Logger;
class String;
} // namespace zvl

class KRDataKRFInterface : public KRDataInterface
{
public:
    KRDataKRFInterface();
    ~KRDataKRFInterface() override;

    // "KRF", "KRF File", "*.krf".
    KRDataInterfaceInfo GetInfo() const override;
    // Whether the first file of the list is a native file.
    bool IsDatabase(const KRStringArray& asFileNames) const override;
    // A new native interface with this one's settings and Brisk mode.
    KRDataInterface* CreateInterface() const override;
    // Opens exactly one file: it must exist (error code 4), be readable (5),
    // be a native file (8), of the Brisk variant in Brisk mode (8), and parse
    // (7).
    bool Open(const KRStringArray& asFileNames, KRProgress* pProgress, KRError* pError) override;
    // Forgets the file; the Brisk mode and the settings stay. True.
    bool Close() override;
    bool GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError) override;

    // The legacy settings tree of the file's properties blocks, with the
    // textures they refer to.
    virtual bool GetLegacyProperties(KRLegacyPropertyGroupAPI* pViewCaseGroup, KRImageCollection* pImages);
    // One displacement result info per displacement result of the file.
    virtual bool GetDisplacementInfo(KRDataResultInfoINPArray* paDisplacementInfos);
    // The image of the texture of that name, owned by the caller; null when
    // there is none.
    KRRGBImage* LoadTexture(KRString sTextureName);
    // The bounding box of the node blocks a geometry uses (-1: the first
    // state's).
    bool GetGeometryBoundingBox(int iGeometryID, KRBox* pBox);

    // In Brisk mode only files of the Brisk variant open.
    bool GetBriskMode() const { return m_bBriskMode; }
    void SetBriskMode(bool bBriskMode) { m_bBriskMode = bBriskMode; }
    bool IsCompressed() const;
    // What the opened file is: "KRF ASCII file", "KRF Binary file" or "KRF
    // Brisk file (binary)", binary ones with " [Compressed]" when their data
    // sections are compressed.
    KRString GetFileDescription() const;

    // The step table: one record per state. Step numbers above this limit
    // are refused (read error), so that a hostile number cannot size the
    // table; no real simulation writes a million states into one file.
    static constexpr int kMaxStepNumber = 1000000;

    // Fills the geometry step lists and the step table from the geometry
    // block (id 1), the state-info blocks or else the step blocks.
    bool ComputeStepInfo(KRError* pError);
    // Fills the step table from the state-info blocks; false when there is
    // none or one fails to read.
    bool ReadStateInfoBlocks();
    // The first record with the state id, null when none.
    KRFTovrexStateInfo* GetStateInfoByID(int iStateID);
    const KRFTovrexStateInfo* GetStateInfoByID(int iStateID) const;
    // That record's step number - 1, -1 when none.
    int GetStepIndex(int iStateID) const;
    // The geometry id in force at a step index, -1 when none.
    int GetGeometryID(int iStepIndex) const;
    // The records with a step number above 0.
    int GetNumSteps() const;
    const std::vector<KRFTovrexStateInfo>& GetStateInfos() const { return m_aStateInfos; }

    // Directory of the opened file: one getter per kind, each called by
    // GetMetaData through the virtual table, so a derived interface can
    // replace any of them. Results that the file does not number get ids
    // from 10000000 up.
    static constexpr int kFirstUnusedResultID = 10000000;
    // Every state of a native file has one model, with this id.
    static constexpr int KRF_FEM_MODEL_ID = 0;
    // The file holds the geometry block (id 1).
    bool HasGeometry() const;
    // "Filename   : <name> Compressed : Yes|No Binary     : Yes|No".
    KRString GetKRFInfo() const;
    // Close and Open of the current file (no progress, no error holder);
    // false when there is none.
    bool Reload();
    virtual bool GetGeometryInfo(KRDataFEMGeometryInfoINPArray* paGeometryInfos, KRError* pError);
    virtual bool GetScalarResultInfo(KRDataResultInfoINPArray* paScalarInfos, KRError* pError);
    virtual bool GetVectorResultInfo(KRDatabaseMetaData* pMetaData, KRError* pError);
    virtual bool GetVisibilityResultInfo(KRDataResultInfoINPArray* paVisibilityInfos);
    virtual bool GetElementResultInfo(KRDataResultInfoINPArray* paElementResultInfos, KRError* pError);
    virtual bool GetTransformationInfo(KRDataTransformationInfoINPArray* paTransformationInfos);
    virtual bool GetStateInfo(KRDataStateInfoINPArray* paStateInfos);
    // Adds the sections the scalars and vectors name to the section list.
    virtual bool GetResultSectionInfo(KRDataResultSectionInfoINPArray* paSections,
                                      KRDataResultInfoINPArray* paScalarInfos,
                                      KRDataResultInfoINPArray* paVectorInfos);
    virtual bool GetSetInfo(KRDataSetInfoINPArray* paSetInfos, KRError* pError);
    // An internal text of the file opens with a feature keyword.
    bool HasPreComputedFeatures() const;
    // A result of a precomputed feature, unless its id is negative or listed.
    void AddPrecomputeScalarResult(KRDataResultInfoINPArray* paScalarInfos, int iResultID);
    void AddPrecomputeVectorResult(KRDataResultInfoINPArray* paVectorInfos, int iResultID);
    // An id above every id given out so far, at least kFirstUnusedResultID.
    int GetNextUnusedScalarID();
    int GetNextUnusedVectorID();

    // Transformations and sets of a state whose geometry is loaded: one
    // matrix per part slot (identity for parts without one), and the items
    // of an element set. Transformations without the state's geometry, and
    // a state outside the steps of a *TRANSFORMATIONS block, are invalid
    // requests (code 3).
    bool GetTransformations(const KRFEMResultSpec& spec, KRDataTransformations* pTransformations,
                            KRProgress* pProgress, KRError* pError) override;
    bool GetOldTransformations(KRFTransformationBlock* pTransformationBlock, int iStateID, int iResultID,
                               const KRDataFEMGeometry* pGeometry, KRDataTransformations* pTransformations,
                               KRProgress* pProgress, KRError* pError);
    bool GetTovrexTransformations(KRFTovrexTransformationBlock* pTransformationBlock, int iStateID, int iResultID,
                                  const KRDataFEMGeometry* pGeometry, KRDataTransformations* pTransformations,
                                  KRProgress* pProgress, KRError* pError);
    bool GetSet(const KRFEMSetSpec& spec, KRDataSet* pSet, KRProgress* pProgress, KRError* pError) override;

protected:
    // Logs at error level when error logging is on.
    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;

    // Owned; a derived interface may put a parser of its own here in its
    // constructor.
    KRFParser* m_pParser;

private:
    void ClearStepInfo();
    // Directory: the geometry block (id 1) read, or null with code 9 or 7.
    KRFTovrexGeometryBlock* ReadGeometryBlock(KRError* pError);
    // The scalar or vector infos of the step blocks and of the precomputed
    // features.
    bool GetStepResultInfo(KRDataResultInfoINPArray* paInfos, bool bVectors, KRError* pError);
    // Stores the code, logs the message and answers false.
    bool Fail(KRError* pError, KRError::ErrorCode code, const zvl::String& sMessage) const;
    // A transformation block read for a geometry: false, code 3, without a
    // geometry, code 7 when the block cannot be read.
    bool ReadTransformationBlock(KRFBlock* pBlock, const KRDataFEMGeometry* pGeometry, KRError* pError);
    // A precomputed feature's result info, unless the id is negative or
    // listed.
    void AddPrecomputedResult(KRDataResultInfoINPArray* paInfos, int iResultID, bool bVectors);
    // Indexes of the first record per state id, built once the table is
    // complete, so that every state's lookup costs the same.
    void IndexStateInfos();

    std::vector<KRFTovrexStateInfo> m_aStateInfos;
    std::unordered_map<int, int> m_stateIndexByID;
    std::vector<int> m_aiGeometryStepNumbers;
    std::vector<int> m_aiGeometryIDs;
    bool m_bGeometryStepsAscend = true;
    bool m_bBriskMode;
    // Directory: the result ids given to scalar and vector infos.
    std::vector<int> m_aiUsedScalarIDs;
    std::vector<int> m_aiUsedVectorIDs;
    zvl::ref<zvl::Logger> m_logger;
};
