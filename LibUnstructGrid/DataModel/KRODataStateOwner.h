#pragma once

// KRDataStateOwner: what the states and data sets of a database read of the
// database that holds them: the directory entry of a state, the name and
// description of a set, and the states loaded so far. The database
// implements it; the data model sits below the database and sees only these
// narrow records, never the database's own headers.

#include "Foundation/KROString.h"

class KRDataState;
class KRDataStateInfo;

class KRDataStateOwner
{
public:
    // The directory entry of the state with the id (a record of the database
    // layer, passed on as it is); null when the directory has none.
    virtual const KRDataStateInfo* FindStateInfo(int iStateID) const = 0;
    // What the directory says of the set with the id; empty when it has no
    // such set.
    virtual KRString GetSetName(int iSetID) const = 0;
    virtual KRString GetSetDescription(int iSetID) const = 0;
    // The loaded states in database order; a slot may be empty (null).
    virtual int GetNumLoadedStates() const = 0;
    virtual const KRDataState* GetLoadedState(int iIndex) const = 0;

protected:
    ~KRDataStateOwner() = default;
};
