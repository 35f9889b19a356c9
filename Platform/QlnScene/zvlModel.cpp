#include "zvlModel.h"

namespace zvl {

Model::Model() = default;

Model::~Model() = default;

} // namespace zvl
