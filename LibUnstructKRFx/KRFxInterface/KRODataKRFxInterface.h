#pragma once

// KRDataKRFxInterface: the data interface of the zipped format (KRFx). It
// serves one case of a KRFx archive, held on disk or in memory, to a
// database: it opens the archive with its password, selects the case (by ID,
// by a case ID written behind a vertical bar after the file name, or the
// first one), parses the case's database folder and answers the database's
// requests from it. Cases and databases can be switched while open.
//
// One source per topic: opening, cases and databases (KRODataKRFxInterface.cpp)
// and the legacy property entry of a case (...Properties.cpp).
//
// Failures set the engine error code on the optional error object and log one
// error line on "qln.zvl.unstruct.krfx". Used from one thread at a time.

#include "KRODataInterface.h"

#include "KRODataResultInfo.h"
#include "KROKRFxInfoCase.h"
#include "KROString.h"

#include "zvlRef.h"

#include <vector>

class KRFxAccess;
class KRFxDatabase;
class KRFxZipMemFile;
class KRLegacyPropertyGroupAPI;
class KRPropertyValue;

namespace zvl {
class CodeLocation;
class Logger;
class String;
} // namespace zvl

// Of a case's view properties.
class KRImageCollection;
namespace zvl {
class PropertySetCollection;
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

    // ---- View properties of a case (...Properties.cpp) ----
    // Any case of the open archive, not only the current one. Whether the
    // case's Case.xml names a view-property entry, new or legacy, that the
    // archive holds; logs nothing of its own.
    bool HasProperties(int iCaseID);
    // Appends the property sets of the case's view-property entry to the
    // collection (pass an empty one) and adds the images that they name to
    // the image collection, in ascending order of names. Each archive entry
    // is read once: names that reach one entry ("a/b", "a\b") share its
    // image, which the collection holds once, under the first of them. True
    // when the entry was read or the case names none; a
    // texture that cannot be read is logged, adds no image of this call and
    // leaves the result true.
    bool GetCaseProperties(int iCaseID, zvl::PropertySetCollection* propertySetCollection,
                           KRImageCollection* pImageResources);
    // The reading step of GetCaseProperties.
    bool ReadPropertiesFromArchive(int iCaseID, zvl::PropertySetCollection* propertySetCollection);
    // The loading step: the images that "part_settings", "isovolume" and
    // "overlay_image" sets name, from the Textures folder of the case folder
    // (the raw entry when there is one, else the JPEG entry).
    void LoadReferencedResources(const zvl::PropertySetCollection* propertySetCollection,
                                 KRImageCollection* pImageResources, KRString sCaseFolder);

    // The legacy property groups of a case prepared for display: part
    // textures and the case logo read (each archive entry once) and handed to
    // the image collection in ascending order of names (released when it is
    // null), cut surfaces given their face set and nodes from the active
    // database, navigation-cube faces their images, older IDs moved to the
    // current ones, part attributes and the frame set pointed at model 0, the
    // feature groups dropped when the database holds precomputed features,
    // and the Case.xml "Logo" element written into the view settings. True
    // also when the case names no entry (the group is then left alone); on a
    // failure no image of the call reaches the collection and the changes
    // made to the groups stay.
    bool GetLegacyCaseProperties(int iCaseID, KRLegacyPropertyGroupAPI* pViewCaseGroup,
                                 KRImageCollection* pImageResources);
    // Replaces the archive path of an image held by the value with the image,
    // named "<case ID>_<file name of the path>"; a blank path or a value of
    // another type becomes a pointer to nothing. True for a null value; false
    // (logged) when the image cannot be read, the path then kept.
    bool ImportRGBImageProperty(int iCaseID, KRPropertyValue* pValue);

    // The legacy property groups of a case, as its legacy property entry holds
    // them, into the case group; true also when the case names no entry.
    bool ReadLegacyPropertiesFromArchive(int iCaseID, KRLegacyPropertyGroupAPI* pViewCaseGroup);

private:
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
};
