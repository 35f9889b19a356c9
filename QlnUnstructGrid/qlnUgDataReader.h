#pragma once

// The reader a host implements to feed a file format of its own to a
// DataSourceReader: it opens the file, fills the directory and reads
// geometries and results state by state when the source asks for them. The
// optional reads answer false by default, leaving the error untouched.

#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataGeometry;
class DataResultDisplacement;
class DataResultScalar;
class DataResultSymmetricTensor;
class DataResultTransformation;
class DataResultVector;
class DataSourceDirectory;
class Error;

class DataReader : public qln::RefCountedObject
{
public:
    DataReader();
    ~DataReader() override;

    [[nodiscard]] virtual bool open(const qln::Str& filename, Error* error) = 0;
    virtual void close() = 0;
    // The number of geometries in every state; asked after each open.
    virtual size_t geometryCount() = 0;
    // Fills the directory through its setters.
    [[nodiscard]] virtual bool initializeDirectory(DataSourceDirectory* directory, Error* error) = 0;
    // False lets every state share the geometry of the first state loaded.
    [[nodiscard]] virtual bool hasNewGeometryForEachState(size_t geometryIndex) const;
    // Fills the empty geometry with the parts the directory lists for it;
    // the error object is the source's own.
    [[nodiscard]] virtual bool readGeometry(int stateId, size_t geometryIndex, DataGeometry* geometry,
                                            Error* error) = 0;
    // Each fills the given result (made with its id and mapping) with one
    // part result per part of the geometry; the error is the caller's.
    [[nodiscard]] virtual bool readScalarResult(int stateId, size_t geometryIndex, int resultId,
                                                DataResultScalar* result, Error* error);
    [[nodiscard]] virtual bool readVectorResult(int stateId, size_t geometryIndex, int resultId,
                                                DataResultVector* result, Error* error);
    // One displaced node position per node of each part.
    [[nodiscard]] virtual bool readDisplacementResult(int stateId, size_t geometryIndex, int resultId,
                                                      DataResultDisplacement* result, Error* error);
    [[nodiscard]] virtual bool readSymmetricTensorResult(int stateId, size_t geometryIndex, int resultId,
                                                         DataResultSymmetricTensor* result, Error* error);
    [[nodiscard]] virtual bool readTransformationResult(int stateId, size_t geometryIndex,
                                                        DataResultTransformation* result, Error* error);

private:
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;
};

} // namespace ug
} // namespace qln
