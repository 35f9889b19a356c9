/*
 * Converts engine images and property sets into host objects one at a time, skipping null entries,
 * and turns a failed open into a log line plus an API error code.
 */
#include "qlnUgFileSourceSupport_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgError_p.h"
#include "qlnUgLog_p.h"

#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnPropertyConvert.h"
#include "qlnPropertySetCollection.h"

#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "Foundation/KROError.h"

#include "zvlPropertySetCollection.h"

namespace qln {
namespace ug {
namespace internal {

void ugAddImagesToResources(const KRImageCollection& images, ImageResources* imageResources)
{
    for (int i = 0; i < images.GetNumImages(); ++i)
    {
        const KRRGBImage* pImage = images.GetImage(i);
        if (!QLNUG_CHECK(pImage, nullptr)) continue;
        // The reference held here keeps the new image alive through conversion and adding, and is
        // dropped at the end of each pass.
        qln::PtrRef<qln::Image> image = new qln::Image;
        Convert::toImage(*pImage, image.p());
        imageResources->addImageResource(Convert::toStr(pImage->GetName()), image.p());
    }
}

bool ugAppendPropertySets(const zvl::PropertySetCollection& sets, PropertySetCollection* propSetCollection)
{
    if (sets.count() == 0) return false;
    for (size_t i = 0; i < sets.count(); ++i)
    {
        const zvl::PropertySet* zvlPropSet = sets.propertySet(i);
        if (!QLNUG_CHECK(zvlPropSet, nullptr)) continue;
        // The converted set is a temporary that lives until this statement ends, so its raw
        // pointer is valid during the call.
        propSetCollection->addPropertySet(qln::PropertyConvert::toPropertySet(*zvlPropSet).p());
    }
    return true;
}

void ugReportOpenFailure(const char* loggerName, const char* message, const KRError& krError,
                         const zvl::String* fileName, Error* error, const zvl::CodeLocation& location)
{
    // The engine's number is filled in before the file name, so the message's placeholders must
    // follow that order. It also keeps distinctions the mapped code loses.
    zvl::String line = zvl::String(message).arg(static_cast<int>(krError.GetError()));
    if (fileName) line = line.arg(*fileName);
    ugLogErrorOn(loggerName, line, location);
    Error::safeSetErrorCode(error, KRErrorCodeToErrorCode(krError));
}

} // namespace internal
} // namespace ug
} // namespace qln
