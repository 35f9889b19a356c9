#pragma once

// KRFxDatabaseExport: writes a whole engine database, or chosen states of it,
// into a new KRFx file of one database folder and one full-database case.
// Unlike the case writer (KRFxExport), which writes what a display model
// shows, it walks the data model itself: states, FEM models, geometries,
// parts and their per-part results. States are loaded through the database
// one at a time as they are written; a state the caller had not loaded is
// removed again once it is written, so an export holds at most one state
// beyond the caller's.
//
// A part's node and element blocks are written once per part (geometry ID,
// part ID) and referenced by every later state that shares the geometry.
// Result blocks are defined from the request before any state loads and
// collect the value blocks of every state; they are written at the end.
//
// Topics have a source each: the driver and the archive
// (KROKRFxDatabaseExport.cpp), node and element blocks
// (...ExportGeometry.cpp), result and value blocks (...ExportResults.cpp).
// Failures are logged on "qln.zvl.unstruct.krfx" with their code location
// and answered by false; a failed export leaves no file behind. Progress
// lines go to standard output.

#include "KRFxDatabaseExport/KROKRFxDataFEMPartSurfaceGnerator.h"
#include "KRFxDatabaseExport/KROKRFxDatabaseExportSettings.h"

#include "KRFx/KROKRFxBlock.h"

#include "Database/KROStateSpec.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROString.h"

#include "zvlRef.h"

#include <map>
#include <vector>

class KRDataFEMModel;
class KRDataFEMPart;
class KRDataPartDisplacements;
class KRDataPartScalarResult;
class KRDataPartTensorResult;
class KRDataPartVectorResult;
class KRDataPartVisibilityResult;
class KRDataResultInfo;
class KRDataResultInfoINPArray;
class KRDataState;
class KRDataStateInfo;
class KRDatabase;
class KRDatabaseMetaData;
class KRFxAccess;
class KRFxDatabase;
class KRFxDbExpResultBlocksToExport;
class KRFxElementBlock;
class KRFxGeometryBlock;
class KRFxGeometryInfoBlock;
class KRFxGeometryState;
class KRNodes;
class KRVectorArray;

namespace zvl {
class CodeLocation;
class Logger;
class String;
class XmlDocument;
} // namespace zvl

// Prints "\tWriting <kind> <name> <mapping tag>" on standard output.
void WriteConsoleResultInfo(KRDataResultInfo* pInfo);

class KRFxDatabaseExport
{
public:
    KRFxDatabaseExport();
    ~KRFxDatabaseExport();
    KRFxDatabaseExport(const KRFxDatabaseExport&) = delete;
    KRFxDatabaseExport& operator=(const KRFxDatabaseExport&) = delete;

    KRFxDatabaseExportSettings* GetExportSettings() { return &m_settings; }

    // Every state that is not a group, with every base result.
    [[nodiscard]] bool Export(KRDatabase* pDatabase, const KRString& sFileName);
    // The listed states (and the groups they belong to) with the results the
    // spec names; true when the file was written completely and
    // closed.
    [[nodiscard]] bool Export(const KRIntArray& aiStateIDs, const KRStateSpec& spec, KRDatabase* pDatabase,
                              const KRString& sFileName);

    // ---- Steps of an export (KROKRFxDatabaseExport.cpp) --------------------
    // The new archive, owned by the caller; null (logged) when it cannot be
    // made or refuses the password.
    KRFxAccess* CreateAccess(const KRString& sFileName);
    // The main document "KRF.xml" written into the archive; null when the
    // document cannot be made.
    zvl::ref<zvl::XmlDocument> CreateMainDocument(KRFxAccess* pAccess);
    // The database folder, owned by the caller; null (logged) on failure.
    KRFxDatabase* CreateKRFxDatabase(KRFxAccess* pAccess, KRDatabase* pDatabase);
    // Appends the parent of every listed state that has one, once each.
    void AppendStateGroups(const KRDatabaseMetaData* pMeta, KRIntArray* paiStates);
    [[nodiscard]] bool WriteStateInfoBlock(const KRIntArray& aiStates, const KRDatabaseMetaData* pMeta);
    // The geometry-info block of the metadata's geometries, owned by the
    // caller.
    KRFxGeometryInfoBlock* CreateGeometryInfoBlock(const KRDatabaseMetaData* pMetaData);
    // Points the per-state spec at the exporter's lists, filled
    // with what the request asks of this state.
    void PopulateSpecForState(const KRDataStateInfo* pStateInfo, const KRStateSpec& requested,
                              KRStateSpec* pStateSpec);
    static void RemoveResultIDsNotInState(KRIntArray* paiIDs, const KRIntArray* paiStateIDs);
    static void RemoveResultIDsNotInState(KRResultIDArray* paIDs, const KRIntArray* paiStateIDs);
    static void GetAllBaseResultIDs(const KRDatabaseMetaData* pMeta, const KRDataResultInfoINPArray* paInfos,
                                    KRResultIDArray* paIDs);
    static bool IsBaseResult(const KRDataResultInfo* pInfo, const KRDatabaseMetaData* pMeta);
    // The case document, the database's table of contents and the close of
    // the archive (which commits every entry): false, logged, at the first
    // that fails.
    [[nodiscard]] bool WriteCaseAndClose(KRFxAccess* pAccess, KRFxDatabase* pDatabase);

    // ---- Node and element blocks (KROKRFxDatabaseExportGeometry.cpp) -------
    [[nodiscard]] bool WriteNodes(const KRNodes* pNodes);
    [[nodiscard]] bool WriteElementsGrouped(const KRDataFEMPart* pPart);
    [[nodiscard]] bool WriteElements(const KRDataFEMPart* pPart);

    // ---- Result and value blocks (KROKRFxDatabaseExportResults.cpp) --------
    [[nodiscard]] bool CreateResultBlocks(const KRDatabaseMetaData* pMeta, const KRStateSpec& requested,
                                          KRFxDbExpResultBlocksToExport* pBlocks);
    [[nodiscard]] bool WriteResultValuesBlocks(int iPartID, const KRStateSpec& spec, const KRDatabaseMetaData* pMeta,
                                               const KRDataFEMModel* pModel, const KRFxGeometryState* pGeometryState,
                                               const KRDataState* pState, KRFxDbExpResultBlocksToExport* pBlocks);
    [[nodiscard]] bool WriteScalarResultValuesBlocks(int iPartID, const KRResultIDArray* paIDs,
                                                     const KRDatabaseMetaData* pMeta, const KRDataFEMModel* pModel,
                                                     const KRFxGeometryState* pGeometryState,
                                                     const KRDataState* pState,
                                                     KRFxDbExpResultBlocksToExport* pBlocks);
    [[nodiscard]] bool WriteVectorResultValuesBlocks(int iPartID, const KRResultIDArray* paIDs,
                                                     const KRDatabaseMetaData* pMeta, const KRDataFEMModel* pModel,
                                                     const KRFxGeometryState* pGeometryState,
                                                     const KRDataState* pState,
                                                     KRFxDbExpResultBlocksToExport* pBlocks);
    [[nodiscard]] bool WriteTensorResultValuesBlocks(int iPartID, const KRResultIDArray* paIDs,
                                                     const KRDatabaseMetaData* pMeta, const KRDataFEMModel* pModel,
                                                     const KRFxGeometryState* pGeometryState,
                                                     const KRDataState* pState,
                                                     KRFxDbExpResultBlocksToExport* pBlocks);
    [[nodiscard]] bool WriteDisplacementResultValuesBlocks(int iPartID, const KRIntArray* paiIDs,
                                                           const KRDatabaseMetaData* pMeta,
                                                           const KRDataFEMModel* pModel,
                                                           const KRFxGeometryState* pGeometryState,
                                                           const KRDataState* pState,
                                                           KRFxDbExpResultBlocksToExport* pBlocks);
    [[nodiscard]] bool WriteVisibilityResultValuesBlocks(int iPartID, const KRIntArray* paiIDs,
                                                         const KRDatabaseMetaData* pMeta, const KRDataFEMModel* pModel,
                                                         const KRFxGeometryState* pGeometryState,
                                                         const KRDataState* pState,
                                                         KRFxDbExpResultBlocksToExport* pBlocks);
    [[nodiscard]] bool WriteTransformationResultValuesBlocks(int iPartID, const KRIntArray* paiIDs,
                                                             const KRDatabaseMetaData* pMeta,
                                                             const KRDataFEMModel* pModel,
                                                             const KRFxGeometryState* pGeometryState,
                                                             const KRDataState* pState,
                                                             KRFxDbExpResultBlocksToExport* pBlocks);
    // One values block of one part result, mapped to the part's geometry
    // block; through the index map when one is given (an entry outside the
    // values, or below 0, is written undefined).
    [[nodiscard]] bool WriteScalarResultValuesBlock(const KRDataPartScalarResult* pResult, int iMapToBlockID,
                                                    const KRIntArray* paiMap);
    [[nodiscard]] bool WriteVectorResultValuesBlock(const KRDataPartVectorResult* pResult, int iMapToBlockID,
                                                    const KRIntArray* paiMap);
    [[nodiscard]] bool WriteTensorResultValuesBlock(const KRDataPartTensorResult* pResult, int iMapToBlockID,
                                                    const KRIntArray* paiMap);
    // paUndeformed: the part's undeformed node positions, subtracted with
    // the relative-displacements setting.
    [[nodiscard]] bool WriteDisplacementResultValuesBlock(const KRDataPartDisplacements* pResult, int iMapToBlockID,
                                                          const KRIntArray* paiMap,
                                                          const KRVectorArray* paUndeformed);
    [[nodiscard]] bool WriteVisibilityResultValuesBlock(const KRDataPartVisibilityResult* pResult, int iMapToBlockID,
                                                        const KRIntArray* paiMap);

private:
    // The working data of one export and the steps of its state loop.
    struct Run;
    [[nodiscard]] bool ExportStates(Run& run);
    [[nodiscard]] bool ExportState(Run& run, int iIndex);
    [[nodiscard]] bool ExportModel(Run& run, const KRDataState& state, const KRDataFEMModel& model, int iGeometryIndex);
    [[nodiscard]] bool ExportPart(Run& run, const KRDataState& state, const KRDataFEMModel& model, KRDataFEMPart* pPart,
                    int iPartIndex, int iNumParts, int iGeometryIndex);
    [[nodiscard]] bool WriteSurfaceBlocks(const KRDataFEMPart& part);
    // Drops the archive without committing it: its path stays as it was.
    void Abandon(KRFxAccess* pAccess);
    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;
    // The per-kind writers' loop over the listed results (see the source).
    template <class TList, class GetPart, class HasValues, class Mapping, class Write>
    [[nodiscard]] bool WriteKindValues(KRFEMResultType eType, const TList* pList, int iPartID, const KRDataResultInfoINPArray& infos,
                         const KRDataFEMModel* pModel, const KRFxGeometryState* pGeometryState,
                         const KRDataState* pState, KRFxDbExpResultBlocksToExport* pBlocks, GetPart getPart,
                         HasValues hasValues, Mapping mapping, Write write);
    // One values block of iNumItems items of iDimension floats.
    [[nodiscard]] bool WriteValues(int iDimension, int iMapToBlockID, float* pfValues, int iNumItems,
                     const char* pszFailure);

    KRFxDatabaseExportSettings m_settings;
    KRFxDataFEMPartSurfaceGnerator m_surfaceGenerator;
    zvl::ref<zvl::Logger> m_logger;
    KRFxDatabase* m_krfxDatabase;
    int m_iNextBlockID;
    int m_iNextResultValuesBlockID;
    int m_iNextTransformationValuesBlockID;

    // The lists the per-state spec points to.
    KRResultIDArray m_aStateScalars;
    KRResultIDArray m_aStateVectors;
    KRResultIDArray m_aStateTensors;
    KRResultIDArray m_aStateElementResults;
    KRIntArray m_aiStateDisplacements;
    KRIntArray m_aiStateTransformations;
    KRIntArray m_aiStateVisibilities;
    // The result blocks of the export under way (the registry only refers
    // to them); dropped when the next export starts and by the destructor.
    std::vector<zvl::ref<KRFxBlock>> m_heldBlocks;
    // Scratch of the value writers, kept so that a block of a state does
    // not allocate anew for every part.
    std::vector<float> m_afScratch;
    KRIntArray m_aiMap;
};
