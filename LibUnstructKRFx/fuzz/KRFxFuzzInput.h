#pragma once

// Shared start of the KRFx harnesses: the assertion action and quiet loggers
// (KRFFuzzFiles.h, plus the format's own logger), and the input bytes as an
// in-memory archive over a copy the caller keeps alive.

#include "KRFFuzzFiles.h"

#include "KRFx/KROKRFxZipMemFile.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <cstdint>
#include <vector>

namespace krfxfuzz {

inline void SetupOnce()
{
    static const bool s_bSetup = [] {
        krffuzz::Setup();
        zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krfx"))->setLevel(0);
        return true;
    }();
    (void)s_bSetup;
}

// The archive reads the bytes in place: they must outlive it.
inline zvl::ref<KRFxZipMemFile> MemFileOver(std::vector<unsigned char>& bytes)
{
    zvl::ref<KRFxZipMemFile> memFile(new KRFxZipMemFile());
    memFile->SetData(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()));
    return memFile;
}

} // namespace krfxfuzz
