#pragma once

// Logging of the database: a message is built only when its level is
// enabled, so the message comes from a callable.

#include "Foundation/KROError.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlLogger.h"
#include "zvlRef.h"

template <class MakeMessage>
void KRDBLogInfo(const zvl::ref<zvl::Logger>& logger, MakeMessage makeMessage)
{
    if (logger && logger->isInfoEnabled())
        logger->info(makeMessage(), ZVL_CODE_LOCATION);
}

template <class MakeMessage>
void KRDBLogError(const zvl::ref<zvl::Logger>& logger, MakeMessage makeMessage)
{
    if (logger && logger->isErrorEnabled())
        logger->error(makeMessage(), ZVL_CODE_LOCATION);
}

// A request the database itself refuses: logged at error level and handed to
// the caller's error holder as its reason, so that a failure never reaches
// the caller without one.
template <class MakeMessage>
void KRDBRefuse(const zvl::ref<zvl::Logger>& logger, KRError* pError, MakeMessage makeMessage)
{
    const zvl::String sMessage = makeMessage();
    if (logger && logger->isErrorEnabled())
        logger->error(sMessage, ZVL_CODE_LOCATION);
    KRError::SafeSetUserDefinedError(pError, KRZvlConvertApi::toKRString(sMessage));
}
