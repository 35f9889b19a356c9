#pragma once

// What the two file sources share: handing a file's view properties and
// images to the host, and the end of a failed database open.

#include "qlnUgError.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

class KRDatabase;
class KRError;
class KRImageCollection;

namespace zvl {
class PropertySetCollection;
}

namespace qln {

class ImageResources;
class PropertySetCollection;

namespace ug {
namespace internal {

// Adds every image of the collection, in index order, to the resources
// under its name.
void ugAddImagesToResources(const KRImageCollection& images, ImageResources* imageResources);

// Appends the sets, converted, to the host's collection; false (nothing
// appended) when there are none.
bool ugAppendPropertySets(const zvl::PropertySetCollection& sets, PropertySetCollection* propSetCollection);

// After a failed open: the error line (the message with the engine's code,
// and the file name when given) on the source's logger, at the caller's
// location, and the mapped code on the error object.
void ugReportOpenFailure(const char* loggerName, const char* message, const KRError& krError,
                         const zvl::String* fileName, Error* error, const zvl::CodeLocation& location);

} // namespace internal
} // namespace ug
} // namespace qln
