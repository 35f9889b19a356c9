#pragma once

#include <string>

class KRFxDatabase;

// Writes feature-blocks-binary.krfx and feature-blocks-text.krfx into the
// folder; false when one cannot be written.
bool KRFxWriteFeatureBlockSeeds(const std::string& folder);

// Writes into the database one small block of each transformation and
// precomputed-feature kind (and a second precomputed item of the cutting
// plane type); false when one cannot be written.
bool KRFxWriteTransformationAndPrecomputedBlocks(KRFxDatabase& db);
