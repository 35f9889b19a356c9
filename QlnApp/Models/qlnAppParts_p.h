#pragma once

// The current part index and the links Parts reads afresh on every call:
// the state the current model shows and the current model's directory.

#include "Component/qlnAppCurrentItem_p.h"

namespace qln {
namespace ug {
class DataSourceDirectory;
class DataState;
} // namespace ug
namespace app {

class PartsPrivate
{
public:
    virtual ~PartsPrivate() = default;

    // The loaded state the current model shows; null without one.
    qln::ug::DataState* currentState() const;
    // The current model's directory; null without a model or data source.
    qln::ug::DataSourceDirectory* currentDirectory() const;

    internal::CurrentIndex m_currentIndex;
};

} // namespace app
} // namespace qln
