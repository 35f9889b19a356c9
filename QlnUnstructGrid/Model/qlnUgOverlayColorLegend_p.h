/*
 * Pairs the reference-counted scene item that draws a legend with the result id it belongs to.
 */
#pragma once

#include "qlnUgOverlayColorLegend.h"

#include "Foundation/KROIdentifiers.h"

#include "zvlOverlayColorLegendContinuousDomain.h"
#include "zvlRef.h"

namespace qln {
namespace ug {

class OverlayColorLegendPrivate
{
public:
    zvl::ref<zvl::OverlayColorLegendContinuousDomain> m_item;
    KRResultID m_resultId;
};

} // namespace ug
} // namespace qln
