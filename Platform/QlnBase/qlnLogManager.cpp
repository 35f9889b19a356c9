#include "qlnLogManager.h"

#include "zvlLogManager.h"

namespace qln {

LogManager::LogManager(zvl::LogManager* zvlLogManager)
    : m_zvlLogManager(zvlLogManager)
{
}

LogManager::~LogManager() = default;

zvl::ref<zvl::LogManager> LogManager::internal_zvlLogManager() const
{
    return m_zvlLogManager;
}

} // namespace qln
