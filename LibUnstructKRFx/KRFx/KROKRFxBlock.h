#pragma once

// KRFxBlock: the counted base of every block of a KRFx database folder. A
// block has a kind and an ID unique within its kind; it is stored as one XML
// document (named from the kind and the ID, "Nodes\Nodes0001.xml") plus data
// entries beside it. The base carries kind, ID, database, document name and
// the read state, gives the shared steps of writing and reading the block
// document, and holds the factory and the text forms of the result
// enumerations that block documents use.
//
// Subclasses that override WriteBlock() bring the base's
// WriteBlock(KRFxDatabase*) back with a using-declaration.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROFEMResultTypes.h"
#include "KRFx/KROKRFxBlockType.h"
#include "Database/KRODataResultInfo.h"
#include "Foundation/KROString.h"

#include "zvlRef.h"
#include "zvlXmlParser.h"

#include <string>

class KRFxDatabase;

namespace zvl {
class CodeLocation;
class Logger;
class String;
class XmlDocument;
class XmlElement;
} // namespace zvl

// A streamed reading of a block document (zvl::XmlParser::visit), for the
// documents that list one row per state or per item: the root's name and ID
// are taken here, the elements inside it go to Inside().
class KRFxBlockDocumentVisitor : public zvl::XmlVisitor
{
public:
    bool element(const zvl::XmlVisitedElement& element) final;
    virtual bool Inside(const zvl::XmlVisitedElement& element) = 0;

    bool HasRoot() const { return m_bRoot; }
    const std::string& GetRootName() const { return m_sRootName; }
    int GetRootID() const { return m_iRootID; }

private:
    bool m_bRoot = false;
    std::string m_sRootName;
    int m_iRootID = -1;
};

class KRFxBlock : public KRRefCountClass
{
public:
    KRFxBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxBlock() override;

    [[nodiscard]] virtual bool ReadBlock() = 0;
    [[nodiscard]] virtual bool WriteBlock() = 0;
    virtual void FreeBlock() = 0;
    // Sets the meta-data flag; overrides read their document's meta data.
    [[nodiscard]] virtual bool ReadMetaData();

    // A new, empty block of the kind's class, or null (with an assertion)
    // for the kinds without a class and values outside the table.
    static KRFxBlock* CreateBlock(KRFxBlockType eType, KRFxDatabase* pDatabase, int iID);
    // Whether CreateBlock makes a block for the kind; kinds read from files
    // are asked first, so no file can reach the factory's assertion.
    [[nodiscard]] static bool HasBlockClass(KRFxBlockType eType);

    int GetID() const { return m_iID; }
    KRFxBlockType GetType() const { return m_eType; }
    void SetFilename(KRString sName) { m_sXmlFilename = sName; }
    const KRString& GetXmlFilename() const { return m_sXmlFilename; }
    [[nodiscard]] bool IsRead() const { return m_bRead; }
    [[nodiscard]] bool IsMetaDataRead() const { return m_bMetaDataRead; }

    // Writes the block into another database for one WriteBlock() call.
    [[nodiscard]] bool WriteBlock(KRFxDatabase* pDatabase);

    // Text forms of the enumerations in block documents. Reading upper-cases
    // the text and falls back as each table says.
    static KRFEMResultType GetResultType(const KRString& sText);
    static KRString GetResultType(KRFEMResultType eType);
    static KRFEMStrainType GetStrainType(const KRString& sText);
    static KRString GetStrainType(KRFEMStrainType eType);
    static KRFEMResultMappingType GetMappingType(const KRString& sText);
    static KRString GetMappingType(KRFEMResultMappingType eType);
    static KRFEMResultDeriveOperation GetDeriveOperation(const KRString& sText);
    static KRString GetDeriveOperation(KRFEMResultDeriveOperation eOperation);

protected:
    // The block document's root after reading it: null (logged) when it
    // cannot be read, is named after another kind or carries another ID.
    zvl::XmlElement* GetRootElement(zvl::XmlDocument* pDoc);
    // GetRootElement that adds "Invalid XML" to the log when it fails.
    zvl::XmlElement* GetRootElementOrLog(zvl::XmlDocument* pDoc);
    // The block document read as a stream, with the checks and messages of
    // GetRootElementOrLog; on false, what the visitor gathered is to be
    // dropped.
    [[nodiscard]] bool VisitDocumentOrLog(KRFxBlockDocumentVisitor& visitor);
    // The root for writing: the kind's name, "xmlns" and "ID".
    zvl::XmlElement* CreateRootElement(zvl::XmlDocument* pDoc);
    // Kind name, backslash, kind name and the ID in "%.4d" form.
    KRString GetBaseFilename() const;
    // Stores the document as the base file name plus ".xml" and registers
    // the block in the database's table of contents; logs "File write
    // error" when that fails.
    [[nodiscard]] bool WriteBlockXml(const zvl::XmlDocument& doc);
    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;
    // The checks of a read document's root (present and named after the
    // kind, carrying the block's ID), logged as GetRootElement logs them.
    [[nodiscard]] bool CheckRoot(bool bNamed, int iID) const;

    int m_iID;
    KRFxBlockType m_eType;
    KRFxDatabase* m_pDatabase;
    KRString m_sXmlFilename;
    bool m_bRead;
    bool m_bMetaDataRead;
    zvl::ref<zvl::Logger> m_logger;
};
