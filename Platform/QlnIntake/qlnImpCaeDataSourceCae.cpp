// Every file is read whole before the source opens, so an open either
// takes the whole list or leaves the source as it was. The list of formats
// is a function-local table that tests may extend (a reader of the kit's
// zipped format, to see how callers route such files).

#include "qlnImpCaeDataSourceCae.h"

#include "qlnImpCaeVtkLegacyReader_p.h"

#include "qlnUgError.h"
#include "qlnUgLog_p.h"

#include "zvlString.h"

#include <utility>

namespace qln {
namespace imp {
namespace cae {

namespace {

std::vector<ReaderInfo>& caeSupportedFormatList()
{
    static std::vector<ReaderInfo> formats;
    if (formats.empty()) formats.emplace_back("Legacy VTK unstructured grid (ASCII)", "vtk");
    return formats;
}

// Logged with the code location of the line that reports.
#define QLNIMP_CAE_LOG_ERROR(text) QLNUG_LOG_ERROR_ON("qln.comp.ImportCae", zvl::String(std::string(text)))

// The file's grid, or false with the error code set and the reason logged.
bool caeReadGrid(const qln::Str& fileName, VtkLegacyGrid* grid, qln::ug::Error* error)
{
    std::string message;
    VtkFileFailure failure = VTK_FILE_READ_FAILED;
    if (readVtkLegacyGridFile(fileName.toStdString(), grid, &message, &failure)) return true;
    qln::ug::Error::safeSetErrorCode(error, failure == VTK_FILE_MISSING       ? qln::ug::Error::ERR_FILE_NOT_FOUND
                                            : failure == VTK_FILE_NOT_REGULAR ? qln::ug::Error::ERR_FILE_OPEN
                                                                              : qln::ug::Error::ERR_INVALID_FILE_STRUCTURE);
    QLNIMP_CAE_LOG_ERROR("Cannot read " + fileName.toStdString() + ": " + message);
    return false;
}

// The name a state takes: the file name without its folders.
std::string caeStateName(const qln::Str& fileName)
{
    const std::string& path = fileName.toStdString();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

DataSourceCae::DataSourceCae(int dataSourceId) : DataSourceCae(dataSourceId, new VtkLegacyReader) {}

DataSourceCae::DataSourceCae(int dataSourceId, VtkLegacyReader* reader)
    : qln::ug::DataSourceReader(dataSourceId, reader), m_vtkReader(reader)
{
}

DataSourceCae::~DataSourceCae() = default;

bool DataSourceCae::openFiles(const std::vector<qln::Str>& fileNames, qln::ug::Error* error)
{
    if (fileNames.empty())
    {
        qln::ug::Error::safeSetErrorCode(error, qln::ug::Error::ERR_GENERAL);
        QLNIMP_CAE_LOG_ERROR("No file to open.");
        return false;
    }
    std::vector<VtkLegacyGrid> grids(fileNames.size());
    std::vector<std::string> names;
    for (size_t i = 0; i < fileNames.size(); ++i)
    {
        if (!caeReadGrid(fileNames[i], &grids[i], error)) return false;
        names.push_back(caeStateName(fileNames[i]));
    }
    m_vtkReader->grids = std::move(grids);
    m_vtkReader->stateNames = std::move(names);
    m_vtkReader->sharedArrays.clear();
    return open(fileNames[0], error);
}

bool DataSourceCae::addSecondaryFile(const qln::Str& fileName, qln::ug::Error* error)
{
    if (m_vtkReader->grids.empty())
    {
        qln::ug::Error::safeSetErrorCode(error, qln::ug::Error::ERR_GENERAL);
        QLNIMP_CAE_LOG_ERROR("Cannot add a result file before a model file is open.");
        return false;
    }
    VtkLegacyGrid grid;
    if (!caeReadGrid(fileName, &grid, error)) return false;
    for (const VtkLegacyGrid& state : m_vtkReader->grids)
    {
        if (state.pointCount() != grid.pointCount() || state.cellCount() != grid.cellCount())
        {
            qln::ug::Error::safeSetErrorCode(error, qln::ug::Error::ERR_INVALID_FILE_STRUCTURE);
            QLNIMP_CAE_LOG_ERROR("The result file " + fileName.toStdString() + " does not fit the model's grid.");
            return false;
        }
    }
    const size_t before = m_vtkReader->sharedArrays.size();
    for (VtkLegacyArray& array : grid.arrays) m_vtkReader->sharedArrays.push_back(std::move(array));
    if (reload(false, error)) return true;
    m_vtkReader->sharedArrays.resize(before);
    return false;
}

std::vector<ReaderInfo> DataSourceCae::supportedFormats()
{
    return caeSupportedFormatList();
}

void DataSourceCae::internal_addSupportedFormat(const ReaderInfo& info)
{
    caeSupportedFormatList().push_back(info);
}

void DataSourceCae::internal_resetSupportedFormats()
{
    caeSupportedFormatList().resize(1);
}

} // namespace cae
} // namespace imp
} // namespace qln
