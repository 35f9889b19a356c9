#pragma once

// KRStaleObjectSet: the database's marks on loaded objects (geometries and
// results) that must be read again. Strong references ordered by object
// address: a mark keeps its object alive until it leaves the set, and a
// membership test is a search by address.

#include "Foundation/KROBaseAPI.h"
#include "zvlRef.h"

#include <set>

using KRStaleObjectSet = std::set<zvl::ref<KRRefCountClass>>;
