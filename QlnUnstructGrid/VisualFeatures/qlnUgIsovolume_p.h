#pragma once

#include "qlnUgIsovolume.h"
#include "qlnUgIsovolumeData.h"

#include "VisualFeatures/qlnUgIsoFeature_p.h"

#include "qlnPtrRef.h"

namespace qln {
namespace ug {

class IsovolumePrivate : public internal::UgIsoRecords<internal::UgIsoVolumeKind>
{
public:
    // The image last set, or made from the engine's texture on request.
    qln::PtrRef<qln::Image> m_textureImage;
};

class IsovolumeDataPrivate
{
public:
    internal::UgFeatureSurfaceLists lists;
};

} // namespace ug
} // namespace qln
