/*
 * Interface of a log sink: a Logger hands each event it lets through to log().
 */
#pragma once

#include "zvlObject.h"
#include "zvlString.h"

namespace zvl {

class LogEvent;

class LogDestination : public Object
{
public:
    ~LogDestination() override {}
    virtual void log(const LogEvent& logEvent) = 0;
    virtual String targetName() const = 0;
};

} // namespace zvl
