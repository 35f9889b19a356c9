#pragma once

// Logging of the database: a message is built only when its level is
// enabled, so the message comes from a callable.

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
