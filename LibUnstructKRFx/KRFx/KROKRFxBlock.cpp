// KRFxBlock: kinds table, factory, shared document steps and the text forms
// of the result enumerations.

#include "KRFx/KROKRFxBlock.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxBlockFactory.h"
#include "KRFx/KROKRFxDatabase.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

// GetBaseFilename indexes this table directly with the block's kind, so each row must stand at the
// position of its enumeration value. A new kind needs its row at the matching place: a missing row
// would leave a null name at the end, and shifted rows would give blocks the file names of another
// kind. The names become folder and file names, so changing one changes where blocks are written.
const KRFxBlockKind sg_KRFxBlocks[KRFX_NUM_BLOCK_TYPES] = {
    {KRFX_BLOCK_NODES, "Nodes"},
    {KRFX_BLOCK_INDEXED_FACE_SET, "IndexedFaceSet"},
    {KRFX_BLOCK_ELEMENTS, "Elements"},
    {KRFX_BLOCK_GEOMETRY, "Geometry"},
    {KRFX_BLOCK_RESULT_VALUES, "ResultValues"},
    {KRFX_BLOCK_RESULTS, "Results"},
    {KRFX_BLOCK_TEXTURE, "Texture"},
    {KRFX_BLOCK_USER, "User"},
    {KRFX_BLOCK_CROSS_SECTIONS, "CrossSections"},
    {KRFX_BLOCK_DIRECTIONS, "Directions"},
    {KRFX_BLOCK_STATE_INFO, "StateInfo"},
    {KRFX_BLOCK_SET, "Set"},
    {KRFX_BLOCK_PLOT_2D, "Plot2D"},
    {KRFX_BLOCK_PER_ELEMENT_PROPERTIES, "PerElementProperties"},
    {KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES, "TransformationResultValues"},
    {KRFX_BLOCK_TRANSFORMATION_RESULTS, "TransformationResults"},
    {KRFX_BLOCK_PRECOMPUTED_ITEM, "PrecomputedItem"},
    {KRFX_BLOCK_POSITION_RESULT_VALUES, "PositionResultValues"},
    {KRFX_BLOCK_GEOMETRY_INFO, "GeometryInfo"},
    {KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, "PrecomputedCuttingPlane"},
    {KRFX_BLOCK_PRECOMPUTED_ISOSURFACE, "PrecomputedIsosurface"},
    {KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, "PrecomputedParticleTraceGroup"},
    {KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, "PrecomputedIsovolume"},
};

namespace {

// One text table per enumeration: the written text of each value, and the
// upper-case texts read back (several may map to one value).
struct KRFxEnumText
{
    // Held as int so that one struct and two functions serve all four enumerations; the callers
    // cast the result back.
    int iValue;
    const char* pszText;
};

// Only the input is upper-cased, so a read table must hold upper-case texts; a row with a
// lower-case letter could never match. The whole text has to be equal: "Polygon" becomes "POLYGON"
// and matches, while "Poly" gets the fallback.
int KRFxEnumFromText(const KRString& sText, const KRFxEnumText* pRead, size_t nRead, int iFallback)
{
    const zvl::String sUpper = KRZvlConvertApi::toString(sText).toUpper();
    for (size_t i = 0; i < nRead; ++i)
    {
        if (sUpper == zvl::String(pRead[i].pszText)) return pRead[i].iValue;
    }
    return iFallback;
}

// Returns the text of the first row with the value, so a write table needs one row per value.
// Aliases belong in the read tables only.
KRString KRFxEnumToText(int iValue, const KRFxEnumText* pWrite, size_t nWrite, const char* pszOther)
{
    for (size_t i = 0; i < nWrite; ++i)
    {
        if (pWrite[i].iValue == iValue) return KRString(pWrite[i].pszText);
    }
    return KRString(pszOther);
}

const KRFxEnumText sg_krfxResultTypeWrite[] = {{0, "None"},       {1, "Scalar"}, {2, "Vector"},
                                               {3, "Displacement"}, {4, "Visibility"}, {5, "Tensor"},
                                               {6, "Element"}};
// There is no row for "NONE", so the written text "None" is read through the caller's fallback, as
// is any unlisted text.
const KRFxEnumText sg_krfxResultTypeRead[] = {{1, "SCALAR"},     {2, "VECTOR"}, {3, "DISPLACEMENT"},
                                              {4, "VISIBILITY"}, {5, "TENSOR"}, {6, "ELEMENT"}};

const KRFxEnumText sg_krfxStrainTypeWrite[] = {{0, "None"}, {1, "Engineering"}, {2, "Standard"}};
// "None" needs no row here, because GetStrainType falls back to KRFEM_STRAIN_NONE.
const KRFxEnumText sg_krfxStrainTypeRead[] = {{1, "ENGINEERING"}, {2, "STANDARD"}};

const KRFxEnumText sg_krfxMappingWrite[] = {{1, "Node"}, {2, "Element"}, {3, "ElementNode"}, {4, "Surface"}};
// "POLYGON" and "POLYGONNODE" are second names for 2 and 3. They are not kept on writing:
// "PolygonNode" is read as 3 and written as "ElementNode". The value 99 has no row in the write
// table and is written as "Unknown".
const KRFxEnumText sg_krfxMappingRead[] = {{1, "NODE"},        {2, "ELEMENT"},     {2, "POLYGON"},
                                           {3, "ELEMENTNODE"}, {3, "POLYGONNODE"}, {4, "SURFACE"},
                                           {99, "SURFACENODE"}};

const KRFxEnumText sg_krfxDeriveWrite[] = {
    {0, "None"},          {1, "X Component"},    {2, "Y Component"},    {3, "Z Component"},
    {4, "Magnitude"},     {5, "XX Component"},   {6, "YY Component"},   {7, "ZZ Component"},
    {8, "XY Component"},  {9, "YZ Component"},   {10, "ZX Component"},  {11, "Von Mises"},
    {12, "1st Principal"}, {13, "2nd Principal"}, {14, "3rd Principal"}, {15, "1st Principal Vector"},
    {16, "2nd Principal Vector"}, {17, "3rd Principal Vector"}, {18, "Displacement Vector"}};
// "NONE" has its own row because unlisted texts fall back to KRFEM_DERIVE_UNSPECIFIED instead. 99
// has no write row, so it is written as the fallback text "Unknown", which this table reads back
// as 99.
const KRFxEnumText sg_krfxDeriveRead[] = {
    {0, "NONE"},          {1, "X COMPONENT"},    {2, "Y COMPONENT"},    {3, "Z COMPONENT"},
    {4, "MAGNITUDE"},     {5, "XX COMPONENT"},   {6, "YY COMPONENT"},   {7, "ZZ COMPONENT"},
    {8, "XY COMPONENT"},  {9, "YZ COMPONENT"},   {10, "ZX COMPONENT"},  {11, "VON MISES"},
    {12, "1ST PRINCIPAL"}, {13, "2ND PRINCIPAL"}, {14, "3RD PRINCIPAL"}, {15, "1ST PRINCIPAL VECTOR"},
    {16, "2ND PRINCIPAL VECTOR"}, {17, "3RD PRINCIPAL VECTOR"}, {18, "DISPLACEMENT VECTOR"}, {99, "UNKNOWN"}};

// Takes the length from the array type, so a row added to a table is counted without further
// change. Passing a pointer does not compile, which keeps a wrong count from slipping in.
template <size_t N>
size_t KRFxCount(const KRFxEnumText (&)[N])
{
    return N;
}

} // namespace

// The kind starts as invalid and has to be set by the subclass before names, root elements or
// checks are used, since they all derive from m_eType. The database is kept as a plain pointer
// without a reference, so it must outlive the use of the block.
KRFxBlock::KRFxBlock(KRFxDatabase* pDatabase, int iID)
    : m_iID(iID),
      m_eType(KRFX_BLOCK_INVALID),
      m_pDatabase(pDatabase),
      m_bRead(false),
      m_bMetaDataRead(false),
      m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krfx")))
{
}

KRFxBlock::~KRFxBlock() {}

bool KRFxBlock::ReadMetaData()
{
    m_bMetaDataRead = true;
    return true;
}

// The four kinds listed have a name in the table but no class. All others are accepted by range
// alone, so a new kind counts as having a class until it is listed here, and then needs a maker in
// KRFxBlockFactory.
bool KRFxBlock::HasBlockClass(KRFxBlockType eType)
{
    switch (eType)
    {
    case KRFX_BLOCK_TEXTURE:
    case KRFX_BLOCK_USER:
    case KRFX_BLOCK_DIRECTIONS:
    case KRFX_BLOCK_PER_ELEMENT_PROPERTIES:
        return false;
    default:
        return eType >= 0 && eType < KRFX_NUM_BLOCK_TYPES;
    }
}

KRFxBlock* KRFxBlock::CreateBlock(KRFxBlockType eType, KRFxDatabase* pDatabase, int iID)
{
    // The factory is asked only for kinds that have a class; a null from either side ends in the
    // same assertion below.
    KRFxBlock* pBlock = HasBlockClass(eType) ? KRFxBlockFactory::Create(eType, pDatabase, iID) : nullptr;
    // Every kind with a class has its maker.
    if (!pBlock) ZVL_FAIL_MSG("Block type not implemented");
    return pBlock;
}

// Redirects the subclass's WriteBlock() by swapping m_pDatabase for the length of the call.
// Everything reached from there, WriteBlockXml included, then sees the target database instead of
// the block's own. The own pointer is put back whether the write succeeded or not.
bool KRFxBlock::WriteBlock(KRFxDatabase* pDatabase)
{
    ZVL_ASSERT_RETURN(pDatabase, false);
    KRFxDatabase* pOwn = m_pDatabase;
    m_pDatabase = pDatabase;
    const bool bOk = WriteBlock();
    m_pDatabase = pOwn;
    return bOk;
}

void KRFxBlock::LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    // The caller has already built the message, so the level test spares only the logger call. The
    // null test lets a block without a logger run on quietly.
    if (m_logger && m_logger->isErrorEnabled()) m_logger->error(sMessage, location);
}

KRString KRFxBlock::GetBaseFilename() const
{
    // The range test keeps a block whose kind is still invalid from reading outside the table.
    const char* pszName = m_eType >= 0 && m_eType < KRFX_NUM_BLOCK_TYPES ? sg_KRFxBlocks[m_eType].szElementName
                                                                         : "INVALID_BLOCK";
    // Four digits are a minimum, not a limit: a Results block with ID 42 gives
    // "Results\Results0042", and ID 12345 gives "Results\Results12345".
    return KRString::MakeForm("%s\\%s%.4d", pszName, pszName, m_iID);
}

zvl::XmlElement* KRFxBlock::CreateRootElement(zvl::XmlDocument* pDoc)
{
    ZVL_ASSERT_RETURN(pDoc, nullptr);
    // Name and ID come from the same members CheckRoot compares on reading, so a block written
    // here is accepted when it is read under the same kind and ID.
    return pDoc->createRootElement(zvl::String(KRFxDatabase::GetBlockElementName(m_eType)), m_iID,
                                   zvl::String(zvl::XmlDocument::formatNamespaceUri()));
}

bool KRFxBlock::WriteBlockXml(const zvl::XmlDocument& doc)
{
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    // The null test is repeated after the assertion so that a missing database also ends in the
    // logged failure instead of a dereference, should the assertion let execution continue.
    if (!m_pDatabase || !m_pDatabase->WriteBlock(KRString(KRFxDatabase::GetBlockElementName(m_eType)), m_iID,
                                                 GetBaseFilename() + KRString(L".xml"), doc, true))
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Takes the findings instead of an element, so that the tree reader and the streaming reader share
// the same checks and messages. With bNamed false the ID is not looked at.
bool KRFxBlock::CheckRoot(bool bNamed, int iID) const
{
    const char* pszName = KRFxDatabase::GetBlockElementName(m_eType);
    if (!bNamed)
    {
        LogError(zvl::String("Illegal root element in %1 block Xml '%2'")
                     .arg(zvl::String(pszName))
                     .arg(KRZvlConvertApi::toString(m_sXmlFilename)),
                 ZVL_CODE_LOCATION);
        return false;
    }
    // The ID in the document must agree with the one the block was created with; otherwise a
    // swapped or misnamed file would be taken for this block's data.
    if (iID != m_iID)
    {
        LogError(zvl::String("%1 block ID %2 in '%3' does not match ID %4 in Database-TOC")
                     .arg(zvl::String(pszName))
                     .arg(iID)
                     .arg(KRZvlConvertApi::toString(m_sXmlFilename))
                     .arg(m_iID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

zvl::XmlElement* KRFxBlock::GetRootElement(zvl::XmlDocument* pDoc)
{
    ZVL_ASSERT_RETURN(pDoc && m_pDatabase, nullptr);
    if (!m_pDatabase->ReadXmlFile(m_sXmlFilename, pDoc)) return nullptr;
    zvl::XmlElement* pRoot = pDoc->getRootElement(zvl::String(KRFxDatabase::GetBlockElementName(m_eType)));
    // A root without an ID attribute counts as -1 and so fails for any block with an ID of zero or
    // more. When there is no root, the -1 is only a filler, because the name check fails first.
    if (!CheckRoot(pRoot != nullptr, pRoot ? pRoot->getAttributeInt(zvl::String("ID"), -1) : -1)) return nullptr;
    return pRoot;
}

zvl::XmlElement* KRFxBlock::GetRootElementOrLog(zvl::XmlDocument* pDoc)
{
    zvl::XmlElement* pRoot = GetRootElement(pDoc);
    // Added on top of any message from GetRootElement, which returns null without one of its own
    // when ReadXmlFile fails.
    if (!pRoot) LogError(zvl::String("Invalid XML"), ZVL_CODE_LOCATION);
    return pRoot;
}

bool KRFxBlockDocumentVisitor::element(const zvl::XmlVisitedElement& element)
{
    // The root has depth 1; whatever lies deeper goes to Inside(), whose result is returned
    // unchanged. Inside() runs before the root has been checked, because VisitDocumentOrLog
    // compares name and ID only after the visit.
    if (element.depth() > 1) return Inside(element);
    m_bRoot = true;
    m_sRootName = element.name();
    m_iRootID = element.getAttributeInt("ID", -1);
    return true;
}

bool KRFxBlock::VisitDocumentOrLog(KRFxBlockDocumentVisitor& visitor)
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    bool bStopped = false;
    // The root is checked only after a successful read, so a document that cannot be read does not
    // also log an illegal root. HasRoot() is asked first, since the name stays empty and the ID -1
    // until a root has been seen.
    const bool bRead = m_pDatabase->ReadXmlFileVisiting(m_sXmlFilename, visitor, &bStopped) &&
                       CheckRoot(visitor.HasRoot() &&
                                     visitor.GetRootName() == KRFxDatabase::GetBlockElementName(m_eType),
                                 visitor.GetRootID());
    if (!bRead) LogError(zvl::String("Invalid XML"), ZVL_CODE_LOCATION);
    return bRead;
}

// Unlisted or empty text yields KRFEM_RESTYPE_SCALAR, so a caller cannot tell a misspelt type from
// a scalar one.
KRFEMResultType KRFxBlock::GetResultType(const KRString& sText)
{
    return static_cast<KRFEMResultType>(
        KRFxEnumFromText(sText, sg_krfxResultTypeRead, KRFxCount(sg_krfxResultTypeRead), KRFEM_RESTYPE_SCALAR));
}

KRString KRFxBlock::GetResultType(KRFEMResultType eType)
{
    return KRFxEnumToText(eType, sg_krfxResultTypeWrite, KRFxCount(sg_krfxResultTypeWrite), "Unknown");
}

KRFEMStrainType KRFxBlock::GetStrainType(const KRString& sText)
{
    return static_cast<KRFEMStrainType>(
        KRFxEnumFromText(sText, sg_krfxStrainTypeRead, KRFxCount(sg_krfxStrainTypeRead), KRFEM_STRAIN_NONE));
}

// A value outside the table is written as "None" here, where the other three enumerations write
// "Unknown".
KRString KRFxBlock::GetStrainType(KRFEMStrainType eType)
{
    return KRFxEnumToText(eType, sg_krfxStrainTypeWrite, KRFxCount(sg_krfxStrainTypeWrite), "None");
}

// Accepts the polygon names as well as the element names, and gives KRFEM_RESMAPPING_UNKNOWN for
// unlisted text.
KRFEMResultMappingType KRFxBlock::GetMappingType(const KRString& sText)
{
    return static_cast<KRFEMResultMappingType>(
        KRFxEnumFromText(sText, sg_krfxMappingRead, KRFxCount(sg_krfxMappingRead), KRFEM_RESMAPPING_UNKNOWN));
}

KRString KRFxBlock::GetMappingType(KRFEMResultMappingType eType)
{
    return KRFxEnumToText(eType, sg_krfxMappingWrite, KRFxCount(sg_krfxMappingWrite), "Unknown");
}

// The words must be separated as in the table: "Von Mises" is found in any case, "VonMises" gives
// KRFEM_DERIVE_UNSPECIFIED.
KRFEMResultDeriveOperation KRFxBlock::GetDeriveOperation(const KRString& sText)
{
    return static_cast<KRFEMResultDeriveOperation>(
        KRFxEnumFromText(sText, sg_krfxDeriveRead, KRFxCount(sg_krfxDeriveRead), KRFEM_DERIVE_UNSPECIFIED));
}

KRString KRFxBlock::GetDeriveOperation(KRFEMResultDeriveOperation eOperation)
{
    return KRFxEnumToText(eOperation, sg_krfxDeriveWrite, KRFxCount(sg_krfxDeriveWrite), "Unknown");
}
