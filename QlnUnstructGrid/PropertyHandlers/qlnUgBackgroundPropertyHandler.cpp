// A view's background as a "background" set: a graded background as its
// top and bottom colour, a single colour (equal ends) as that colour alone.
// Applying prefers the graded pair when the set holds both of its colours,
// then the single colour; anything less changes nothing. The handler logs
// nothing.

#include "PropertyHandlers/qlnUgBackgroundPropertyHandler_p.h"

#include "qlnUgCheck_p.h"

#include "qlnVisBackground.h"

namespace qln {
namespace ug {

namespace {

const KRFxPropDef* const kUgBackgroundKeys[] = {&KRFxPC_Background::SINGLE_BACKGROUND_COLOR,
                                                &KRFxPC_Background::TOP_BACKGROUND_COLOR,
                                                &KRFxPC_Background::BOTTOM_BACKGROUND_COLOR};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(BackgroundPropertyHandlerPrivate, KRFxPC_Background, kUgBackgroundKeys)
QLNUG_PROPERTY_HANDLER_COMMON(BackgroundPropertyHandler, KRFxPC_Background)

void BackgroundPropertyHandler::applyToBackground(vis::Background* background) const
{
    if (!QLNUG_CHECK(background, nullptr)) return;
    const BackgroundPropertyHandlerPrivate& p = *m_pimpl;
    const Variant top = p.value(TOP_BACKGROUND_COLOR);
    const Variant bottom = p.value(BOTTOM_BACKGROUND_COLOR);
    if (top.isValid() && bottom.isValid())
    {
        background->setTopAndBottomColor(top.getColor3f(), bottom.getColor3f());
        return;
    }
    const Variant single = p.value(SINGLE_BACKGROUND_COLOR);
    if (single.isValid()) background->setSingleColor(single.getColor3f());
}

void BackgroundPropertyHandler::buildProperties(const vis::Background& background)
{
    BackgroundPropertyHandlerPrivate& p = *m_pimpl;
    if (background.topColor() == background.bottomColor())
    {
        p.setValue(SINGLE_BACKGROUND_COLOR, Variant(background.topColor()));
        return;
    }
    p.setValue(TOP_BACKGROUND_COLOR, Variant(background.topColor()));
    p.setValue(BOTTOM_BACKGROUND_COLOR, Variant(background.bottomColor()));
}

} // namespace ug
} // namespace qln
