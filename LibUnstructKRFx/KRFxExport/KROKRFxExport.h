#pragma once

// KRFxExport: the writer of KRFx cases. It turns what a display model's frame
// set shows into one case of a KRFx archive (on disk or in memory): the case
// folder "Case%.3d" with its document, view properties, snapshot and
// description, over a database folder "Database%.3d" with the geometry,
// state records, plots and sets as blocks. Several cases share one database
// when their geometry agrees (the reuse test compares the state records that
// earlier cases left), so a second view of one model costs references only.
//
// A case is the display model only (what the display parts draw, as nodes
// and surface elements) or the full element model (the data parts' nodes and
// elements, all or only the visible ones). The steps of one case run in a
// fixed order and share the block-ID counters and the part block map held
// here; each topic has a source of its own: the archive and case life cycle
// (KROKRFxExport.cpp), state, geometry and plot info (...StateInfo.cpp), the
// geometry of both models (...Geometry.cpp), the drawn geometry
// (...PolygonModel.cpp), sets and feature geometry (...Sets.cpp), the maps
// that put result values into the order of the written geometry
// (...ResultMaps.cpp), the value writers (...ResultValues.cpp), the result
// export (...Results.cpp), the precomputed display features
// (...Precomputed.cpp) and the reworked view properties and part textures
// (...Properties.cpp).
//
// Failures are logged on "qln.zvl.unstruct.krfx" with their code location
// and answered by false (or the case ID -1); nothing is thrown. Not counted:
// the owner creates and deletes the writer, and deleting it closes the
// archive.

#include "KRFx/KROKRFxBlockType.h"
#include "KRFxExport/KROKRFxExportSettings.h"
#include "KRFxExport/KROPlotData.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROString.h"

#include "zvlArray.h"
#include "zvlRef.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

class KRDataFEMElements;
class KRDataPartDisplacements;
class KRDataPartScalarResult;
class KRDataPartVectorResult;
class KRDataPartVisibilityResult;
class KRDataSet;
class KRDataSetInfo;
class KRDatabase;
class KRDataFEMPart;
class KRElementExpansionManager;
class KRFeatureExtractionResult;
class KRFrame;
class KRFrameSet;
class KRFxAccess;
class KRFxBlock;
class KRFxDatabase;
class KRFxElementBlock;
class KRFxGeometryBlock;
class KRFxGeometryInfoBlock;
class KRFxGeometryState;
class KRFxResultBlock;
class KRFxStateInfoBlock;
class KRFxZipMemFile;
class KRIFS;
class KRImageCollection;
class KRIntArray;
class KRMatrix4;
class KRNodes;
class KRPart;
class KRPartElementResult;
class PartSurfaceElementGenerator;
class KRProgress;
class KRRealRange;
class KRRGBImage;
class KRUbyteArray;
class KRVizDataIFS;
class KRVizDataVertices;
struct KRSystemTime;

namespace zvl {
class CodeLocation;
class Logger;
class PropertySetCollection;
class String;
class XmlDocument;
} // namespace zvl

// When false, display-model-only cases write surface-drawn parts as the
// triangles, segments and points they draw instead of surface elements.
extern bool FEATURE_FLAG_SURFACE_EXPORT;

class KRFxExport
{
public:
    KRFxExport();
    // bForceIdenticalDatabase: every case of the open archive goes into the
    // writer's one database.
    explicit KRFxExport(bool bForceIdenticalDatabase);
    ~KRFxExport();
    KRFxExport(const KRFxExport&) = delete;
    KRFxExport& operator=(const KRFxExport&) = delete;

    // ---- Archive life cycle (KROKRFxExport.cpp) ---------------------------
    // A new archive with a fresh main document; false when the archive, its
    // password or its main document cannot be made.
    [[nodiscard]] bool Create(const KRString& sFileName);
    [[nodiscard]] bool Create(KRFxZipMemFile* pMemFile);
    // An existing archive to add cases to. With a forced identical database
    // the first Open of a file creates it anew and a second Open of the same
    // name keeps the archive.
    [[nodiscard]] bool Open(const KRString& sFileName);
    [[nodiscard]] bool Open(KRFxZipMemFile* pMemFile);
    // Commits and closes the archive and drops the database; the archive
    // layer's answer (false when the final commit or the digest failed: a
    // full disk loses the archive), true when nothing was open.
    bool Close();
    // Closes without committing anything and drops the database: a created
    // archive never reaches its file (whatever the name stood for stays),
    // an opened one stays as it was.
    void Discard();
    bool IsIdenticalDatabaseForced() const { return m_bForceIdenticalDatabase; }
    KRFxExportSettings* GetExportSettings() { return &m_settings; }
    const KRFxExportSettings* GetExportSettings() const { return &m_settings; }

    // Fills an empty document with the main document "KRF.xml": file info
    // (export date and time, application, digest slot, export type) and the
    // empty case and database lists. pExportTime null: the local time now.
    [[nodiscard]] static bool CreateMainDocument(zvl::XmlDocument* pDoc, const KRString& sApplication,
                                                 const KRSystemTime* pExportTime, bool bDisplayModelOnly);
    // The rule of the case folders' texture entries.
    static KRString GetTextureFileName(const KRString& sImageName, const KRString& sCaseFolder, bool bRaw);

    // ---- Cases ------------------------------------------------------------
    // Writes one case of the frame set; its case ID, or -1 when the case was
    // not written (what was written before the failure stays in the archive).
    int AddCase(KRFrameSet* pFrameSet, const zvl::PropertySetCollection* pProperties,
                const KRImageCollection* pImages, const KRRGBImage* pSnapshot, KRProgress* pProgress);
    // The same with the plot data of this and later cases.
    int AddCase(KRFrameSet* pFrameSet, const zvl::PropertySetCollection* pProperties,
                const KRImageCollection* pImages, const KRRGBImage* pSnapshot, const std::vector<KRPlotData>& plotData,
                KRProgress* pProgress);
    // A user text entry "UserData\<name>.txt", replacing one of the name
    // the archive holds; false without an archive or for a blank name.
    [[nodiscard]] bool WriteTextFile(const KRString& sName, const KRString& sText);
    int GetCaseCount();
    bool IsPasswordValid();

    // ---- Steps of a case (KROKRFxExport.cpp) -------------------------------
    int FindCompatibleDatabase(KRFrameSet* pFrameSet);
    bool IsDatabaseCompatible(KRFxDatabase* pDatabase, const KRFrameSet* pFrameSet);
    bool AnyPartsWithScalarFiltering(const KRFrameSet* pFrameSet) const;
    [[nodiscard]] bool WriteDatabase(KRFrameSet* pFrameSet, const zvl::PropertySetCollection* pProperties,
                                     int* piDatabaseID, int* piNumPlots, int iCaseID, KRProgress* pProgress);
    [[nodiscard]] bool WriteCase(KRFrameSet* pFrameSet, const zvl::PropertySetCollection* pProperties,
                                 const KRImageCollection* pImages, const KRRGBImage* pSnapshot, int iCaseID,
                                 int iDatabaseID);
    int GetNumFrames(const KRFrameSet* pFrameSet) const;
    const KRFrame* GetFrame(const KRFrameSet* pFrameSet, int iIndex) const;
    KRFrame* GetFrame(KRFrameSet* pFrameSet, int iIndex) const;
    int FindAlreadyExportedPartBlockID(const KRPart* pPart) const;
    bool PolygonModeExportPossibleForPart(const KRFrameSet* pFrameSet, const KRPart* pPart) const;
    // The element type of a surface primitive of that many nodes.
    KRFEMElementType GetElementType(int iNumNodes) const;

    // ---- State, geometry and plot info (KROKRFxExportStateInfo.cpp) --------
    [[nodiscard]] bool ExportStateInfo(KRFxDatabase* pDatabase, const KRFrameSet* pFrameSet, KRProgress* pProgress);
    [[nodiscard]] bool ExportGeometryInfo(KRFxDatabase* pDatabase, const KRFrameSet* pFrameSet,
                                          KRProgress* pProgress);
    [[nodiscard]] bool Export2DPlotData(KRFxDatabase* pDatabase, KRProgress* pProgress);

    // ---- Geometry (KROKRFxExportGeometry.cpp) -------------------------------
    [[nodiscard]] bool ExportGeometry(KRFxDatabase* pDatabase, KRFxGeometryBlock* pGeometryBlock,
                                      const KRFrameSet* pFrameSet, KRProgress* pProgress);
    [[nodiscard]] bool WriteNodes(KRFxDatabase* pDatabase, const KRNodes* pNodes, int iBlockID,
                                  const KRIntArray* paiNodeMap, const KRMatrix4* pTransform);
    [[nodiscard]] bool WriteElementsGrouped(KRFxDatabase* pDatabase, const KRDataFEMPart* pDataPart, int iBlockID);
    [[nodiscard]] bool WriteElements(KRFxDatabase* pDatabase, const KRDataFEMPart* pDataPart, int iBlockID);
    [[nodiscard]] bool WriteVisibleNodesAndElementsForPart(KRFxDatabase* pDatabase, const KRFrameSet* pFrameSet,
                                                           const KRFrame* pFrame, const KRPart* pPart, int iBlockID);
    void GetVisibleNodeArrayWithCompactIndices(KRIntArray* paiNodeMap, KRUbyteArray* paubElementFlags,
                                               const KRFrameSet* pFrameSet, const KRFrame* pFrame,
                                               const KRPart* pPart) const;
    [[nodiscard]] bool WriteIndexedFaceSet(KRFxDatabase* pDatabase, const KRIFS* pIFS, int iBlockID,
                                           const KRIntArray* paiNodeMap);
    [[nodiscard]] bool WriteCrossSections(KRFxDatabase* pDatabase, const KRElementExpansionManager* pExpMgr,
                                          int iBlockID);
    KRFxGeometryState* GetGeometryState(KRFxGeometryBlock* pGeometryBlock, const KRFrame* pFrame) const;
    bool GetExportOutlineModelAsBeams(const KRFrameSet* pFrameSet) const;

    // ---- Drawn geometry (KROKRFxExportPolygonModel.cpp) ---------------------
    [[nodiscard]] bool WritePolygonModelNodes(KRFxDatabase* pDatabase, const KRPart* pPart,
                                              const KRVizDataVertices* pVertices, const KRVizDataIFS* pIFS,
                                              int iBlockID, const KRIntArray* paiNodeIDs, const KRMatrix4* pTransform,
                                              bool bOutline);
    [[nodiscard]] bool WritePolygonModelElements(KRFxDatabase* pDatabase, const KRPart* pPart, int iBlockID,
                                                 bool bOutline);
    // Per primitive vertex, the element-node index (connectivity position
    // in the source element) that element-node results are read at.
    static void AddElementNodeMappings(KRIntArray* paiOut, const KRDataFEMElements* pElements,
                                       const zvl::Array<unsigned int>& aIndices, unsigned int uiVerticesPerPrimitive,
                                       const zvl::Array<unsigned int>& aVertexNodes,
                                       const zvl::Array<unsigned int>& aSourceElements);

    // ---- Sets and feature geometry (KROKRFxExportSets.cpp) ------------------
    [[nodiscard]] bool ExportSets(KRFxDatabase* pDatabase, const KRFxGeometryBlock* pGeometryBlock,
                                  KRFrameSet* pFrameSet, KRProgress* pProgress);
    [[nodiscard]] bool WriteFeatureExtractionGeometry(KRFxDatabase* pDatabase, const KRFeatureExtractionResult* pResult,
                                                      int iBlockID);
    [[nodiscard]] bool WriteCrinkleCutFeatureExtractionGeometry(KRFxDatabase* pDatabase, const KRPart* pPart,
                                                                const KRFeatureExtractionResult* pResult,
                                                                int iBlockID);

    // ---- Result-to-export maps (KROKRFxExportResultMaps.cpp) --------------
    // The map of a part written as its drawn geometry (or, with bOutline, as
    // outline beams): per value to write, in the order of the written
    // geometry, the index of the source value of that mapping; -1 where the
    // source has none. A part that draws nothing leaves the map unchanged.
    void GetResultToExportMap(const KRPart* pPart, KRFEMResultMappingType eMapping, KRIntArray* paiMap,
                              bool bOutline) const;
    // The nodes of the part's visible elements in node order, as the
    // element model with only the visible elements writes them; fills the
    // element visibility flags on the way. Unchanged without such a node.
    void GetVisibleNodesMap(KRIntArray* paiMap, KRUbyteArray* paubElementFlags, const KRFrameSet* pFrameSet,
                            const KRFrame* pFrame, const KRPart* pPart) const;
    // The same for values of any mapping: per node of the visible elements,
    // or per visible element, element node or element face in the compact
    // element order of that geometry.
    void GetVisibleItemsMap(KRIntArray* paiMap, KRFEMResultMappingType eMapping, const KRFrameSet* pFrameSet,
                            const KRFrame* pFrame, const KRPart* pPart) const;

    // ---- Result value writers (KROKRFxExportResultValues.cpp) --------------
    // Each writes one values block (ID iValuesBlockID) mapped to the
    // geometry blocks of ID iBlockID, or, for want of values, none; false
    // after a failure (logged, or a refused combination of settings).
    // *pbWritten, when given, tells whether a block was written. A map
    // entry outside the source values stands for a value the source lacks:
    // the undefined float, or the undefined vector (every component the
    // largest float).
    [[nodiscard]] bool Write1DResults(KRFxDatabase* pDatabase, const KRDataPartScalarResult* pResult,
                                      int iValuesBlockID, int iBlockID, const KRRealRange& range,
                                      const KRIntArray* paiMap, KRFEMResultMappingType eMapping,
                                      bool* pbWritten = nullptr);
    [[nodiscard]] bool Write3DResults(KRFxDatabase* pDatabase, const KRDataPartVectorResult* pResult,
                                      int iValuesBlockID, int iBlockID, double dMaxLength, const KRIntArray* paiMap,
                                      KRFEMResultMappingType eMapping, bool* pbWritten = nullptr);
    [[nodiscard]] bool WriteDisplacementResults(KRFxDatabase* pDatabase, const KRDataPartDisplacements* pResult,
                                                int iValuesBlockID, int iBlockID, const KRNodes* pUndeformed,
                                                const KRIntArray* paiMap);
    [[nodiscard]] bool WriteScaledDisplacementResults(KRFxDatabase* pDatabase, const KRDataPartDisplacements* pResult,
                                                      int iValuesBlockID, int iBlockID, const KRNodes* pUndeformed,
                                                      const KRIntArray* paiMap);
    [[nodiscard]] bool WriteRelativeDisplacementResults(KRFxDatabase* pDatabase,
                                                        const KRDataPartDisplacements* pResult, int iValuesBlockID,
                                                        int iBlockID, const KRNodes* pUndeformed,
                                                        const KRIntArray* paiMap);
    [[nodiscard]] bool WritePolygonModeDisplacementResultsForExpandedElementsPart(
        KRFxDatabase* pDatabase, const KRPart* pPart, const KRDataPartDisplacements* pResult, int iValuesBlockID,
        int iBlockID, const KRNodes* pUndeformed);
    [[nodiscard]] bool WriteVisibilityResult(KRFxDatabase* pDatabase, const KRDataPartVisibilityResult* pResult,
                                             int iValuesBlockID, int iBlockID, const KRIntArray* paiMap,
                                             bool* pbWritten = nullptr);
    // paiElements, when given, lists per element of the part its index in
    // the written geometry (-1: not written): points of unwritten elements
    // are left out and the others carry the written index.
    [[nodiscard]] bool WriteElementResults(KRFxDatabase* pDatabase, const KRPartElementResult* pResult,
                                           int iValuesBlockID, int iBlockID, const KRPart* pPart,
                                           const KRIntArray* paiElements = nullptr);
    [[nodiscard]] bool WriteFeatureExtraction1DResults(KRFxDatabase* pDatabase,
                                                       const KRFeatureExtractionResult* pResult, int iValuesBlockID,
                                                       int iBlockID, const KRRealRange& range,
                                                       bool* pbWritten = nullptr);
    [[nodiscard]] bool WriteCrinkleCutFeatureExtraction1DResults(KRFxDatabase* pDatabase, const KRPart* pPart,
                                                                 const KRDataPartScalarResult* pScalars,
                                                                 const KRFeatureExtractionResult* pResult,
                                                                 int iValuesBlockID, int iBlockID,
                                                                 const KRRealRange& range, bool* pbWritten = nullptr);

    // ---- Results (KROKRFxExportResults.cpp) ---------------------------------
    // The results the frame set uses, one result block each with a state
    // entry per new frame and a values block per exported part.
    [[nodiscard]] bool ExportResults(KRFxDatabase* pDatabase, KRFxGeometryBlock* pGeometryBlock,
                                     const KRFrameSet* pFrameSet, KRProgress* pProgress);

    // ---- Precomputed features (KROKRFxExportPrecomputed.cpp) ---------------
    // Cutting planes, cut surfaces, isosurfaces, isovolumes and particle
    // traces of a display-model-only case, in this order; the first failure
    // ends the export.
    [[nodiscard]] bool ExportPrecomputedItems(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet,
                                              const zvl::PropertySetCollection* pProperties, int iCaseID,
                                              KRProgress* pProgress);
    [[nodiscard]] bool ExportCutplanes(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet, int iCaseID,
                                       KRProgress* pProgress);
    [[nodiscard]] bool ExportCutSurfaces(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet, int iCaseID,
                                         KRProgress* pProgress);
    [[nodiscard]] bool ExportIsoSurfaces(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet, int iCaseID,
                                         KRProgress* pProgress);
    [[nodiscard]] bool ExportIsoVolumes(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet,
                                        const zvl::PropertySetCollection* pProperties, int iCaseID,
                                        KRProgress* pProgress);
    [[nodiscard]] bool ExportParticleTraces(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet, int iCaseID,
                                            KRProgress* pProgress);

    // ---- Case properties and textures (KROKRFxExportProperties.cpp) --------
    // Every image of the collection as a part texture of the case folder.
    [[nodiscard]] bool ExportPartTextures(const KRImageCollection* pImages, const KRString& sCaseFolder);
    // New collections of copied sets: without the items a display-model-
    // only case carries as blocks and with automatic vector scales and
    // colour ranges frozen at the frame set's values; with colour mappers
    // over 0 to 1 for relative values.
    zvl::ref<zvl::PropertySetCollection> CreatePolygonModelProperties(const KRFrameSet* pFrameSet,
                                                                      const zvl::PropertySetCollection* pProperties);
    zvl::ref<zvl::PropertySetCollection> CreateRelativeValueProperties(const zvl::PropertySetCollection* pProperties);
    // Shifts the plot indices of the collection's plot curves by iOffset;
    // always true.
    bool Convert2DPlotProperties(zvl::PropertySetCollection* pProperties, int iOffset);

private:
    friend class KRFxResultsExporter;
    friend class KRFxPrecomputedExporter;

    struct PartBlock
    {
        int iBlockID;
        KRFxBlockType eType;
    };

    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;
    // Writes the block; a failure is logged as "File write error" with the
    // caller's code location.
    bool WriteBlockOrLog(KRFxBlock* pBlock, const zvl::CodeLocation& location) const;
    // Drops the database object and the blocks kept for it.
    void DropDatabase();
    // Signature flag, password and archive parameters of a new or opened
    // archive; pszPasswordMessage is logged when the password is refused.
    bool ConfigureArchive(const char* pszPasswordMessage);
    bool FinishCreate();
    bool OpenAccess(const KRString* psFileName, KRFxZipMemFile* pMemFile, int eMode, const char* pszMessage);
    // Reuse an existing database: read its geometry block and counters.
    bool PrepareExistingDatabase(int iDatabaseID, KRProgress* pProgress, KRFxGeometryBlock** ppGeometryBlock);
    // Writes one exported part of a frame (ExportGeometry step 4); false
    // after a logged failure, *pbSkipped when the part gets no reference.
    bool ExportPartGeometry(KRFxDatabase* pDatabase, const KRFrameSet* pFrameSet, const KRFrame* pFrame,
                            const KRPart* pPart, int iBlockID, KRFxBlockType* peType, bool* pbSkipped);
    // The shared tail of the element writers: cross sections, element
    // properties (reduced to the listed rows, in list order, when piRows is
    // given) and the write.
    bool FinishElementBlock(KRFxDatabase* pDatabase, KRFxElementBlock* pBlock,
                            const KRDataFEMElements* pElements, const int* piRows, int iNumRows);
    bool IsPartExported(const KRPart* pPart) const;
    // The displacement writers' block: positions as held or at factor 1,
    // with bRelative minus the undeformed positions.
    bool WriteDisplacementValues(KRFxDatabase* pDatabase, const KRDataPartDisplacements& data, int iValuesBlockID,
                                 int iBlockID, const KRNodes* pUndeformed, const KRIntArray* paiMap, bool bAsHeld,
                                 bool bRelative);
    // One set block: the set's runs of items per part, keyed by the part's
    // element block.
    bool WriteSetBlock(KRFxDatabase* pDatabase, const KRFxGeometryBlock* pGeometryBlock, const KRDatabase& source,
                       const KRDataSet& set, const KRDataSetInfo* pSetInfo, int iBlockID);

    KRFxAccess* m_pAccess;
    KRFxDatabase* m_pDatabase;
    KRFxGeometryBlock* m_pGeometryBlock;
    KRFxGeometryInfoBlock* m_pGeometryInfoBlock;
    KRFxStateInfoBlock* m_pStateInfoBlock;
    KRFxResultBlock* m_pDisplacementResultBlock;
    KRFxExportSettings m_settings;
    int m_iNextBlockID;
    int m_iNextResultBlockID;
    int m_iNextResultValuesBlockID;
    int m_iNextPrecomputedItemBlockID;
    int m_iNextPlot2DBlockID;
    bool m_bForceIdenticalDatabase;
    std::map<KRPartID, PartBlock> m_partBlockIDs;
    zvl::ref<zvl::Logger> m_logger;
    std::vector<KRPlotData> m_plotData;
    // While the results are exported: the surface element generators of the
    // parts whose maps were asked for, by the part's drawing (index and
    // vertex data, data part, attributes), so that one run of a generator
    // serves every mapping and every result of a part.
    typedef std::tuple<const void*, const void*, const void*, const void*> MapGeneratorKey;
    mutable std::map<MapGeneratorKey, std::shared_ptr<PartSurfaceElementGenerator>> m_mapGenerators;
    bool m_bKeepMapGenerators = false;
};
