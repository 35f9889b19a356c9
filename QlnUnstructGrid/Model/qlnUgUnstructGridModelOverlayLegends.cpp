// The model's colour-legend overlays. The list is rebuilt lazily, when a
// view asks for overlay items and the candidate result legends (shown
// results whose legends are not set to never) no longer match it or a font
// changed; each request then configures every overlay from its engine
// legend and leaves out auto legends whose result is not shown. The
// no-result text replaces the tick labels of a fringes legend when nothing
// drawn with it has a value inside its range: the check stops at the first
// texture coordinate in the defined, in-range part of the fringe texture,
// and otherwise reads each coordinate of the parts drawn with the legend
// once.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "Model/qlnUgModelSpec_p.h"
#include "Model/qlnUgOverlayColorLegend_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROVectorSettings.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Foundation/KROResultIDArray.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"

#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlRenderStateTextureMapping_FF.h"

#include <memory>

namespace qln {
namespace ug {

namespace {

// Used both to filter the handler's legends and in the Find calls below, so legends of another
// type get no overlay here.
const KRLegendType kUgOverlayResultLegend = KRLegendType(0);

// The scalar results the display model needs: fringes (model-wide and per
// part), contour lines and the features' scalars.
KRResultIDArray ugOverlayNeededScalars(const KRFrameGenerator& gen)
{
    KRResultIDArray ids;
    gen.GetScalarIDs(&ids, true, true, true);
    return ids;
}

// Null stays null, so the callers can compare the result and pass it on without a test of their
// own.
zvl::Font* ugRendererFont(qln::vis::Font* font) { return font ? font->internal_zvlFont() : nullptr; }

// The second part of the id is set to -1 for the lookup, whatever the caller's id holds there.
// Missing settings count as not coloured by the legend.
bool ugVectorsColoredByFringes(FrameSet* fs, const KRResultID& vectorId)
{
    const KRVectorSettings* settings = fs->GetVectorSettings(KRResultID(vectorId.iID, -1));
    return settings && settings->GetColorMode() == KR_VECTOR_COLOR_SCALAR_LEGEND;
}

// Whether any coordinate lies in the defined (t < 0.5), in-range
// (0.01 < s < 0.99) part of a fringe texture.
bool ugAnyCoordinateInRange(const zvl::Array<zvl::Vec2f>& coords)
{
    // Example: (s, t) = (0.5, 0.25) ends the scan with true, while (0.995, 0.25) is out of range
    // and (0.5, 0.75) is outside the defined part, so both are passed over. An empty array gives
    // false.
    const zvl::Vec2f* c = coords.ptr();
    const size_t count = coords.size();
    for (size_t i = 0; i < count; ++i)
        if (c[i].y() < 0.5f && c[i].x() > 0.01f && c[i].x() < 0.99f) return true;
    return false;
}

} // namespace

// Afterwards m_legends has one overlay per candidate, in the handler's order. If it matched
// already, the overlay objects stay the same.
void UnstructGridModelPrivate::syncOverlayColorLegends()
{
    FrameSet* fs = krFrameSet();
    const KRResultIDArray needed = ugOverlayNeededScalars(*fs->GetGenerator());
    std::vector<KRResultID> candidates;
    const KRColorLegendHandler* handler = fs->GetLegendHandler();
    for (int i = 0; i < handler->GetNumLegends(); ++i)
    {
        const KRColorLegend* legend = handler->GetLegend(i);
        if (!legend || legend->GetType() != kUgOverlayResultLegend) continue;
        const int display = static_cast<int>(legend->GetDisplay());
        // Display values 0 and 1 both qualify; overlayColorLegends tells them apart later, so a
        // switch between the two needs no rebuild.
        if ((display == 0 || display == 1) && needed.Find(legend->GetTypeID()) >= 0)
            candidates.push_back(legend->GetTypeID());
    }
    zvl::Font* tickFont = ugRendererFont(m_colorLegendTickMarksFont.p());
    zvl::Font* titleFont = ugRendererFont(m_colorLegendTitleFont.p());
    bool valid = m_legends.size() == candidates.size();
    // The sizes are compared first, which keeps m_legends[i] in bounds. The comparison goes by
    // position, so the same results in another order also count as a mismatch.
    for (size_t i = 0; valid && i < candidates.size(); ++i)
    {
        const OverlayColorLegendPrivate& entry = *m_legends[i]->m_pimpl;
        valid = entry.m_resultId.iID == candidates[i].iID && entry.m_item.notNull() &&
                entry.m_item->font() == tickFont && entry.m_item->titleFont() == titleFont;
    }
    if (valid) return;
    // The whole list is replaced. New overlays start at 300 by 300, so a size set on an earlier
    // overlay is not carried over.
    m_legends.clear();
    for (const KRResultID& id : candidates)
    {
        qln::PtrRef<OverlayColorLegend> overlay = new OverlayColorLegend;
        overlay->m_pimpl->m_item = new zvl::OverlayColorLegendContinuousDomain(tickFont);
        overlay->m_pimpl->m_item->setTitleFont(titleFont);
        overlay->m_pimpl->m_resultId = id;
        overlay->setSize(300, 300);
        m_legends.push_back(overlay);
    }
}

// Syncs, then configures, then filters. The returned pointers are plain and the model's list holds
// the references; a later rebuild drops them, so a caller should not keep the pointers from one
// request to the next.
std::vector<qln::vis::OverlayItem*> UnstructGridModelPrivate::overlayColorLegends()
{
    syncOverlayColorLegends();
    std::vector<qln::vis::OverlayItem*> items;
    KRColorLegendHandler* handler = krFrameSet()->GetLegendHandler();
    for (size_t i = 0; i < m_legends.size(); ++i)
    {
        if (!QLNUG_CHECK_AS(m_legends[i].notNull(), "m_legends[i].notNull()", nullptr)) continue;
        OverlayColorLegendPrivate& entry = *m_legends[i]->m_pimpl;
        if (!QLNUG_CHECK_AS(entry.m_item.notNull() && entry.m_resultId.iID >= 0,
                            "zvlOverlayLegend && (resultId.iID >= 0)", nullptr))
            continue;
        KRColorLegend* legend = handler->Find(kUgOverlayResultLegend, entry.m_resultId);
        if (!QLNUG_CHECK_AS(legend, "krLegend", nullptr)) continue;
        // Comes before the display test, so an overlay that is left out of this request is
        // configured as well.
        legend->configureOverlayColorLegend(entry.m_item.p());
        const int display = static_cast<int>(legend->GetDisplay());
        // A display value of 1 is enough by itself; with 0 the overlay appears only while its
        // scalar result is in use.
        if (display == 1 || (display == 0 && isScalarResultInUse(entry.m_resultId.iID)))
            items.push_back(m_legends[i].p());
    }
    // The category legend follows the result legends, and only when no fringes result is set (-1)
    // and the model is not coloured by part.
    const ModelSpecPrivate::Fields& spec = m_modelSpec.m_pimpl->fields;
    if (m_categoryLegend.notNull() && spec.fringesResultId == -1 && spec.modelColorSource != ModelSpec::PART_COLORS)
        items.push_back(m_categoryLegend.p());
    return items;
}

// Refreshes the existing overlays without syncing the list first. An overlay whose engine legend
// is not found is skipped without a check, unlike in overlayColorLegends.
void UnstructGridModelPrivate::configureOverlayColorLegends()
{
    KRColorLegendHandler* handler = krFrameSet()->GetLegendHandler();
    for (const qln::PtrRef<OverlayColorLegend>& overlay : m_legends)
    {
        OverlayColorLegendPrivate& entry = *overlay->m_pimpl;
        KRColorLegend* legend = entry.m_item.notNull() ? handler->Find(kUgOverlayResultLegend, entry.m_resultId) : nullptr;
        if (legend) legend->configureOverlayColorLegend(entry.m_item.p());
    }
}

// The outcome depends on the geometry the frames hold at the time of the call, since
// anyResultWithinRange reads their drawables.
void UnstructGridModelPrivate::updateColorLegendsNoValueText()
{
    FrameSet* fs = krFrameSet();
    KRColorLegendHandler* handler = fs->GetLegendHandler();
    const KRString text = Convert::toKRString(m_noResultsTickMarksText);
    if (m_noResultsTickMarksText.isEmpty())
    {
        // Goes over all legends because the loop below reaches just the needed scalars; a legend
        // whose result is no longer needed would otherwise keep the old text.
        for (int i = 0; i < handler->GetNumLegends(); ++i)
            if (KRColorLegend* legend = handler->GetLegend(i)) legend->SetAllTickMarksOverrideText(KRString());
    }
    const KRResultIDArray needed = ugOverlayNeededScalars(*fs->GetGenerator());
    for (int i = 0; i < needed.GetNumItems(); ++i)
    {
        KRColorLegend* legend = handler->Find(kUgOverlayResultLegend, needed.Get(i));
        if (!legend) continue;
        // Set in both directions: once a value is in range again, the empty override takes the
        // place of the text.
        legend->SetAllTickMarksOverrideText(anyResultWithinRange(legend) ? KRString() : text);
    }
}

// True keeps the tick labels, and is also the answer where the coordinate test does not apply: a
// null legend, a result not among the fringes, or vectors coloured by the scalar legend.
bool UnstructGridModelPrivate::anyResultWithinRange(KRColorLegend* legend)
{
    if (!QLNUG_CHECK(legend, nullptr)) return true;
    // The state objects stand for the legend: parts are matched below by pointer identity, not by
    // comparing the content of the states.
    const zvl::RenderState* bindings = legend->gocLegendTextureBindings();
    const bool fixedFunction = m_openGLCapabilities.supportsFixedFunction();
    // Null without fixed-function support, which switches off the second half of the match below.
    const zvl::RenderState* mappingFF = fixedFunction ? legend->gocLegendTextureMappingFF() : nullptr;

    FrameSet* fs = krFrameSet();
    const KRResultID id(legend->GetTypeID().iID, -1);
    // The unique_ptr deletes the returned array on every way out of the method.
    const std::unique_ptr<KRResultIDArray> fringes(fs->GetGenerator()->GetAllFringesResultIDs());
    if (!fringes || fringes->Find(id) < 0) return true;

    const KRCutPlaneManager* planes = fs->GetCutPlaneManager();
    for (int i = 0; i < planes->GetNumPlanes(); ++i)
    {
        const KRCutPlaneAttributes* attributes = planes->GetAttributes(i);
        const bool vectors = attributes && (attributes->GetShowVectors() || attributes->GetShowRegGridVectors());
        // Coloured vectors count as a result without a look at their values, as the scan below
        // tests texture coordinates alone. For a cutting plane the vectors must also be switched
        // on.
        if (planes->GetMapScalarID(i) == id && vectors && ugVectorsColoredByFringes(fs, planes->GetMapVectorID(i)))
            return true;
    }
    const KRIsoSurfaceManager* surfaces = fs->GetIsoSurfaceManager();
    for (int i = 0; i < surfaces->GetNumSurfaces(); ++i)
        if (surfaces->GetMapScalarID(i) == id && ugVectorsColoredByFringes(fs, surfaces->GetMapVectorID(i))) return true;

    for (int f = 0; f < fs->GetNumFrames(); ++f)
    {
        KRFrame* frame = fs->GetFrame(f);
        const zvl::ModelBasicList* model = frame ? frame->GetZvlModel() : nullptr;
        // A null model fails the loop condition at once, so a frame without one is passed over.
        for (size_t p = 0; model && p < model->partCount(); ++p)
        {
            const zvl::Part* part = model->part(p);
            const zvl::DrawableGeo* drawable = part ? part->drawable() : nullptr;
            const zvl::Effect* effect = part ? part->effect() : nullptr;
            if (!drawable || !effect || drawable->textureCoordArray().isNull()) continue;
            const bool drawnWithLegend =
                    effect->renderState(zvl::RenderState::TEXTURE_BINDINGS) == bindings ||
                    (mappingFF && effect->renderState(zvl::RenderState::TEXTURE_MAPPING_FF) == mappingFF);
            if (drawnWithLegend && ugAnyCoordinateInRange(*drawable->textureCoordArray())) return true;
        }
    }
    // Also reached when there are no frames or no part is drawn with the legend, so the no-result
    // text is shown in those cases too.
    return false;
}

} // namespace ug
} // namespace qln
