/*
 * Defines the defaulted constructor and destructor; the settings are inline.
 */
#include "zvlSampler.h"

namespace zvl {

Sampler::Sampler() = default;

Sampler::~Sampler() = default;

} // namespace zvl
