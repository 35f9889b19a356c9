// The KRFx file source. A case by position is found through a temporary
// read-only archive access (the interface itself takes a case id, appended
// to the path as " | id"); the database then opens through the interface,
// which reads the case's metadata, and, for the file variants, instantiates
// the registered result calculators. A memory archive opens the interface
// directly and reads the metadata without that step. Every failure leaves
// the source as it was, with the code of the first failure.

#include "qlnUgDataSourceKRFx.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgFileSourceSupport_p.h"
#include "qlnUgKRFxFileBrowser.h"
#include "qlnUgKRFxMemoryFile.h"
#include "qlnUgLog_p.h"

#include "qlnConvert.h"
#include "qlnImageResources.h"
#include "qlnPropertySetCollection.h"

#include "DataModel/KROImageCollection.h"
#include "Database/KRODataInterfaceFactory.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROError.h"
#include "Foundation/KROFile.h"
#include "Foundation/KROFloatArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "KRFxProperties/KROKRFxLegacyPropertyConverter.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include "zvlFile.h"
#include "zvlPropertySetCollection.h"
#include "zvlRef.h"

#include <limits>

namespace qln {
namespace ug {

namespace {

const char* const kUgKRFxLogger = "qln.comp.UnstructGrid.krfx";

// The KRFx interface of the source's database, or null after the failed
// check.
template <class DatabaseT>
auto ugKRFxInterface(DatabaseT* database)
{
    auto* krInterface = database ? database->GetInterface() : nullptr;
    using InterfaceT = std::conditional_t<std::is_const<DatabaseT>::value, const KRDataKRFxInterface, KRDataKRFxInterface>;
    if (!QLNUG_CHECK(krInterface, nullptr)) return static_cast<InterfaceT*>(nullptr);
    if (!QLNUG_CHECK_AS(krInterface->GetType() == KRDataInterfaceFactory::TYPE_ZIPPED,
                        "krInterface->GetType() == KR_INTERFACE_KRFX", nullptr))
        return static_cast<InterfaceT*>(nullptr);
    return static_cast<InterfaceT*>(krInterface);
}

// A failure of the case lookup: the line on the source's logger and the
// code; false.
bool ugKRFxRefuse(const zvl::String& message, Error::Code code, Error* error, const zvl::CodeLocation& location)
{
    internal::ugLogErrorOn(kUgKRFxLogger, message, location);
    Error::safeSetErrorCode(error, code);
    return false;
}

// A path that names a fifo, a device or a folder is refused before the
// archive is looked at: a fifo would block its opening.
bool ugKRFxRefusedAsNoFile(const zvl::String& fileName, Error* error)
{
    const zvl::String problem = zvl::File::nonRegularFileProblem(fileName);
    if (problem.isEmpty()) return false;
    static_cast<void>(
        ugKRFxRefuse(zvl::String("Error opening file, ") + problem, Error::ERR_FILE_OPEN, error, ZVL_CODE_LOCATION));
    return true;
}

// The texts of the case lookup, for a file (with its name) or for memory.
struct UgKRFxLookupTexts
{
    const char* numCases;
    const char* caseInfo;
};

// The id of the case at a position of an opened archive; false after the
// failure is reported.
bool ugKRFxCaseIdAt(KRFxAccess& access, const qln::Str& password, size_t caseIndex, const UgKRFxLookupTexts& texts,
                    const zvl::String& fileName, Error* error, int* caseId)
{
    // A password the archive does not take shows when its entries are read.
    static_cast<void>(access.SetPassword(Convert::toKRString(password)));
    int numCasesInFile = 0;
    if (!access.GetNumCases(&numCasesInFile))
        return ugKRFxRefuse(zvl::String(texts.numCases).arg(fileName), Error::ERR_FILE_READ, error, ZVL_CODE_LOCATION);
    // A position past the case list names no case entry.
    KRFxInfoCase info;
    if (!QLNUG_CHECK(caseIndex < static_cast<size_t>(numCasesInFile), nullptr) ||
        !access.GetCase(static_cast<int>(caseIndex), &info))
        return ugKRFxRefuse(zvl::String(texts.caseInfo).arg(fileName), Error::ERR_FILE_READ, error, ZVL_CODE_LOCATION);
    *caseId = info.m_iID;
    return true;
}

} // namespace

class DataSourceKRFxPrivate
{
public:
    qln::Str m_password;
    bool m_readShellsOnly = false;
};

DataSourceKRFx::DataSourceKRFx(int dataSourceId)
    : DataSourceInterface(dataSourceId), m_krfxPimpl(new DataSourceKRFxPrivate)
{
}

DataSourceKRFx::~DataSourceKRFx() = default;

bool DataSourceKRFx::open(const qln::Str& fileName, Error* error) { return openCase(fileName, 0, error); }

namespace {

// A new database over a new KRFx interface, with the source's id, the
// process-wide calculator registry and the password.
zvl::ref<KRDatabase> ugKRFxNewDatabase(int id, const qln::Str& password, bool readShellsOnly, bool applyShellsFlag,
                                      KRDataKRFxInterface** krInterfaceOut)
{
    KRDataKRFxInterface* krInterface = new KRDataKRFxInterface;
    krInterface->SetPassword(Convert::toKRString(password));
    if (applyShellsFlag) krInterface->SetReadShellsOnlyFlag(readShellsOnly);
    zvl::ref<KRDatabase> database(new KRDatabase(krInterface));
    database->SetID(id);
    database->SetResultCalculatorRegistry(DataSourceInterface::internal_resultCalculatorRegistryInstance());
    *krInterfaceOut = krInterface;
    return database;
}

// Opens a file's case through a new database and hands it to the source.
// A case opened by position (not by id) hands the read-shells-only flag to
// the interface and takes the interface's summary as its description.
bool ugKRFxOpenFile(DataSourceKRFx& source, const KRString& path, const qln::Str& password, bool byPosition,
                    bool readShellsOnly, Error* error)
{
    KRDataKRFxInterface* krInterface = nullptr;
    zvl::ref<KRDatabase> database = ugKRFxNewDatabase(source.id(), password, readShellsOnly, byPosition, &krInterface);
    database->SetFilename(path);
    KRError krError;
    if (!database->Open(nullptr, &krError))
    {
        const zvl::String shown(path);
        internal::ugReportOpenFailure(kUgKRFxLogger, "Error opening KRFx file. (UnstructError: %1) '%2'", krError, &shown,
                                      error, ZVL_CODE_LOCATION);
        return false;
    }
    if (byPosition) database->SetDescription(krInterface->GetKRFxInfo());
    source.internal_setDatabase(database.p());
    source.updateDirectoryFromDatabase();
    return true;
}

} // namespace

bool DataSourceKRFx::openCase(const qln::Str& fileName, size_t caseIndex, Error* error)
{
    QLNUG_CHECK(!isOpen(), nullptr);
    const zvl::String name = qln::Convert::toZvlString(fileName);
    KRString path = Convert::toKRString(fileName);
    QLNUG_LOG_DEBUG_ON(kUgKRFxLogger, zvl::String("Opening file: '%1'").arg(name));
    if (ugKRFxRefusedAsNoFile(name, error)) return false;
    if (caseIndex > 0)
    {
        if (!KRCheckFileAccess(~path, KR_ACCESS_EXIST))
            return ugKRFxRefuse(zvl::String("Error opening file, file not found: '%1'").arg(name),
                                Error::ERR_FILE_NOT_FOUND, error, ZVL_CODE_LOCATION);
        if (!KRCheckFileAccess(~path, KR_ACCESS_READ))
            return ugKRFxRefuse(zvl::String("Error opening file, have not read access: '%1'").arg(name),
                                Error::ERR_FILE_OPEN, error, ZVL_CODE_LOCATION);
        if (!KRFxAccess::IsKRFxFile(path))
            return ugKRFxRefuse(zvl::String("Error opening file. The file is not a KRFx file: '%1'").arg(name),
                                Error::ERR_WRONG_FILE_TYPE, error, ZVL_CODE_LOCATION);
        KRFxAccess access;
        if (!access.Open(path, KR_ZIP_OPEN_READ_ONLY))
            return ugKRFxRefuse(zvl::String("Error opening file: '%1'").arg(name), Error::ERR_FILE_OPEN, error,
                                ZVL_CODE_LOCATION);
        int caseId = -1;
        if (!ugKRFxCaseIdAt(access, m_krfxPimpl->m_password, caseIndex,
                            {"Error getting num cases from file: '%1'", "Error getting case info from file: '%1'"}, name,
                            error, &caseId))
            return false;
        path = path + KRString::MakeForm(" | %d", caseId);
        QLNUG_LOG_DEBUG_ON(kUgKRFxLogger,
                           zvl::String("KRFxAccess success. Path with case number: '%1'").arg(zvl::String(path)));
    }
    return ugKRFxOpenFile(*this, path, m_krfxPimpl->m_password, true, m_krfxPimpl->m_readShellsOnly, error);
}

bool DataSourceKRFx::openCaseById(const qln::Str& fileName, int caseId, Error* error)
{
    QLNUG_CHECK(!isOpen(), nullptr);
    if (ugKRFxRefusedAsNoFile(qln::Convert::toZvlString(fileName), error)) return false;
    const KRString path = Convert::toKRString(fileName) + KRString::MakeForm(" | %d", caseId);
    return ugKRFxOpenFile(*this, path, m_krfxPimpl->m_password, false, false, error);
}

bool DataSourceKRFx::openCase(const KRFxMemoryFile* memoryFile, size_t caseIndex, Error* error)
{
    QLNUG_CHECK(!isOpen(), nullptr);
    if (!QLNUG_CHECK(memoryFile, "memoryFile cannot be NULL")) return false;
    KRFxAccess access;
    if (!access.Open(memoryFile->internal_krfxZipMemFile(), KR_ZIP_OPEN_READ_ONLY))
        return ugKRFxRefuse(zvl::String("Error opening memory KRFx file"), Error::ERR_FILE_OPEN, error, ZVL_CODE_LOCATION);
    int caseId = -1;
    if (!ugKRFxCaseIdAt(access, m_krfxPimpl->m_password, caseIndex,
                        {"Error getting num cases from memory file", "Error getting case info from memory file"},
                        zvl::String(), error, &caseId))
        return false;
    KRDataKRFxInterface* krInterface = nullptr;
    zvl::ref<KRDatabase> database =
        ugKRFxNewDatabase(id(), m_krfxPimpl->m_password, m_krfxPimpl->m_readShellsOnly, true, &krInterface);
    KRError krError;
    if (!krInterface->Open(memoryFile->internal_krfxZipMemFile(), caseId, nullptr, &krError))
    {
        internal::ugReportOpenFailure(kUgKRFxLogger, "Error opening KRFx file. (UnstructError: %1)", krError, nullptr,
                                      error, ZVL_CODE_LOCATION);
        return false;
    }
    if (!database->UpdateMetaData(nullptr, &krError))
    {
        internal::ugReportOpenFailure(kUgKRFxLogger, "Error getting meta data from KRFx file. (UnstructError: %1)",
                                      krError, nullptr, error, ZVL_CODE_LOCATION);
        return false;
    }
    internal_setDatabase(database.p());
    updateDirectoryFromDatabase();
    return true;
}

bool DataSourceKRFx::isOpen() const
{
    const KRDatabase* database = internal_database();
    return database && database->IsOpen();
}

void DataSourceKRFx::close()
{
    if (KRDatabase* database = internal_database()) database->Close();
}

void DataSourceKRFx::setPassword(const qln::Str& password) { m_krfxPimpl->m_password = password; }

void DataSourceKRFx::setReadShellsOnly(bool readShellsOnly) { m_krfxPimpl->m_readShellsOnly = readShellsOnly; }

bool DataSourceKRFx::caseProperties(PropertySetCollection* propSetCollection, ImageResources* imageResources)
{
    if (!QLNUG_CHECK(propSetCollection, "propSetCollection cannot be NULL")) return false;
    // The case's images need somewhere to go.
    if (!QLNUG_CHECK(imageResources, "imageResources cannot be NULL")) return false;
    if (!QLNUG_CHECK(isOpen(), nullptr)) return false;
    KRDataKRFxInterface* krInterface = ugKRFxInterface(internal_database());
    if (!krInterface) return false;

    zvl::ref<KRImageCollection> images(new KRImageCollection);
    zvl::ref<zvl::PropertySetCollection> sets(new zvl::PropertySetCollection);
    const int currentCase = krInterface->GetCurrentCaseID();
    bool found = false;
    if (krInterface->GetCaseProperties(currentCase, sets.p(), images.p()))
    {
        found = sets->count() > 0;
        internal::ugAddImagesToResources(*images, imageResources);
    }
    if (!found)
    {
        zvl::ref<KRLegacyPropertyGroupAPI> legacy(new KRLegacyPropertyGroupAPI);
        if (krInterface->GetLegacyCaseProperties(currentCase, legacy.p(), images.p()))
        {
            sets = KRFxLegacyPropertyConverter(*legacy, *internal_database()->GetMetaData()).convertToKRFx3Properties();
            found = sets.notNull() && sets->count() > 0;
            internal::ugAddImagesToResources(*images, imageResources);
        }
    }
    return found && internal::ugAppendPropertySets(*sets, propSetCollection);
}

bool DataSourceKRFx::isDisplayModelOnly()
{
    KRDataKRFxInterface* krInterface = ugKRFxInterface(internal_database());
    return krInterface && krInterface->IsDisplayModelOnly();
}

int DataSourceKRFx::caseId() const
{
    const KRDataKRFxInterface* krInterface = ugKRFxInterface(internal_database());
    return krInterface ? krInterface->GetCurrentCaseID() : -1;
}

qln::Str DataSourceKRFx::caseName() const
{
    const KRDataKRFxInterface* krInterface = ugKRFxInterface(internal_database());
    return krInterface ? Convert::toStr(krInterface->GetCurrentCaseName()) : qln::Str();
}

qln::Str DataSourceKRFx::caseDescription() const
{
    const KRDataKRFxInterface* krInterface = ugKRFxInterface(internal_database());
    return krInterface ? Convert::toStr(krInterface->GetCurrentCaseDescription()) : qln::Str();
}

size_t DataSourceKRFx::plotDataCount() const
{
    const KRDataKRFxInterface* krInterface = ugKRFxInterface(internal_database());
    return krInterface ? static_cast<size_t>(krInterface->GetNum2DPlots()) : 0;
}

qln::Str DataSourceKRFx::plotDataName(size_t plotIndex)
{
    KRDataKRFxInterface* krInterface = ugKRFxInterface(internal_database());
    return krInterface ? Convert::toStr(krInterface->GetPlotName(static_cast<int>(plotIndex))) : qln::Str();
}

size_t DataSourceKRFx::plotDataVariableCount(size_t plotIndex)
{
    KRDataKRFxInterface* krInterface = ugKRFxInterface(internal_database());
    if (!krInterface) return std::numeric_limits<size_t>::max();
    const int count = krInterface->GetPlotNumVariablesX(static_cast<int>(plotIndex));
    return count < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(count);
}

qln::Str DataSourceKRFx::plotDataVariableName(size_t plotIndex, size_t variableIndex)
{
    KRDataKRFxInterface* krInterface = ugKRFxInterface(internal_database());
    if (!krInterface) return qln::Str();
    const KRStringArray names = krInterface->GetPlotVariableNamesX(static_cast<int>(plotIndex));
    // An index the plot lacks names nothing.
    if (variableIndex >= static_cast<size_t>(names.GetNumItems())) return qln::Str();
    return Convert::toStr(names.Get(static_cast<int>(variableIndex)));
}

std::vector<double> DataSourceKRFx::plotDataVariableValues(size_t plotIndex, size_t variableIndex)
{
    KRDataKRFxInterface* krInterface = ugKRFxInterface(internal_database());
    if (!krInterface) return {};
    const int variables = krInterface->GetPlotNumVariablesX(static_cast<int>(plotIndex));
    // A plot that is missing or lacks the variable gives nothing.
    if (variables < 0 || variableIndex >= static_cast<size_t>(variables)) return {};
    KRFloatArray values;
    if (!krInterface->GetPlotValues(static_cast<int>(plotIndex), static_cast<int>(variableIndex), &values)) return {};
    const float* data = values.GetDataPtr();
    return std::vector<double>(data, data + values.GetNumItems());
}

bool DataSourceKRFx::isKRFxFile(const qln::Str& fileName) { return KRFxFileBrowser::isKRFxFile(fileName); }

} // namespace ug
} // namespace qln
