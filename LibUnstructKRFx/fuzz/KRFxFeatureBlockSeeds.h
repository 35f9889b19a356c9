#pragma once

#include <string>

class KRFxDatabase;
struct KRSystemTime;

// Writes an archive seed holding one database ("...odb" source, structural
// static simulation) that pfnFill fills, its data files as text or binary;
// a null export time takes the current time. False when it cannot be written.
bool KRFxWriteOneDatabaseSeed(const std::string& path, bool bText, const KRSystemTime* pExportTime,
                              const wchar_t* pszName, const wchar_t* pszSource, const wchar_t* pszDescription,
                              bool (*pfnFill)(KRFxDatabase&));

// Writes feature-blocks-binary.krfx and feature-blocks-text.krfx into the
// folder; false when one cannot be written.
bool KRFxWriteFeatureBlockSeeds(const std::string& folder);

// Writes into the database one small block of each transformation and
// precomputed-feature kind (and a second precomputed item of the cutting
// plane type); false when one cannot be written.
bool KRFxWriteTransformationAndPrecomputedBlocks(KRFxDatabase& db);
