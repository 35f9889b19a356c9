#pragma once

// The one misuse check of the grid API's containers. It reports a failed
// condition (its source text and an optional message) through the framework's
// assertion handler and answers whether the condition held, so that the code
// after it can take its fallback when the handler lets execution continue:
//
//     if (!QLNUG_CHECK(index < count(), "Invalid index")) return fallback;
//
// Checks of the engine's int limit are written out in full, so that the
// reported text names the limit.

#include "zvlAssert.h"

namespace qln {
namespace ug {
namespace internal {

inline bool ugCheckReport(bool ok, const char* file, int line, const char* expr, const char* msg)
{
    if (!ok) zvl::Assert::handleFailedAssert(file, line, expr, msg);
    return ok;
}

} // namespace internal
} // namespace ug
} // namespace qln

// The same with the condition reported by another text than the code that
// tests it.
#define QLNUG_CHECK_AS(expr, text, msg) ::qln::ug::internal::ugCheckReport(static_cast<bool>(expr), __FILE__, __LINE__, text, msg)

#define QLNUG_CHECK(expr, msg) ::qln::ug::internal::ugCheckReport(static_cast<bool>(expr), __FILE__, __LINE__, #expr, msg)

