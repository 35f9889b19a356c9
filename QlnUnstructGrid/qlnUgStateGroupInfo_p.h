/*
 * Defines the group's private fields for sources that reach through its holder.
 */
#pragma once

#include "qlnUgStateGroupInfo.h"

#include <vector>

namespace qln {
namespace ug {

class StateGroupInfoPrivate
{
public:
    int id = -1;
    qln::Str name;
    std::vector<int> stateIds;
};

} // namespace ug
} // namespace qln
