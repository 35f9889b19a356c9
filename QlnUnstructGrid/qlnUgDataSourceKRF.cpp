// The native-format file source. Opening goes through the Brisk-capable
// data interface, which makes its own file checks; the static helpers parse
// the file with the plain parser each time and keep nothing.

#include "qlnUgDataSourceKRF.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgFileSourceSupport_p.h"
#include "qlnUgLog_p.h"

#include "qlnConvert.h"
#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnPropertySetCollection.h"

#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "Database/KRODataInterfaceFactory.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROError.h"
#include "KRF/KROKRFBriskParser.h"
#include "KRF/KROKRFCommon.h"
#include "KRF/KROKRFCutShort.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRF2DPlotDataBlock.h"
#include "KRFInterface/KRODataKRFBriskInterface.h"
#include "KRFxProperties/KROKRFxLegacyPropertyConverter.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include "zvlPropertySetCollection.h"
#include "zvlRef.h"

#include <limits>
#include <string>

namespace qln {
namespace ug {

namespace {

// Builds a source from a native file in two stages: open() prepares a database of its own and
// hands it to the base class only once its tests have passed. That stored database is the one
// state the instance methods share: isOpen() and close() look at it, and fileProperties() goes
// through it to the native interface and its legacy properties. The static functions touch none of
// this. Each makes its own reader for the name it is given and tells of failure through its return
// value, so they can be called without a source.
const char* const kUgKRFLogger = "qln.comp.UnstructGrid.krf";

// The native interface of an opened source, or null after the failed check.
KRDataKRFInterface* ugKRFInterface(KRDatabase* database)
{
    // A null database takes the same path as a database without an interface: the check fails and
    // the caller gets null.
    KRDataInterface* krInterface = database ? database->GetInterface() : nullptr;
    if (!QLNUG_CHECK(krInterface, nullptr)) return nullptr;
    // The type has to be tested before the cast below, since static_cast does no check at run time
    // and would accept an interface of another format.
    if (!QLNUG_CHECK_AS(krInterface->GetType() == KRDataInterfaceFactory::TYPE_NATIVE,
                        "krInterface->GetType() == KR_INTERFACE_KRF", nullptr))
        return nullptr;
    return static_cast<KRDataKRFInterface*>(krInterface);
}

} // namespace

DataSourceKRF::DataSourceKRF(int dataSourceId) : DataSourceInterface(dataSourceId) {}
DataSourceKRF::~DataSourceKRF() = default;

bool DataSourceKRF::open(const qln::Str& fileName, Error* error)
{
    QLNUG_CHECK(!isOpen(), nullptr);
    KRDataKRFBriskInterface* krInterface = new KRDataKRFBriskInterface;
    zvl::ref<KRDatabase> database(new KRDatabase(krInterface));
    database->SetID(id());
    // Open() is not given a file name, so the name has to be on the database before the call.
    database->SetFilename(Convert::toKRString(fileName));
    KRError krError;
    if (!database->Open(nullptr, &krError))
    {
        // The name fills %2 of the message. Returning here drops the local reference, and the
        // source has not yet seen the new database.
        const zvl::String name = qln::Convert::toZvlString(fileName);
        internal::ugReportOpenFailure(kUgKRFLogger, "Error opening KRF file. (UnstructError: %1) '%2'", krError, &name,
                                      error, ZVL_CODE_LOCATION);
        return false;
    }
    // A binary file that ends one to three bytes into the type of a block
    // after its last reads as whole, the scan taking the broken word for the
    // file's end; it was cut short, and is refused in the tools' words.
    const std::string cutShort = KRFCutShortProblem(fileName.toStdString());
    // This test can only follow a successful Open(), because such a file opens without an error.
    // The new database is given up here just as after a failed open.
    if (!cutShort.empty())
    {
        internal::ugLogErrorOn(kUgKRFLogger,
                               zvl::String("Error opening KRF file '%1': %2")
                                   .arg(qln::Convert::toZvlString(fileName))
                                   .arg(zvl::String(cutShort)),
                               ZVL_CODE_LOCATION);
        // No engine code exists for this case, so the error object carries the text itself as a
        // user-defined error.
        Error::safeSetUserDefinedError(error, qln::Str(cutShort));
        return false;
    }
    database->SetDescription(krInterface->GetKRFInfo());
    // The order matters: updateDirectoryFromDatabase() counts the models of the database that is
    // set, so run first it would size the directory from the previous one, or to 0 when there was
    // none.
    internal_setDatabase(database.p());
    updateDirectoryFromDatabase();
    return true;
}

bool DataSourceKRF::isOpen() const { return internal_database() != nullptr; }

void DataSourceKRF::close()
{
    // Without a database this does nothing, so closing a source that was never opened is allowed.
    if (KRDatabase* database = internal_database()) database->Close();
}

bool DataSourceKRF::fileProperties(PropertySetCollection* propSetCollection, ImageResources* imageResources)
{
    if (!QLNUG_CHECK(propSetCollection, "propSetCollection cannot be NULL")) return false;
    // Textures need somewhere to go.
    if (!QLNUG_CHECK(imageResources, "imageResources cannot be NULL")) return false;
    if (!QLNUG_CHECK(isOpen(), nullptr)) return false;
    KRDataKRFInterface* krInterface = ugKRFInterface(internal_database());
    if (!krInterface) return false;

    zvl::ref<KRImageCollection> images(new KRImageCollection);
    // Starts as an empty collection, so the return statement has something to test and append when
    // the file yields no legacy properties.
    zvl::ref<zvl::PropertySetCollection> sets(new zvl::PropertySetCollection);
    zvl::ref<KRLegacyPropertyGroupAPI> legacy(new KRLegacyPropertyGroupAPI);
    if (krInterface->GetLegacyProperties(legacy.p(), images.p()))
    {
        // The converter needs the database's metadata beside the properties, which is why this
        // works on an opened source and not on a file name. Its result replaces the empty
        // collection and may be null, hence the test at the end.
        sets = KRFxLegacyPropertyConverter(*legacy, *internal_database()->GetMetaData()).convertToKRFx3Properties();
        internal::ugAddImagesToResources(*images, imageResources);
    }
    return sets.notNull() && internal::ugAppendPropertySets(*sets, propSetCollection);
}

bool DataSourceKRF::isKRFFile(const qln::Str& fileName)
{
    KRFBriskParser parser{KRString(L"")};
    return parser.IsKRFFile(Convert::toKRString(fileName), nullptr);
}

bool DataSourceKRF::isBriskFile(const qln::Str& fileName)
{
    // Starts false so that the result is defined even if the parser leaves it unwritten. Both
    // conditions must hold: a plain native file passes the format test but still gives false here.
    KRFBriskParser parser{KRString(L"")};
    bool brisk = false;
    return parser.IsKRFFile(Convert::toKRString(fileName), &brisk) && brisk;
}

bool DataSourceKRF::snapshotImage(const qln::Str& fileName, Image* image)
{
    if (!QLNUG_CHECK(image, "image cannot be NULL")) return false;
    zvl::ref<KRRGBImage> krImage(new KRRGBImage);
    if (!KRDataKRFInterface::GetSnapshotImage(Convert::toKRString(fileName), krImage.p())) return false;
    // A snapshot without bytes counts as none. The caller's image is first written after this
    // test, so each false return leaves it as it was.
    if (krImage->GetNumImageBytes() <= 0) return false;
    Convert::toImage(*krImage, image);
    return true;
}

size_t DataSourceKRF::plotDataCount(const qln::Str& fileName)
{
    KRFParser parser(Convert::toKRString(fileName));
    // The failure value differs from 0, which means a file that parses but has no plots. It is
    // also the largest size_t, so callers must test for it before using the count as a loop limit.
    if (!parser.ParseFile(nullptr)) return std::numeric_limits<size_t>::max();
    return static_cast<size_t>(parser.GetNumBlocks(KRF_2DPLOTDATA));
}

bool DataSourceKRF::read2dPlotData(const qln::Str& fileName, size_t plotIndex, std::vector<qln::Str>* variableNames,
                                   std::vector<qln::Str>* variableUnits,
                                   std::vector<std::vector<double>>* variableValues)
{
    if (!QLNUG_CHECK(variableNames && variableUnits && variableValues, "The output lists cannot be NULL")) return false;
    KRFParser parser(Convert::toKRString(fileName));
    if (!parser.ParseFile(nullptr)) return false;
    // The index counts plot blocks only, not all blocks of the file: with three plots, 0 to 2 pass
    // and 3 is refused. Comparing as size_t before the cast to int also keeps a huge index from
    // being cut down to a valid one.
    if (plotIndex >= static_cast<size_t>(parser.GetNumBlocks(KRF_2DPLOTDATA))) return false;
    const int iPlotIndex = static_cast<int>(plotIndex);
    KRF2DPlotDataBlock* block = dynamic_cast<KRF2DPlotDataBlock*>(parser.GetBlockByIndex(KRF_2DPLOTDATA, iPlotIndex));
    if (!QLNUG_CHECK_AS(block, "dynamic_cast<KRF2DPlotDataBlock *>(parser.GetBlockByIndex(KRF_2DPLOTDATA, iPlotIndex))",
                        nullptr))
        return false;
    // Last of the failure returns. The output lists are first appended to below it, so a false
    // result leaves them unchanged.
    if (!block->ReadBlock() || block->GetNumVariables() < 1) return false;
    const KRStringArray krVariableNames = *block->GetVariableNames();
    const KRStringArray krVariableUnits = *block->GetVariableUnits();
    const KRIntArray krVariableTypes = *block->GetVariableTypes();
    // Units may be missing altogether, but when present they should match the names one to one.
    // The result of the check is not used, so reading goes on either way.
    QLNUG_CHECK(krVariableNames.GetNumItems() == krVariableUnits.GetNumItems() || krVariableUnits.GetNumItems() == 0,
                nullptr);
    QLNUG_CHECK(krVariableNames.GetNumItems() == krVariableTypes.GetNumItems(), nullptr);
    for (int i = 0; i < krVariableNames.GetNumItems(); ++i) variableNames->push_back(Convert::toStr(krVariableNames.Get(i)));
    // For a plot with three variables and no units this adds nothing while the names grow by
    // three, so callers cannot assume that the two lists share an index.
    for (int i = 0; i < krVariableUnits.GetNumItems(); ++i) variableUnits->push_back(Convert::toStr(krVariableUnits.Get(i)));
    for (int v = 0; v < krVariableNames.GetNumItems(); ++v)
    {
        KRFloatArray values;
        block->GetValues(v, &values);
        const float* data = values.GetDataPtr();
        // The pointer belongs to the local array and ends with this pass of the loop. The range
        // constructor copies the values out and widens each float to a double; an empty array
        // gives an empty list, which keeps the value lists in step with the names.
        variableValues->emplace_back(data, data + values.GetNumItems());
    }
    return true;
}

qln::Str DataSourceKRF::fileContentsInfo(const qln::Str& fileName)
{
    KRFParser parser(Convert::toKRString(fileName));
    if (!parser.ParseFile(nullptr)) return qln::Str();
    zvl::String info("KRF file info:\n");
    info += zvl::String("Filename: %1\nTotal num blocks: %2\n\n")
                .arg(qln::Convert::toZvlString(fileName))
                .arg(parser.GetNumBlocks());
    // Walks the block kinds by number, which relies on the enum running from 0 without gaps up to
    // KRF_NUM_BLOCK_TYPES. Kinds with no block in the file get no line.
    for (int kind = 0; kind < KRF_NUM_BLOCK_TYPES; ++kind)
    {
        const int count = parser.GetNumBlocks(static_cast<KRFBlockType>(kind));
        if (count > 0)
            info += zvl::String("Block: %1 - Count: %2\n")
                        .arg(zvl::String(GetBlockToken(static_cast<KRFBlockType>(kind))))
                        .arg(count);
    }
    return qln::Convert::toStr(info);
}

} // namespace ug
} // namespace qln
