#include "qlnLogManager.h"

#include "zvlLogManager.h"
#include "zvlString.h"

#include <cstring>
#include <string>

namespace qln {

namespace {

// Every logger the kit's libraries log on (the components', the engine's
// and the assertions' "qln.zvl").
const char* const s_kitLoggerNames[] = {
    "qln.comp.UnstructGrid", "qln.comp.UnstructGrid.krf", "qln.comp.UnstructGrid.krfx", "qln.comp.ImportCae",
    "qln.comp.app",          "qln.comp.Export",           "qln.comp.Report",            "qln.comp.Geometry",
    "qln.comp.Plot2d",       "qln.zvl",                   "qln.zvl.unstruct",           "qln.zvl.unstruct.krf",
    "qln.zvl.unstruct.krfx", "qln.zvl.wpx",
};

// The logger and, before it, each of its ancestors ("qln", "qln.comp", ...):
// a logger takes its settings from its direct parent only.
void makeWithAncestors(zvl::LogManager& manager, const char* name)
{
    for (const char* dot = std::strchr(name, '.'); dot; dot = std::strchr(dot + 1, '.'))
        manager.logger(zvl::String(std::string(name, static_cast<size_t>(dot - name))));
    manager.logger(zvl::String(name));
}

} // namespace

LogManager::LogManager(zvl::LogManager* zvlLogManager)
    : m_zvlLogManager(zvlLogManager)
{
    if (!zvlLogManager) return;
    for (const char* name : s_kitLoggerNames) makeWithAncestors(*zvlLogManager, name);
}

LogManager::~LogManager() = default;

zvl::ref<zvl::LogManager> LogManager::internal_zvlLogManager() const
{
    return m_zvlLogManager;
}

} // namespace qln
