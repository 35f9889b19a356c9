/*
 * Turns a failed save into one error line on the export logger, tagged with the code location its
 * caller passes in.
 */
#include "Support/qlnExpWriteFailure_p.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

namespace qln {
namespace exp {

void logWriteFailure(const char* what, const std::string& target, const std::string& reason,
                     const zvl::CodeLocation& location)
{
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.Export"));
    // Tested before the message is built, so a missing or muted logger costs no formatting.
    if (!logger || !logger->isErrorEnabled()) return;
    logger->error(zvl::String("Cannot write %1 '%2': %3")
                      .arg(zvl::String(what))
                      .arg(zvl::String::fromUtf8(target.c_str()))
                      .arg(zvl::String::fromUtf8(reason.c_str())),
                  location);
}

} // namespace exp
} // namespace qln
