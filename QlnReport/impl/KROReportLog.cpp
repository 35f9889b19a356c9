/*
 * Each function fetches the logger "qln.comp.Report" anew on every call and hands it the message
 * with its code location. A message is dropped without a sign to the caller when no logger comes
 * back or its level is disabled.
 */
#include "impl/KROReportLog.h"

#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

void KRReportLog::Error(const zvl::String& sMessage, const zvl::CodeLocation& location)
{
    zvl::ref<zvl::Logger> logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.Report"));
    // The null test has to stay first, because the level query goes through the reference.
    if (logger.notNull() && logger->isErrorEnabled()) logger->error(sMessage, location);
}

void KRReportLog::Warning(const zvl::String& sMessage, const zvl::CodeLocation& location)
{
    zvl::ref<zvl::Logger> logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.Report"));
    if (logger.notNull() && logger->isWarningEnabled()) logger->warning(sMessage, location);
}

void KRReportLog::Debug(const zvl::String& sMessage, const zvl::CodeLocation& location)
{
    zvl::ref<zvl::Logger> logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.Report"));
    if (logger.notNull() && logger->isDebugEnabled()) logger->debug(sMessage, location);
}
