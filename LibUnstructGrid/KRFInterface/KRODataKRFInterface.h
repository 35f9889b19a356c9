#pragma once

// KRDataKRFInterface: the data interface of the native (KRF) format. It owns
// the parser of the opened file, which scans the file once into its block
// database and reads single blocks on demand.
//
// Opening a file builds its step table; the interface then answers the
// file's directory (GetMetaData with one info getter per kind), each state's
// geometry, results, transformations and element sets, value queries, the
// stored presentation (legacy properties, textures, bounding boxes, the
// snapshot) and the precomputed features.

#include "Database/KRODataInterface.h"

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"

#include "zvlRef.h"

#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"

#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class KRBox;
class KRCutPlaneGrid;
class KRCutPlaneParameters;
class KRCutSurfaceParameters;
struct KRCutSurfaceResult;
class KRDataDisplacements;
class KRDataElementResult;
class KRDataFEMElements;
class KRDataFEMGeometry;
class KRDataFEMGeometryInfoINPArray;
class KRDataFEMPart;
class KRDataResultInfoINPArray;
class KRDataResultSectionInfoINPArray;
class KRDataScalarResult;
class KRDataSetInfoINPArray;
class KRDataStateInfoINPArray;
class KRDataTransformationInfoINPArray;
class KRDataValueCollection;
class KRDataVectorResult;
class KRDataVisibilityResult;
class KRFBlock;
class KRFloatArray;
class KRFEMQuerySpec;
class KRFElementBlock;
class KRFIndexedFaceSetBlock;
class KRFNodeCompaction;
class KRFParser;
class KRFPositionResultBlock;
class KRFResultBlock;
class KRFTovrexDisplacementBlock;
class KRFTovrexGeometryBlock;
class KRFTovrexPositionResultBlock;
class KRFTovrexScalarBlock;
class KRFTovrexTransformationBlock;
class KRFTovrexVectorBlock;
class KRFTransformationBlock;
class KRFeatureExtractionResultPtrArray;
class KRImageCollection;
class KRIsoSurfaceParameters;
class KRLegacyPropertyGroupAPI;
class KRNodes;
class KRParticleTraceData;
class KRParticleTraceParameters;
class KRPropertyGroupIPArray;
class KRRGBImage;
class KRRealArray;
class KRVector;
class KRVectorArray;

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
    [[nodiscard]] bool IsDatabase(const KRStringArray& asFileNames) const override;
    // A new native interface with this one's settings and Brisk mode.
    KRDataInterface* CreateInterface() const override;
    // Opens exactly one file: it must exist (error code 4), be readable (5),
    // be a native file (8), of the Brisk variant in Brisk mode (8), and parse
    // (7).
    [[nodiscard]] bool Open(const KRStringArray& asFileNames, KRProgress* pProgress, KRError* pError) override;
    // Forgets the file; the Brisk mode and the settings stay. True.
    [[nodiscard]] bool Close() override;
    [[nodiscard]] bool GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError) override;

    // The legacy settings tree of the file's properties blocks, with the
    // textures they refer to.
    [[nodiscard]] virtual bool GetLegacyProperties(KRLegacyPropertyGroupAPI* pViewCaseGroup,
                                                   KRImageCollection* pImages);
    // One displacement result info per displacement result of the file.
    [[nodiscard]] virtual bool GetDisplacementInfo(KRDataResultInfoINPArray* paDisplacementInfos);
    // The image of the texture of that name, owned by the caller; null when
    // there is none.
    KRRGBImage* LoadTexture(KRString sTextureName);
    // The bounding box of the node blocks that the geometry of a state uses
    // (-1: the first step's); false, logged, for a state without a step or a
    // file without geometry block.
    [[nodiscard]] bool GetGeometryBoundingBox(int iStateID, KRBox* pBox);

    // In Brisk mode only files of the Brisk variant open.
    [[nodiscard]] bool GetBriskMode() const { return m_bBriskMode; }
    void SetBriskMode(bool bBriskMode) { m_bBriskMode = bBriskMode; }
    [[nodiscard]] bool IsCompressed() const;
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
    [[nodiscard]] bool ComputeStepInfo(KRError* pError);
    // Fills the step table from the state-info blocks; false when there is
    // none or one fails to read.
    [[nodiscard]] bool ReadStateInfoBlocks();
    // The first record with the state id, null when none.
    KRFTovrexStateInfo* GetStateInfoByID(int iStateID);
    const KRFTovrexStateInfo* GetStateInfoByID(int iStateID) const;
    // That record's step number - 1, -1 when none.
    int GetStepIndex(int iStateID) const;
    // The geometry id in force at a step index, -1 when none.
    int GetGeometryID(int iStepIndex) const;
    // Whether the geometry step in force at a step index is passed over: it
    // lists a block with a part id more than once, so its geometry can never
    // be made, and its states are not offered.
    bool IsGeometryPassedOver(int iStepIndex) const;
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
    [[nodiscard]] bool HasGeometry() const;
    // "Filename   : <name> Compressed : Yes|No Binary     : Yes|No".
    KRString GetKRFInfo() const;
    // Close and Open of the current file (no progress, no error holder);
    // false when there is none.
    [[nodiscard]] bool Reload();
    [[nodiscard]] virtual bool GetGeometryInfo(KRDataFEMGeometryInfoINPArray* paGeometryInfos, KRError* pError);
    [[nodiscard]] virtual bool GetScalarResultInfo(KRDataResultInfoINPArray* paScalarInfos, KRError* pError);
    [[nodiscard]] virtual bool GetVectorResultInfo(KRDatabaseMetaData* pMetaData, KRError* pError);
    [[nodiscard]] virtual bool GetVisibilityResultInfo(KRDataResultInfoINPArray* paVisibilityInfos);
    [[nodiscard]] virtual bool GetElementResultInfo(KRDataResultInfoINPArray* paElementResultInfos, KRError* pError);
    [[nodiscard]] virtual bool GetTransformationInfo(KRDataTransformationInfoINPArray* paTransformationInfos);
    [[nodiscard]] virtual bool GetStateInfo(KRDataStateInfoINPArray* paStateInfos);
    // Adds the sections the scalars and vectors name to the section list.
    virtual bool GetResultSectionInfo(KRDataResultSectionInfoINPArray* paSections,
                                      KRDataResultInfoINPArray* paScalarInfos,
                                      KRDataResultInfoINPArray* paVectorInfos);
    [[nodiscard]] virtual bool GetSetInfo(KRDataSetInfoINPArray* paSetInfos, KRError* pError);
    // An internal text of the file opens with a feature keyword.
    [[nodiscard]] bool HasPreComputedFeatures() const;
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
    [[nodiscard]] bool GetTransformations(const KRFEMResultSpec& spec, KRDataTransformations* pTransformations,
                                          KRProgress* pProgress, KRError* pError) override;
    [[nodiscard]] bool GetOldTransformations(KRFTransformationBlock* pTransformationBlock, int iStateID, int iResultID,
                                             const KRDataFEMGeometry* pGeometry,
                                             KRDataTransformations* pTransformations, KRProgress* pProgress,
                                             KRError* pError);
    [[nodiscard]] bool GetTovrexTransformations(KRFTovrexTransformationBlock* pTransformationBlock, int iStateID,
                                                int iResultID, const KRDataFEMGeometry* pGeometry,
                                                KRDataTransformations* pTransformations, KRProgress* pProgress,
                                                KRError* pError);
    [[nodiscard]] bool GetSet(const KRFEMSetSpec& spec, KRDataSet* pSet, KRProgress* pProgress,
                              KRError* pError) override;
    // Geometry assembly, beam expansions and element properties.
    // The parts of the state's geometry step: one per face-set block, then
    // one per element block, each over a node set of its own that holds only
    // the nodes the part uses. On failure the geometry is left without parts
    // (the caller holds its reference) and false is returned.
    [[nodiscard]] bool GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry, KRProgress* pProgress,
                                   KRError* pError) override;
    // A new part of one face-set block or one element block, or null with
    // the error code set and the reason logged.
    KRDataFEMPart* CreateFEMPart(KRFIndexedFaceSetBlock* pIFSBlock, int iPartID, KRError* pError);
    // bTakeElements: the geometry does not use the block again, so its
    // values may be handed to the part (KRFElementBlock::TakeFEMElements).
    KRDataFEMPart* CreateFEMPart(KRFElementBlock* pElementBlock, int iPartID, bool bTakeElements, KRError* pError);
    // Gives the element set the beam cross sections, directions and
    // eccentricities its groups name; nothing when none names a block. True.
    bool CreateFEMElementExpansions(KRDataFEMElements* pElements, KRFElementBlock* pElementBlock);
    // One user property per element-properties block of the element block;
    // false when one cannot be read or its ids do not fit the elements.
    [[nodiscard]] bool ReadElementProperties(KRDataFEMElements* pElements, int iElementBlockID);
    // Appends the positions (among the element-properties blocks, in block-id
    // order) of the blocks for the element block. True.
    bool GetElementPropertiesBlocks(int iElementBlockID, KRIntArray* paiBlockIndices) const;
    // Results of a state: value ranges, scalar, vector and displacement
    // results, visibility and element results, and value queries.
    // The range of a scalar, vector or displacement result at a state; the
    // model id is not used.
    [[nodiscard]] bool GetResultMinMax(KRFEMResultType eType, KRResultID resultID, int iModelID, int iStateID,
                                       KRRealMinMax* pResultMinMax) override;
    // The first step block (in block-id order) of the result id, and of the
    // section when iSectionID >= 0; null when none.
    KRFTovrexScalarBlock* GetScalarBlock(int iResultID, int iSectionID);
    KRFTovrexVectorBlock* GetVectorBlock(int iResultID, int iSectionID);
    // The first displacement block (in block-id order) of the result id.
    KRFTovrexDisplacementBlock* GetDisplacementBlock(int iResultID);
    // On failure the result is emptied (its slots released): the caller
    // holds a reference on it and releases it, so it is never used half
    // filled.
    [[nodiscard]] bool GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult, KRProgress* pProgress,
                                 KRError* pError) override;
    [[nodiscard]] bool GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress* pProgress,
                                 KRError* pError) override;
    [[nodiscard]] bool GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult, KRProgress* pProgress,
                                       KRError* pError) override;
    // Node positions moved by the vector result of the same id (files
    // without displacement blocks).
    [[nodiscard]] bool CreateDisplacementFromVector(const KRFEMResultSpec& spec, KRDataDisplacements* pResult,
                                                    KRProgress* pProgress, KRError* pError);
    // Place the values of one read *RESULTS block onto the parts built on
    // the block it maps to.
    [[nodiscard]] bool ApplyScalarResultBlock(const KRDataFEMGeometry* pFEMGeo, KRFResultBlock* pResultBlock,
                                              KRDataScalarResult* pResult);
    [[nodiscard]] bool ApplyVectorResultBlock(const KRDataFEMGeometry* pFEMGeo, KRFResultBlock* pResultBlock,
                                              KRDataVectorResult* pResult);
    [[nodiscard]] bool ApplyDisplacementResultBlock(const KRDataFEMGeometry* pFEMGeo, KRFResultBlock* pResultBlock,
                                                    KRDataDisplacements* pResult, bool bRelative);
    // *RESULTS mapping code to engine mapping: 0 -> 1, 1 -> 2, 3 -> 3,
    // 4 -> 4, any other -> 99.
    static KRFEMResultMappingType GetFEMMappingType(int iKRFMappingType);
    // Values (or vectors with a component) above the single-precision
    // 2.99e38 become DBL_MAX (the undefined vector).
    static void ConvertUndefinedFloatToUndefinedRealIfNeeded(KRRealArray* realArray);
    static void ConvertUndefinedFloatToUndefinedRealIfNeeded(KRVectorArray* vecArray);
    // One byte per element of every part built on an element block: 1
    // visible, 0 not.
    [[nodiscard]] bool GetVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult,
                                     KRProgress* pProgress, KRError* pError) override;
    // Points with values or vectors inside the elements of the parts.
    [[nodiscard]] bool GetElementResult(const KRFEMResultSpec& spec, KRDataElementResult* pResult,
                                        KRProgress* pProgress, KRError* pError) override;
    // The first position result step block (in block-id order) of the id.
    KRFTovrexPositionResultBlock* GetElementResultBlock(int iResultID);
    // Appends the points of one read *POSITIONRESULTS block to the elements
    // they name by id; true.
    bool ApplyElementResultBlock(const KRDataFEMGeometry* pFEMGeo, KRFPositionResultBlock* pResultBlock,
                                 KRDataElementResult* pResult);
    // Values of single items over states and results, read from the
    // *RESULTS blocks without loading whole results; records are appended.
    [[nodiscard]] bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pCollection, KRProgress* pProgress,
                             KRError* pError) override;
    // Fills the index halves of the items' part and item pairs, through the
    // request's geometry or else through the file's blocks.
    [[nodiscard]] bool ComputeIndices(KRFEMQuerySpec* pSpec);
    // Appends the values of one *RESULTS block for the items whose part is
    // built on the block it maps to.
    [[nodiscard]] bool QueryValues(const KRFEMQuerySpec& spec, KRDataValueCollection* pCollection,
                                   KRFResultBlock* pResultBlock, int iStateID, int iResultID);
    // The block that results of the mapping refer to for the part at the
    // state's geometry; -1 when it cannot be told.
    int GetMapResultBlockID(int iPartIndex, KRFEMResultMappingType mapping, int iStateID);
    // Engine mapping to *RESULTS mapping code: 1 -> 0, 2 -> 1, 3 -> 3,
    // 4 -> 4, any other -> -1.
    static int GetKRFMappingType(KRFEMResultMappingType mapping);
    // Bounding boxes and the stored snapshot image.
    // The box around all nodes of one node block; false, silently, when the
    // block is missing or cannot be read.
    [[nodiscard]] bool GetNodeBlockBoundingBox(int iNodeBlockID, KRBox* pBox);
    // The snapshot image stored at the start of a binary file. True with the
    // image untouched when the file cannot be opened or holds no snapshot;
    // false when it is no binary native file or its snapshot is malformed.
    [[nodiscard]] static bool GetSnapshotImage(const KRString& sFileName, KRRGBImage* pImage);

    // Precomputed features: blocks named per state by a feature text (an
    // internal-string block that begins with "%CUTPLANE", "%ISOSURFACE",
    // "%CUTSURFACE" or "%PARTICLETRACE"). A getter finds no text or no line
    // for the state: false without error code; a block missing or failing to
    // read: false with code 9 or 7.
    [[nodiscard]] bool HasPrecomputedCuttingPlanes();
    [[nodiscard]] bool HasPrecomputedIsosurfaces();
    // The ids of every particle-trace text in block order, repeats kept.
    KRIntArray GetPrecomputedParticleTraceIDs();
    // The cutting-plane (iso-surface) groups of the properties blocks, and
    // the part-attribute groups of their context kind 2 (1), in block order.
    void GetLegacyCutplaneProperties(KRPropertyGroupIPArray* papCutplanePropGroups,
                                     KRPropertyGroupIPArray* papCutplanePartAttributesPropGroups);
    void GetLegacyIsoSurfaceProperties(KRPropertyGroupIPArray* papIsoSurfacePropGroups,
                                       KRPropertyGroupIPArray* papIsoSurfacePartAttributesPropGroups);
    [[nodiscard]] bool GetCutPlane(const KRCutPlaneParameters& params, int iStateID,
                                   KRFeatureExtractionResultPtrArray* papResults, KRCutPlaneGrid** ppGrid,
                                   KRProgress* pProgress, KRError* pError) override;
    [[nodiscard]] bool GetIsoSurface(const KRIsoSurfaceParameters& params, int iStateID,
                                     KRFeatureExtractionResultPtrArray* papResults, KRProgress* pProgress,
                                     KRError* pError) override;
    [[nodiscard]] bool GetCutSurface(const KRCutSurfaceParameters& params, int iStateID, KRCutSurfaceResult* pResult,
                                     KRProgress* pProgress, KRError* pError) override;
    [[nodiscard]] bool GetParticleTrace(int iTraceGroupID, int iTraceIndex, const KRParticleTraceParameters& params,
                                        int iStateID, KRParticleTraceData* pTrace, KRProgress* pProgress,
                                        KRError* pError) override;

private:
    // What the overrides of the data interface of the same names do once
    // they are called (KRODataKRFInterfaceGuarded.cpp): the overrides refuse
    // a step in which an allocation fails, so that the host goes on.
    [[nodiscard]] bool OpenFile(const KRStringArray& asFileNames, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ReadMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ReadGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ReadScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ReadVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ReadDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ReadVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ReadElementResult(const KRFEMResultSpec& spec, KRDataElementResult* pResult, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ReadTransformations(const KRFEMResultSpec& spec, KRDataTransformations* pTransformations, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ReadSet(const KRFEMSetSpec& spec, KRDataSet* pSet, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ReadResultMinMax(KRFEMResultType eType, KRResultID resultID, int iModelID, int iStateID, KRRealMinMax* pResultMinMax);
    [[nodiscard]] bool ReadQuery(const KRFEMQuerySpec& spec, KRDataValueCollection* pCollection, KRProgress* pProgress, KRError* pError);
    // Runs one step of the reader; an allocation that fails in it ends the
    // data section left open, fails the step with code 7 and logs "Not
    // enough memory to " and what the step does, after fDiscard has dropped
    // what the step filled. Nothing but std::bad_alloc is caught.
    template <class Step, class Discard>
    [[nodiscard]] bool RefuseWhenMemoryFails(KRError* pError, const zvl::String& sWhat, Step fStep, Discard fDiscard);

    // Loads the face set and nodes a cut-surface group names by block ids.
    [[nodiscard]] bool LoadCutSurface(KRLegacyPropertyGroupAPI* pGroup);
    // The line for the state of the first feature text with the keyword and
    // the feature id; false when there is none.
    [[nodiscard]] bool FindFeatureStateLine(const wchar_t* pszKeyword, int iFeatureID, int iStateID, KRString* psLine);
    // The texts of the internal-string blocks in block order whose first
    // word is the keyword (null: any feature keyword).
    void FindFeatureTexts(const wchar_t* pszKeyword, bool bFirstOnly, std::vector<KRString>* pasTexts) const;
    // One item of a cutting plane or iso surface into a new result.
    [[nodiscard]] bool ReadFeatureItem(const std::vector<int>& aiFields, bool bCutPlane,
                                       KRFeatureExtractionResultPtrArray* papResults, KRError* pError);
    [[nodiscard]] bool ReadCutPlaneGrid(const std::vector<int>& aiFields, KRCutPlaneGrid** ppGrid, KRError* pError);
    // The *RESULTS block of an id, read; null after Fail with the code and
    // message for a missing block, or readCode for a failed read.
    KRFResultBlock* ReadFeatureResults(int iBlockID, KRError::ErrorCode missingCode, const char* pszMissing,
                                       KRError::ErrorCode readCode, KRError* pError);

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
    [[nodiscard]] bool GetStepResultInfo(KRDataResultInfoINPArray* paInfos, bool bVectors, KRError* pError);
    // Stores the code, logs the message and answers false.
    bool Fail(KRError* pError, KRError::ErrorCode code, const zvl::String& sMessage) const;
    // A transformation block read for a geometry: false, code 3, without a
    // geometry, code 7 when the block cannot be read.
    [[nodiscard]] bool ReadTransformationBlock(KRFBlock* pBlock, const KRDataFEMGeometry* pGeometry, KRError* pError);
    // A precomputed feature's result info, unless the id is negative or
    // listed.
    void AddPrecomputedResult(KRDataResultInfoINPArray* paInfos, int iResultID, bool bVectors);
    // Indexes of the first record per state id, built once the table is
    // complete, so that every state's lookup costs the same.
    void IndexStateInfos();

    std::vector<KRFTovrexStateInfo> m_aStateInfos;
    std::unordered_map<int, int> m_stateIndexByID;
    // The records with a step, counted once the table is indexed: every
    // geometry and box request asks for it.
    int m_iNumSteps = 0;
    std::vector<int> m_aiGeometryStepNumbers;
    std::vector<int> m_aiGeometryIDs;
    // Per geometry step: passed over (IsGeometryPassedOver).
    std::vector<bool> m_abGeometryPassedOver;
    bool m_bGeometryStepsAscend = true;
    bool m_bBriskMode;
    // Directory: the result ids given to scalar and vector infos.
    std::vector<int> m_aiUsedScalarIDs;
    std::vector<int> m_aiUsedVectorIDs;
    zvl::ref<zvl::Logger> m_logger;

    // Geometry assembly: the per-node-block scratch of node compaction, kept
    // while one geometry is assembled so that many parts on one node block
    // share it (null otherwise).
    std::shared_ptr<KRFNodeCompaction> m_pNodeCompaction;
    // Results: lookups of step blocks by result id and of parts by block id.
    // The step blocks of each result id in block-id order, built on first
    // use after opening, so that every state's results are found alike.
    struct ResultBlockIndex
    {
        bool bBuilt = false;
        std::unordered_map<int, std::vector<KRFTovrexScalarBlock*>> scalars;
        std::unordered_map<int, std::vector<KRFTovrexVectorBlock*>> vectors;
        std::unordered_map<int, KRFTovrexDisplacementBlock*> displacements;
        std::unordered_map<int, KRFTovrexPositionResultBlock*> positionResults;
    };
    struct PartBlockIndex;
    const ResultBlockIndex& GetResultBlockIndex();
    // Stores the code on the error holder (may be null) and logs the message.
    void ReportError(KRError* pError, int iCode, const zvl::String& sMessage) const;
    void ClearResultCaches();
    // pafFileScalars: the block's values as read by ReadFileScalars, when
    // they were (new results of parts that take them in order keep them as
    // floats until first use), with MeasureFileValues of them all when
    // measured; else null.
    [[nodiscard]] bool ApplyScalarValues(const KRDataFEMGeometry& geometry, const PartBlockIndex& parts,
                                         KRFResultBlock& block, KRDataScalarResult& result,
                                         const std::shared_ptr<const KRFloatArray>& pafFileScalars = nullptr,
                                         const KRRealMinMax* pFileScalarsRecord = nullptr);
    [[nodiscard]] bool ApplyVectorValues(const KRDataFEMGeometry& geometry, const PartBlockIndex& parts,
                                         KRFResultBlock& block, KRDataVectorResult& result);
    void ApplyElementValues(const PartBlockIndex& parts, const KRDataFEMGeometry& geometry,
                            KRFPositionResultBlock& block, KRDataElementResult& result);
    // pafFileVectors: the block's values as read by ReadFileVectors, when
    // they were (the parts whose nodes map to them then keep the values and
    // compute their positions on first use), with their largest value
    // (NaN when not measured); else null.
    void ApplyDisplacementValues(const KRDataFEMGeometry& geometry, const PartBlockIndex& parts,
                                 KRFResultBlock& block, KRDataDisplacements& result, bool bRelative,
                                 const std::shared_ptr<const KRFloatArray>& pafFileVectors = nullptr,
                                 double dFileVectorsLargest = std::numeric_limits<double>::quiet_NaN());
    // LargestPositionComponent of the node set displaced last, which the
    // states of a geometry share: the set is held, so that its address
    // names no other set, and its version and positions must be unchanged.
    double DisplacedBaseLargest(const KRNodes& nodes);
    zvl::ref<const KRRefCountClass> m_displacedBase;
    int m_iDisplacedBaseVersion = 0;
    const KRVector* m_pDisplacedBasePositions = nullptr;
    int m_iDisplacedBaseCount = 0;
    double m_dDisplacedBaseLargest = 0.0;
    ResultBlockIndex m_resultBlockIndex;
    // Per part of the cached geometry id, its face-set or element block and
    // that block's node block.
    int m_iMapCacheGeometryID = -1;
    std::vector<int> m_aiMapCacheBlockIDs;
    std::vector<int> m_aiMapCacheNodeBlockIDs;
    // Per node block with ids: the position of the first node of each id.
    std::unordered_map<int, std::vector<std::pair<int, int>>> m_nodePositionsByID;
    int FirstNodePosition(int iNodeBlockID, const KRIntArray& aiIDs, int iNodeID);
};
