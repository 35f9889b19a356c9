/*
 * Gives a reader its default answers: no new geometry per state and no results of any kind. A
 * format's reader overrides just the reads it supports; the defaults ignore their arguments, so
 * the given result stays as it was.
 */
#include "qlnUgDataReader.h"

namespace qln {
namespace ug {

DataReader::DataReader() = default;
DataReader::~DataReader() = default;

bool DataReader::hasNewGeometryForEachState(size_t) const { return false; }
bool DataReader::readScalarResult(int, size_t, int, DataResultScalar*, Error*) { return false; }
bool DataReader::readVectorResult(int, size_t, int, DataResultVector*, Error*) { return false; }
bool DataReader::readDisplacementResult(int, size_t, int, DataResultDisplacement*, Error*) { return false; }
bool DataReader::readSymmetricTensorResult(int, size_t, int, DataResultSymmetricTensor*, Error*) { return false; }
bool DataReader::readTransformationResult(int, size_t, DataResultTransformation*, Error*) { return false; }

} // namespace ug
} // namespace qln
