#pragma once

#include <string>

// Writes feature-blocks-binary.krfx and feature-blocks-text.krfx into the
// folder; false when one cannot be written.
bool KRFxWriteFeatureBlockSeeds(const std::string& folder);
