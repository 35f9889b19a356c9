#pragma once

// The one way the grid API's data sources report a run-time failure: one
// line at level error on "qln.comp.UnstructGrid" (or on the named logger of
// a file source) with the caller's code location, written only when that
// logger has error output enabled; warnings (the property handlers'), info
// and debug lines likewise.

#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

namespace qln {
namespace ug {
namespace internal {

inline void ugLogErrorOn(const char* loggerName, const zvl::String& message, const zvl::CodeLocation& location)
{
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String(loggerName));
    if (logger->isErrorEnabled()) logger->error(message, location);
}

inline void ugLogDebugOn(const char* loggerName, const zvl::String& message, const zvl::CodeLocation& location)
{
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String(loggerName));
    if (logger->isDebugEnabled()) logger->debug(message, location);
}

inline void ugLogInfoOn(const char* loggerName, const zvl::String& message, const zvl::CodeLocation& location)
{
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String(loggerName));
    if (logger->isInfoEnabled()) logger->info(message, location);
}

inline void ugLogWarningOn(const char* loggerName, const zvl::String& message, const zvl::CodeLocation& location)
{
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String(loggerName));
    if (logger->isWarningEnabled()) logger->warning(message, location);
}

inline void ugLogError(const zvl::String& message, const zvl::CodeLocation& location)
{
    ugLogErrorOn("qln.comp.UnstructGrid", message, location);
}

} // namespace internal
} // namespace ug
} // namespace qln

#define QLNUG_LOG_ERROR(message) ::qln::ug::internal::ugLogError(message, ZVL_CODE_LOCATION)
#define QLNUG_LOG_WARNING(message) ::qln::ug::internal::ugLogWarningOn("qln.comp.UnstructGrid", message, ZVL_CODE_LOCATION)
#define QLNUG_LOG_ERROR_ON(logger, message) ::qln::ug::internal::ugLogErrorOn(logger, message, ZVL_CODE_LOCATION)
#define QLNUG_LOG_INFO_ON(logger, message) ::qln::ug::internal::ugLogInfoOn(logger, message, ZVL_CODE_LOCATION)
#define QLNUG_LOG_DEBUG_ON(logger, message) ::qln::ug::internal::ugLogDebugOn(logger, message, ZVL_CODE_LOCATION)
