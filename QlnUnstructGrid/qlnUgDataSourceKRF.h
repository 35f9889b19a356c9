#pragma once

// The data source over one native-format (KRF) file, plain or of the Brisk
// binary variant: opening makes the native data interface and a database
// over it. Beside the states it offers what only a native file holds, its
// view properties (converted to the zipped format's property sets) with
// their textures, and static helpers that read a file without opening a
// source: format tests, the stored snapshot, 2D plot data and a summary of
// the file's blocks. A native source has no result calculators.

#include "qlnUgDataSourceInterface.h"

#include "qlnStr.h"

#include <cstddef>
#include <vector>

namespace qln {

class Image;
class ImageResources;
class PropertySetCollection;

namespace ug {

class Error;

class DataSourceKRF : public DataSourceInterface
{
public:
    explicit DataSourceKRF(int dataSourceId);
    ~DataSourceKRF() override;

    // Opens the file; on failure the error object gets the code mapped from
    // the engine's (4 not found, 5 not readable, 6 parse error, 7 not a
    // native file) and the source keeps what it had.
    [[nodiscard]] bool open(const qln::Str& fileName, Error* error) override;
    // A database is set (a closed one counts).
    [[nodiscard]] bool isOpen() const;
    // Closes the data interface; the database stays set.
    void close() override;
    // Hands the features stored precomputed in the file to the model.
    void internal_wasAssignedToModel(UnstructGridModel* model) override;

    // Appends the file's view properties and adds its textures; false when
    // the file holds none that convert.
    [[nodiscard]] bool fileProperties(PropertySetCollection* propSetCollection, ImageResources* imageResources);

    [[nodiscard]] static bool isKRFFile(const qln::Str& fileName);
    [[nodiscard]] static bool isBriskFile(const qln::Str& fileName);
    // The snapshot stored in a binary file; false (image unchanged) when
    // there is none.
    [[nodiscard]] static bool snapshotImage(const qln::Str& fileName, Image* image);
    // The number of 2D plot data blocks; the all-ones value when the file
    // does not parse.
    static size_t plotDataCount(const qln::Str& fileName);
    // Appends the plot's variable names, units and value lists (one per
    // variable) to the given lists.
    [[nodiscard]] static bool read2dPlotData(const qln::Str& fileName, size_t plotIndex,
                                             std::vector<qln::Str>* variableNames, std::vector<qln::Str>* variableUnits,
                                             std::vector<std::vector<double>>* variableValues);
    // "KRF file info:" with the file name, the block count and a line per
    // block kind present; empty when the file does not parse.
    static qln::Str fileContentsInfo(const qln::Str& fileName);
};

} // namespace ug
} // namespace qln
