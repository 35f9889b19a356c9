#pragma once

// The one way the grid API's data sources report a run-time failure: one
// line at level error on "qln.comp.UnstructGrid" (or on the named logger of
// a file source) with the caller's code location, written only when that
// logger has error output enabled; warnings (the property handlers'), info
// and debug lines likewise. The macros build their message only when the
// logger passes its level, so a line that is off costs the logger's lookup
// alone, not the formatting of its arguments.

#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

namespace qln {
namespace ug {
namespace internal {

inline zvl::Logger* ugLogger(const char* loggerName)
{
    return zvl::LogManager::instance()->logger(zvl::String(loggerName));
}

inline void ugLogErrorOn(const char* loggerName, const zvl::String& message, const zvl::CodeLocation& location)
{
    zvl::Logger* logger = ugLogger(loggerName);
    if (logger->isErrorEnabled()) logger->error(message, location);
}

inline void ugLogError(const zvl::String& message, const zvl::CodeLocation& location)
{
    ugLogErrorOn("qln.comp.UnstructGrid", message, location);
}

} // namespace internal
} // namespace ug
} // namespace qln

// The message is an expression evaluated only when the level is on.
#define QLNUG_LOG_AT(loggerName, isEnabled, method, message)                                                    \
    do                                                                                                          \
    {                                                                                                           \
        zvl::Logger* const qlnugLogger_ = ::qln::ug::internal::ugLogger(loggerName);                            \
        if (qlnugLogger_->isEnabled()) qlnugLogger_->method(message, ZVL_CODE_LOCATION);                        \
    } while (0)

#define QLNUG_LOG_ERROR(message) QLNUG_LOG_AT("qln.comp.UnstructGrid", isErrorEnabled, error, message)
#define QLNUG_LOG_WARNING(message) QLNUG_LOG_AT("qln.comp.UnstructGrid", isWarningEnabled, warning, message)
#define QLNUG_LOG_ERROR_ON(logger, message) QLNUG_LOG_AT(logger, isErrorEnabled, error, message)
#define QLNUG_LOG_WARNING_ON(logger, message) QLNUG_LOG_AT(logger, isWarningEnabled, warning, message)
#define QLNUG_LOG_INFO_ON(logger, message) QLNUG_LOG_AT(logger, isInfoEnabled, info, message)
#define QLNUG_LOG_DEBUG_ON(logger, message) QLNUG_LOG_AT(logger, isDebugEnabled, debug, message)
