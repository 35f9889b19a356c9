#pragma once

// The private object of ExportConstantRemoteModel: the model, the default
// camera as a camera spec, and the step count (-1: not set).

#include "qlnExpExportConstantRemoteModel.h"

#include "qlnPtrRef.h"
#include "qlnUgUnstructGridModel.h"

#include "zvlwpxCameraSpec.h"

#include <cstdint>
#include <memory>

namespace qln {
namespace exp {

class ExportConstantRemoteModelPrivate
{
public:
    enum Output
    {
        FOLDER_DATABASE,
        BINARY_BUNDLE,
        SCRIPT_BUNDLE
    };

    // Runs one export of the chosen output on a fresh extractor.
    bool save(const Str& path, Output output) const;

    PtrRef<ug::UnstructGridModel> m_model;
    std::unique_ptr<zvlwpx::CameraSpec> m_defaultCamera;
    int32_t m_defaultParticleTraceStepCount = -1;
};

} // namespace exp
} // namespace qln
