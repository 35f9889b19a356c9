#pragma once

// KRDataKRFInterface: the data interface of the native (KRF) format. It owns
// the parser of the opened file, which scans the file once into its block
// database and reads single blocks on demand.
//
// This class so far opens and recognises files: construction with its
// parser, the Brisk mode, Open and Close with their error codes and texts,
// and the description of the opened file; it reads the stored presentation
// (legacy properties, textures, bounding boxes, the snapshot) and the
// precomputed features. The directory (GetMetaData) and the displacement
// infos are read by the metadata reader, which is still to come; until then
// these members answer failure.

#include "KRODataInterface.h"

#include "KROIntArray.h"
#include "KROString.h"

#include "zvlRef.h"

#include "KROKRFTovrexStateInfoBlock.h"

#include <unordered_map>
#include <vector>

class KRBox;
class KRCutPlaneGrid;
class KRCutPlaneParameters;
class KRCutSurfaceParameters;
struct KRCutSurfaceResult;
class KRDataResultInfoINPArray;
class KRFeatureExtractionResultPtrArray;
class KRIsoSurfaceParameters;
class KRParticleTraceData;
class KRParticleTraceParameters;
class KRPropertyGroupIPArray;
class KRFParser;
class KRFResultBlock;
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
    // The bounding box of the node blocks that the geometry of a state uses
    // (-1: the first step's); false, logged, for a state without a step or a
    // file without geometry block.
    bool GetGeometryBoundingBox(int iStateID, KRBox* pBox);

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

    // Bounding boxes and the stored snapshot image.
    // The box around all nodes of one node block; false, silently, when the
    // block is missing or cannot be read.
    bool GetNodeBlockBoundingBox(int iNodeBlockID, KRBox* pBox);
    // The snapshot image stored at the start of a binary file. True with the
    // image untouched when the file cannot be opened or holds no snapshot;
    // false when it is no binary native file or its snapshot is malformed.
    static bool GetSnapshotImage(const KRString& sFileName, KRRGBImage* pImage);

    // Precomputed features: blocks named per state by a feature text (an
    // internal-string block that begins with "%CUTPLANE", "%ISOSURFACE",
    // "%CUTSURFACE" or "%PARTICLETRACE"). A getter finds no text or no line
    // for the state: false without error code; a block missing or failing to
    // read: false with code 9 or 7.
    bool HasPrecomputedCuttingPlanes();
    bool HasPrecomputedIsosurfaces();
    // The ids of every particle-trace text in block order, repeats kept.
    KRIntArray GetPrecomputedParticleTraceIDs();
    // The cutting-plane (iso-surface) groups of the properties blocks, and
    // the part-attribute groups of their context kind 2 (1), in block order.
    void GetLegacyCutplaneProperties(KRPropertyGroupIPArray* papCutplanePropGroups,
                                     KRPropertyGroupIPArray* papCutplanePartAttributesPropGroups);
    void GetLegacyIsoSurfaceProperties(KRPropertyGroupIPArray* papIsoSurfacePropGroups,
                                       KRPropertyGroupIPArray* papIsoSurfacePartAttributesPropGroups);
    bool GetCutPlane(const KRCutPlaneParameters& params, int iStateID, KRFeatureExtractionResultPtrArray* papResults,
                     KRCutPlaneGrid** ppGrid, KRProgress* pProgress, KRError* pError) override;
    bool GetIsoSurface(const KRIsoSurfaceParameters& params, int iStateID,
                       KRFeatureExtractionResultPtrArray* papResults, KRProgress* pProgress, KRError* pError) override;
    bool GetCutSurface(const KRCutSurfaceParameters& params, int iStateID, KRCutSurfaceResult* pResult,
                       KRProgress* pProgress, KRError* pError) override;
    bool GetParticleTrace(int iTraceGroupID, int iTraceIndex, const KRParticleTraceParameters& params, int iStateID,
                          KRParticleTraceData* pTrace, KRProgress* pProgress, KRError* pError) override;

private:
    // Loads the face set and nodes a cut-surface group names by block ids.
    bool LoadCutSurface(KRLegacyPropertyGroupAPI* pGroup);
    // Whether any feature text exists.
    bool HasFeatureTexts();
    // The line for the state of the first feature text with the keyword and
    // the feature id; false when there is none.
    bool FindFeatureStateLine(const wchar_t* pszKeyword, int iFeatureID, int iStateID, KRString* psLine);
    // The texts of the internal-string blocks in block order whose first
    // word is the keyword (null: any feature keyword).
    void FindFeatureTexts(const wchar_t* pszKeyword, bool bFirstOnly, std::vector<KRString>* pasTexts);
    // One item of a cutting plane or iso surface into a new result.
    bool ReadFeatureItem(const std::vector<int>& aiFields, bool bCutPlane, KRFeatureExtractionResultPtrArray* papResults,
                         KRError* pError);
    bool ReadCutPlaneGrid(const std::vector<int>& aiFields, KRCutPlaneGrid** ppGrid, KRError* pError);
    // A feature getter's failure: the code stored, the message logged; false.
    bool FailFeature(KRError* pError, int iCode, const char* pszMessage) const;
    // The *RESULTS block of an id, read; null after FailFeature with the
    // code and message for a missing block, or iReadCode for a failed read.
    KRFResultBlock* ReadFeatureResults(int iBlockID, int iMissingCode, const char* pszMissing, int iReadCode,
                                       KRError* pError);

protected:
    // Logs at error level when error logging is on.
    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;

    // Owned; a derived interface may put a parser of its own here in its
    // constructor.
    KRFParser* m_pParser;

private:
    void ClearStepInfo();
    // Indexes of the first record per state id, built once the table is
    // complete, so that every state's lookup costs the same.
    void IndexStateInfos();

    std::vector<KRFTovrexStateInfo> m_aStateInfos;
    std::unordered_map<int, int> m_stateIndexByID;
    std::vector<int> m_aiGeometryStepNumbers;
    std::vector<int> m_aiGeometryIDs;
    bool m_bGeometryStepsAscend = true;
    bool m_bBriskMode;
    zvl::ref<zvl::Logger> m_logger;
};
