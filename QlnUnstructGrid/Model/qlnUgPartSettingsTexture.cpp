// The texture settings work on the attribute record of the part settings
// that own them. The host's image is kept as given so that image() returns
// the same object; the record holds an RGB copy, which is what the display
// draws. A texture object of no part settings (the public constructor) has
// no record: it reports each use, reads the engine defaults and changes
// nothing.

#include "Model/qlnUgPartSettingsTexture_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "DataModel/KROImage.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"

namespace qln {
namespace ug {

namespace {

KRTextureAttributes* ugTextureRecord(const PartSettingsTexturePrivate& texture)
{
    if (!QLNUG_CHECK_AS(texture.m_krPartAttribs.notNull(), "m_krPartAttribs.notNull()",
                        "The texture settings belong to no part settings"))
        return nullptr;
    return &texture.m_krPartAttribs->GetTextureAttributes();
}

const KRTextureAttributes& ugTextureRead(const PartSettingsTexturePrivate& texture)
{
    static const zvl::ref<KRFrameSetPartAttributes> s_defaults(new KRFrameSetPartAttributes);
    const KRTextureAttributes* record = ugTextureRecord(texture);
    return record ? *record : s_defaults->GetTextureAttributes();
}

} // namespace

PartSettingsTexture::PartSettingsTexture() : m_pimpl(new PartSettingsTexturePrivate) {}
PartSettingsTexture::~PartSettingsTexture() = default;

qln::Image* PartSettingsTexture::image() const
{
    const KRTextureAttributes& record = ugTextureRead(*m_pimpl);
    if (m_pimpl->m_image.isNull() && record.GetImage())
    {
        qln::PtrRef<qln::Image> image = new qln::Image;
        Convert::toImage(*record.GetImage(), image.p());
        m_pimpl->m_image = image;
    }
    return m_pimpl->m_image.p();
}

void PartSettingsTexture::setImage(qln::Image* image)
{
    KRTextureAttributes* record = ugTextureRecord(*m_pimpl);
    if (!record) return;
    m_pimpl->m_image = image;
    if (image)
    {
        zvl::ref<KRRGBImage> copy = new KRRGBImage;
        Convert::toKRRGBImage(*image, copy.p());
        static_cast<void>(record->SetImage(copy.p()));
    }
    else
    {
        static_cast<void>(record->SetImage(nullptr));
    }
    static_cast<void>(record->Enable(image != nullptr));
}

bool PartSettingsTexture::environmentMapping() const { return ugTextureRead(*m_pimpl).GetEnvironmentMapping(); }

void PartSettingsTexture::setEnvironmentMapping(bool enable)
{
    if (KRTextureAttributes* record = ugTextureRecord(*m_pimpl)) static_cast<void>(record->SetEnvironmentMapping(enable));
}

float PartSettingsTexture::repeatFactor() const
{
    const KRTextureAttributes& record = ugTextureRead(*m_pimpl);
    return record.GetTextureWrapMode() == KR_TEXTURE_WM_REPEAT ? record.GetTileFactor() : 1.0f;
}

void PartSettingsTexture::setRepeatFactor(float factor)
{
    KRTextureAttributes* record = ugTextureRecord(*m_pimpl);
    if (!record) return;
    static_cast<void>(record->SetTextureWrapMode(factor != 1.0f ? KR_TEXTURE_WM_REPEAT : KR_TEXTURE_WM_CLAMP));
    // A factor that is not positive keeps the previous one (the wrap mode
    // is already set).
    if (!QLNUG_CHECK_AS(factor > 0.0f, "fFactor > 0.0f", nullptr)) return;
    static_cast<void>(record->SetTileFactor(factor));
}

bool PartSettingsTexture::autoScaling() const { return ugTextureRead(*m_pimpl).GetAutoImageScale(); }

void PartSettingsTexture::setAutoScaling(bool enable)
{
    if (KRTextureAttributes* record = ugTextureRecord(*m_pimpl)) static_cast<void>(record->SetAutoImageScale(enable));
}

bool PartSettingsTexture::modulate() const { return !ugTextureRead(*m_pimpl).GetDecal(); }

void PartSettingsTexture::setModulate(bool modulate)
{
    if (KRTextureAttributes* record = ugTextureRecord(*m_pimpl)) static_cast<void>(record->SetDecal(!modulate));
}

bool PartSettingsTexture::filterNearest() const { return ugTextureRead(*m_pimpl).GetFilterNearest(); }

void PartSettingsTexture::setFilterNearest(bool nearest)
{
    if (KRTextureAttributes* record = ugTextureRecord(*m_pimpl)) static_cast<void>(record->SetFilterNearest(nearest));
}

} // namespace ug
} // namespace qln
