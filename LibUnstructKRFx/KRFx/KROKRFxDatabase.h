#pragma once

// KRFxDatabase: one database folder of a KRFx archive: its database document
// "Database.xml", its table of contents "Database-TOC.xml", one document per
// block and the blocks' data entries. A writer creates the folder, writes
// blocks (each registers itself in the in-memory table of contents) and
// stores the table; a reader parses the folder into the block store, from
// the table of contents or, without one, by scanning the folder.
//
// Data entries (KROKRFxDatabaseDataFiles.cpp) are binary (".dat", the
// default) or text (".txt"); readers choose by the extension the block
// document gives.
//
// The archive is not owned and must outlive the database.

#include "Database/KRODataFEMSimulationInfo.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxBlockType.h"
#include "Foundation/KROString.h"

#include "zvlRef.h"

#include <cstddef>
#include <string>
#include <vector>

class KRFloatArray;
class KRFxAccess;
class KRFxBlock;
class KRFxBlockDB;
class KRFxTransformationResultsBlock;
class KRFxResultBlock;
class KRIntArray;
class KRProgress;
class KRRealMinMax;
class KRUbyteArray;
class KRVectorFloatArray;

namespace zvl {
class CodeLocation;
class Logger;
class String;
class XmlDocument;
class XmlElement;
class XmlVisitor;
} // namespace zvl

class KRFxDatabase
{
public:
    explicit KRFxDatabase(KRFxAccess* pAccess);
    virtual ~KRFxDatabase();
    KRFxDatabase(const KRFxDatabase&) = delete;
    KRFxDatabase& operator=(const KRFxDatabase&) = delete;

    [[nodiscard]] bool Create(const KRString& sName, int iID, const KRString& sSourceName,
                              KRFEMSimulationType eSimulationType, KRFEMSolutionType eSolutionType,
                              const KRString& sDescription);
    [[nodiscard]] bool Parse(const KRString& sFilename, KRProgress* pProgress);
    bool CreateTOC();
    [[nodiscard]] bool WriteTOC();
    [[nodiscard]] bool WriteBlock(const KRString& sElementName, int iID, const KRString& sFilename,
                                  const zvl::XmlDocument& doc, bool bOverwrite);
    [[nodiscard]] bool ReadXmlFile(const KRString& sFilename, zvl::XmlDocument* pDoc);
    // KRFxAccess::ReadXmlFileVisiting of a document in the folder.
    [[nodiscard]] bool ReadXmlFileVisiting(const KRString& sFilename, zvl::XmlVisitor& visitor, bool* pbStopped);
    [[nodiscard]] bool WriteXmlFile(const KRString& sFilename, const zvl::XmlDocument& doc, bool bOverwrite);

    int GetID() const { return m_iID; }
    const KRString& GetName() const { return m_sName; }
    const KRString& GetFolder() const { return m_sFolder; }
    const KRString& GetSourceName() const { return m_sSourceName; }
    KRFEMSimulationType GetSimulationType() const { return m_simulationType; }
    KRFEMSolutionType GetSolutionType() const { return m_solutionType; }
    KRString GetDescription() const { return m_sDescription; }
    KRFxAccess* GetAccess() const { return m_pAccess; }

    int GetNumBlocks(KRFxBlockType eType) const;
    KRFxBlock* GetBlockByID(KRFxBlockType eType, int iID);
    const KRFxBlock* GetBlockByID(KRFxBlockType eType, int iID) const;
    KRFxBlock* GetBlockByIndex(KRFxBlockType eType, int iIndex);
    const KRFxBlock* GetBlockByIndex(KRFxBlockType eType, int iIndex) const;
    int GetBlockIndex(KRFxBlockType eType, int iID) const;
    // One more than the largest ID of the kind, counting from 0.
    int GetNextUnusedBlockID(KRFxBlockType eType) const;
    KRFxBlock* GetGeometryBlock();
    KRFxBlock* GetStateInfoBlock();
    KRFxBlock* GetGeometryInfoBlock();
    // The first transformation results block, in ascending block ID order,
    // of that result ID; null when none has it.
    KRFxTransformationResultsBlock* GetTransformationResultBlockByID(int iResultID);
    // The result block of lowest ID with the type and identifier, or null.
    KRFxResultBlock* GetResultBlockByID(KRFEMResultType eType, KRResultID id);

    // Exact, case-sensitive; KRFX_BLOCK_INVALID when no kind has the name.
    static KRFxBlockType GetBlockType(const KRString& sElementName);
    static KRFxBlockType GetBlockType(const zvl::String& sElementName);
    static KRFxBlockType GetBlockType(const char* pszElementName, size_t nLength);
    // "INVALID_BLOCK" outside the table.
    static const char* GetBlockElementName(KRFxBlockType eType);

    // File references inside block documents.
    [[nodiscard]] bool AddFile(zvl::XmlElement* pParent, const KRString& sBaseFilename, int iNumItems,
                               const KRString& sIDsBaseFilename);
    [[nodiscard]] bool GetFile(const zvl::XmlElement* pParent, KRString* psFilename, int* piNumItems,
                               KRString* psIDsFilename);
    [[nodiscard]] bool AddFileInfo(zvl::XmlElement* pParent, const KRString& sElementName,
                                   const KRString& sBaseFilename, int iNumItems);
    [[nodiscard]] bool GetFileInfo(const zvl::XmlElement* pParent, const KRString& sElementName, KRString* psFilename,
                                   int* piNumItems);

    // Data entries.
    void SetWriteASCIIDataFiles(bool bASCII) { m_bWriteASCIIDataFiles = bASCII; }
    KRString GetFilenameWithExtension(const KRString& sBaseFilename) const;
    [[nodiscard]] bool WriteDataInt(const KRString& sBaseFilename, const KRIntArray& aiData,
                                    unsigned int uiValuesPerLine = 1);
    [[nodiscard]] bool WriteDataFloat(const KRString& sBaseFilename, const KRFloatArray& afData);
    [[nodiscard]] bool WriteDataVector(const KRString& sBaseFilename, const KRVectorFloatArray& avData);
    [[nodiscard]] bool WriteDataTensor(const KRString& sBaseFilename, const KRFloatArray& afData);
    [[nodiscard]] bool WriteData(const KRString& sBaseFilename, const KRUbyteArray& aubData);
    // With pbZeroBased the entry holds one-based indices, made zero-based as
    // they are read; *pbZeroBased is KRArrayOneToZeroBased's answer. With
    // piEveryIndexUsed as well, *piEveryIndexUsed is n when the binary
    // entry's indices name exactly 0 .. n-1, else 0 (also when not known);
    // iMarksExpected as KRFxAccess::ReadDataIntOneToZeroBased takes it.
    [[nodiscard]] bool ReadDataInt(const KRString& sFilename, KRIntArray* paiData, int iNumItems,
                                   bool* pbZeroBased = nullptr, int* piEveryIndexUsed = nullptr,
                                   int iMarksExpected = 0);
    // pRecord, pSquared: the values measured as KRFxAccess::ReadDataFloat
    // and ReadDataVectorAsFloat measure them (text entries too, once read).
    [[nodiscard]] bool ReadDataFloat(const KRString& sFilename, KRFloatArray* pafData, int iNumItems,
                                     KRRealMinMax* pRecord = nullptr);
    [[nodiscard]] bool ReadDataVector(const KRString& sFilename, KRVectorFloatArray* pavData, int iNumItems,
                                      KRRealMinMax* pSquared = nullptr);
    // A binary float entry of iNumItems items of iComponents floats (1 for
    // scalars, 3 for vectors) straight into doubles (KRFxAccess::
    // ReadDataFloatsAsDoubles); a text entry, or one the direct reading does
    // not take, is NOT_TAKEN and left to ReadDataFloat or ReadDataVector.
    // Failures log as those do.
    KRFxAccess::DirectRead ReadDataFloatsAsDoubles(const KRString& sFilename, int iNumItems, int iComponents,
                                                   double* pdOut, bool* pbUndefined);
    [[nodiscard]] bool ReadDataTensor(const KRString& sFilename, KRFloatArray* pafData, int iNumTensors);
    [[nodiscard]] bool ReadData(const KRString& sFilename, KRUbyteArray* paubData, int iNumItems);

private:
    [[nodiscard]] bool ParseTOC(const KRString& sPath);
    [[nodiscard]] bool ParseArchive();
    // Makes, names, reads the meta data of and stores one listed block, and
    // lists it in the in-memory table of contents. bFromTOC picks the TOC's
    // message texts.
    [[nodiscard]] bool AddParsedBlock(KRFxBlockType eType, const zvl::String& sElementName, int iID,
                                      const KRString& sFile, bool bFromTOC);
    void AddTOCEntry(KRFxBlockType eType, int iID, const KRString& sFile);
    // Folder and separator (both left out while the folder is empty) and the name.
    KRString GetPathInFolder(const KRString& sFilename) const;
    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;
    // Text float entries of iPerLine floats per line (1 for floats, 6 for
    // tensors) into the array.
    [[nodiscard]] bool ReadTextFloats(const KRString& sPath, KRFloatArray* pafData, int iNumItems, int iPerLine,
                                      const char* pszReadFailure, const char* pszParseFailure, size_t nPieceLength);
    // The count check of every data-entry read; logs the mismatch.
    [[nodiscard]] bool CheckCount(long long iExpected, long long iRead, const KRString& sPath, bool bTensors);
    // A failed binary read: the count message when the entry's size gave
    // another count, otherwise the kind's failure text.
    bool BinaryReadFailed(const KRFxAccess::ExpectedItems& expected, const KRString& sPath,
                          const char* pszFailure, bool bTensors = false);

    int m_iID;
    KRString m_sName;
    KRString m_sFolder;
    KRString m_sSourceName;
    KRFEMSimulationType m_simulationType;
    KRFEMSolutionType m_solutionType;
    KRString m_sDescription;
    KRFxAccess* m_pAccess;
    KRFxBlockDB* m_pBlockDB;
    // The in-memory table of contents, one small record per block in the
    // order registered, the file names one after the other in one string
    // (a table of a few hundred thousand blocks takes a few megabytes);
    // WriteTOC prints it as the document. Absent until Create or Parse.
    struct TOCEntry
    {
        KRFxBlockType eType;
        int iID;
        size_t uFileStart;
        size_t uFileLength;
    };
    bool m_bHasTOC = false;
    std::vector<TOCEntry> m_aTOC;
    std::string m_sTOCFiles;
    zvl::ref<zvl::Logger> m_logger;
    bool m_bWriteASCIIDataFiles;
};
