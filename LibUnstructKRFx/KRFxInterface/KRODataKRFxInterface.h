#pragma once

// KRDataKRFxInterface: the data interface of the zipped format (KRFx). It
// serves one case of a KRFx archive, held on disk or in memory, to a
// database: it opens the archive with its password, selects the case (by ID,
// by a case ID written behind a vertical bar after the file name, or the
// first one), parses the case's database folder and answers the database's
// requests from it. Cases and databases can be switched while open.
//
// One source per topic: opening, cases and databases (KRODataKRFxInterface.cpp)
// the legacy property entry of a case (...Properties.cpp) and the geometry of
// a state with its parts, beam expansions and polyhedra (...Geometry.cpp).
//
// Failures set the engine error code on the optional error object and log one
// error line on "qln.zvl.unstruct.krfx". Used from one thread at a time.

#include "KRODataInterface.h"

#include "KRODataResultInfo.h"
#include "KROKRFxInfoCase.h"
#include "KROString.h"

#include "zvlRef.h"

#include <vector>

class KRDataFEMElements;
class KRDataFEMPart;
class KRFxAccess;
class KRFxDatabase;
class KRFxElementBlock;
class KRFxIndexedFaceSetBlock;
class KRFxNodeBlock;
class KRFxZipMemFile;
class KRLegacyPropertyGroupAPI;

namespace zvl {
class CodeLocation;
class Logger;
class String;
} // namespace zvl

class KRDataKRFxInterface : public KRDataInterface
{
public:
    KRDataKRFxInterface();
    ~KRDataKRFxInterface() override;
    KRDataKRFxInterface(const KRDataKRFxInterface&) = delete;
    KRDataKRFxInterface& operator=(const KRDataKRFxInterface&) = delete;

    // "KRFx", "KRFx (KRF 2.x) File", "*.krfx".
    KRDataInterfaceInfo GetInfo() const override;
    // Whether the single file name names a KRFx file.
    bool IsDatabase(const KRStringArray& asFiles) const override;
    // A new closed interface with this one's base settings.
    KRDataInterface* CreateInterface() const override;
    // Opens the archive of the one file name and the case it selects
    // ("model.krfx | 3" selects case 3, "model.krfx" the first case).
    bool Open(const KRStringArray& asFiles, KRProgress* pProgress, KRError* pError) override;
    // Opens an archive held in memory and the case with that ID (a negative
    // ID selects the first case).
    bool Open(const KRFxZipMemFile* pKRFxMemFile, int iCaseID, KRProgress* pProgress, KRError* pError);
    // Closes the archive; the database object and the case stay. True.
    bool Close() override;
    // The meta data reader comes with the result and geometry readers; until
    // then the base's answer.
    bool GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError) override;
    // Closes and reopens the archive file; serves the first case afterwards.
    bool Reload();

    void SetPassword(const KRString& sPassword);
    void SetReadShellsOnlyFlag(const bool& bReadShellsOnly);

    // Cases and databases.
    int GetNumCases();
    bool GetCase(int iIndex, KRFxInfoCase* pCaseInfo);
    bool SetActiveDatabase(int iDatabaseID, bool* pbDatabaseChanged);
    bool SetCurrentCaseID(int iCaseID, bool* pbDatabaseChanged);
    int GetCurrentCaseID() const;
    KRString GetCurrentCaseName() const;
    KRString GetCurrentCaseDescription() const;
    // "Filename : <name> Compressed : Yes/No Signed : ... Encrypted : ...
    // Binary : ...".
    KRString GetKRFxInfo();
    // Whether the active database holds precomputed display features.
    bool HasPreComputedFeatures() const;

    // The legacy property groups of a case, as its legacy property entry holds
    // them, into the case group; true also when the case names no entry.
    bool ReadLegacyPropertiesFromArchive(int iCaseID, KRLegacyPropertyGroupAPI* pViewCaseGroup);

    // ------------------------------------------------------------------
    // Geometry (KRODataKRFxInterfaceGeometry.cpp)

    // The parts of geometry index spec.GetModelID() of the state, one slot
    // per part ID the meta data lists for that index; a part the state lacks
    // is an empty part with its ID. A part ID given twice fails (code 9).
    bool GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry, KRProgress* pProgress,
                     KRError* pError) override;
    // A new part of the block over the nodes it uses, numbered in node block
    // order; null (code set, logged) on failure.
    KRDataFEMPart* CreateFEMPart(KRFxIndexedFaceSetBlock* pBlock, int iPartID, KRError* pError);
    KRDataFEMPart* CreateFEMPart(KRFxElementBlock* pBlock, int iPartID, KRError* pError);
    // As the element routine, with the nodes numbered in the order of their
    // first reference, over scratch buffers lent by the caller (flags all 0
    // on entry and on return, new indices, order).
    KRDataFEMPart* CreateFEMPart_reuse(KRFxElementBlock* pBlock, int iPartID, KRError* pError,
                                       std::vector<unsigned char>& aubUsed, std::vector<int>& aiNewIndex,
                                       std::vector<int>& aiOrder);
    // The block's beam cross sections, orientations and eccentricities as the
    // set's expansion manager; true also when the block has none. False
    // (logged) for a missing or unreadable cross-sections block, counts that
    // do not fit the groups or a cross section the block lacks.
    bool CreateFEMElementExpansions(KRDataFEMElements* pElements, KRFxElementBlock* pBlock);
    // The polyhedron faces of the block's polyhedron groups into the set;
    // false (logged) for face data on a group of another type, values that
    // do not fit a byte or elements outside the set.
    bool CreatePolyhedronData(KRDataFEMElements* pElements, KRFxElementBlock* pBlock);

private:
    // Scratch of node compaction while one geometry is built.
    struct GeometryScratch
    {
        std::vector<unsigned char> aubUsed;
        std::vector<int> aiNewIndex;
        std::vector<int> aiOrder;
    };
    KRDataFEMPart* CreateElementPart(KRFxElementBlock* pBlock, int iPartID, KRError* pError, bool bBlockOrder,
                                     std::vector<unsigned char>& aubUsed, std::vector<int>& aiNewIndex,
                                     std::vector<int>& aiOrder);
    // The node block a part's block names, or null (code 9, logged).
    KRFxNodeBlock* FindPartNodeBlock(const char* pszKind, int iBlockID, int iNodeBlockID, KRError* pError);

    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;
    // Steps shared by both opens once the archive is open: password, counts
    // (bFromDisk picks the disk form's checks and texts), case, database.
    // On success the new database object and the case record are handed out.
    bool OpenSelectedCase(int iCaseID, bool bFromDisk, KRProgress* pProgress, KRError* pError,
                          KRFxInfoCase* pCase);
    // Parses the database folder with that document path into a new object;
    // replaces the active database only on success.
    bool ParseDatabase(const KRString& sDatabasePath, KRProgress* pProgress);

    KRFxAccess* m_pAccess;
    KRFxZipMemFile* m_pMemFile;
    KRFxDatabase* m_pDatabase;
    KRString m_password;
    bool m_bReadShellsOnly;
    KRFxInfoCase m_currentCase;
    zvl::ref<zvl::Logger> m_logger;
    std::vector<KRDataResultInfo> m_derivedResultInfos;
    std::vector<std::vector<int>> m_geometryArrPartIdArr;
    GeometryScratch m_geometryScratch;
};
