// Drawing asks the model only what a host may ask: its box, its frames, its
// own legend overlays (sized and given their font here); the view draws
// them. The camera is the view's public one: it looks along the look's
// direction at the middle of the box's projection, an orthographic window
// fits that projection with a margin into the model's part of the picture,
// and the eye moves sideways by half the legend strip so that the model's
// part, not the whole picture, centres it.

#include "KRFramePicture.h"

#include "KRToolMessages.h"

#include "qlnUgModelSettings.h"
#include "qlnUgOverlayColorLegend.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnColor.h"
#include "qlnImage.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisFont.h"
#include "qlnVisOverlayItem.h"
#include "qlnVisView.h"

#include "zvlCollection.h"
#include "zvlFont.h"
#include "zvlFontBitmap.h"
#include "zvlFontFreeType.h"
#include "zvlModel.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlOverlayColorLegendContinuousDomain.h"
#include "zvlPart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using PictureClock = std::chrono::steady_clock;

// A new legend's bar and line widths, those of a picture of 800 x 600.
constexpr double kPictureLegendBarWidth = 25.0;
constexpr double kPictureLegendLineWidth = 1.0;

double PictureSecondsSince(PictureClock::time_point start)
{
    return std::chrono::duration<double>(PictureClock::now() - start).count();
}

// The model's legend overlay of the result, or null.
qln::ug::OverlayColorLegend* PictureFringesLegend(qln::ug::UnstructGridModel* pModel, int iResultID)
{
    for (qln::vis::OverlayItem* pItem : pModel->internal_overlayItems())
    {
        auto* pLegend = dynamic_cast<qln::ug::OverlayColorLegend*>(pItem);
        if (pLegend && pLegend->resultId() == iResultID && pLegend->internal_zvlOverlayItem())
            return pLegend;
    }
    return nullptr;
}

zvl::OverlayColorLegendContinuousDomain* PictureLegendItem(qln::ug::OverlayColorLegend* pLegend)
{
    return pLegend ? dynamic_cast<zvl::OverlayColorLegendContinuousDomain*>(pLegend->internal_zvlOverlayItem())
                   : nullptr;
}

// The render parts the view draws of the model: those its enable mask
// lets through.
size_t PictureEnabledParts(zvl::Model* pModel)
{
    if (!pModel)
        return 0;
    zvl::Collection<zvl::Part> parts;
    pModel->allParts(&parts);
    size_t uParts = 0;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts.at(i) && (parts.at(i)->enableMask() & pModel->partEnableMask()) != 0)
            ++uParts;
    return uParts;
}

// The view's camera fitted to the box seen along the direction: the box's
// projection, with a margin of 5% on the side that limits it, fills the
// part of the picture right of x0, and its middle lands in that part's
// middle. Fills the box's projection in pixels (x0, y0, x1, y1). False for
// an invalid box or a zero direction.
bool PictureFitCamera(qln::vis::Camera* pCamera, const qln::BoundingBox& box, const zvl::Vec3d& viewDirection,
                      unsigned int uX0, unsigned int uWidth, unsigned int uHeight, double* pdBox)
{
    qln::Vec3d direction(viewDirection.x(), viewDirection.y(), viewDirection.z());
    if (!box.isValid() || !direction.normalize() || uWidth <= uX0 || uHeight == 0)
        return false;
    qln::Vec3d up(0.0, 0.0, 1.0);
    if (std::fabs(direction.dot(up)) > 0.999)
        up = qln::Vec3d(0.0, 1.0, 0.0);
    qln::Vec3d right = direction.cross(up);
    right.normalize();
    qln::Vec3d trueUp = right.cross(direction);
    trueUp.normalize();

    // The box's corners seen along the direction: the window fits their
    // projection, so a long thin model fills the picture's long side
    // instead of its bounding sphere filling the short one.
    const qln::Vec3d& a = box.min();
    const qln::Vec3d& b = box.max();
    const qln::Vec3d corners[8] = {qln::Vec3d(a.x(), a.y(), a.z()), qln::Vec3d(b.x(), a.y(), a.z()),
                                   qln::Vec3d(b.x(), b.y(), a.z()), qln::Vec3d(a.x(), b.y(), a.z()),
                                   qln::Vec3d(a.x(), a.y(), b.z()), qln::Vec3d(b.x(), a.y(), b.z()),
                                   qln::Vec3d(b.x(), b.y(), b.z()), qln::Vec3d(a.x(), b.y(), b.z())};
    const qln::Vec3d center = box.center();
    double dMinX = 0.0, dMaxX = 0.0, dMinY = 0.0, dMaxY = 0.0;
    for (const qln::Vec3d& corner : corners)
    {
        const qln::Vec3d offset = corner - center;
        dMinX = std::min(dMinX, offset.dot(right));
        dMaxX = std::max(dMaxX, offset.dot(right));
        dMinY = std::min(dMinY, offset.dot(trueUp));
        dMaxY = std::max(dMaxY, offset.dot(trueUp));
    }
    const double dRadius = std::max(box.extent().length() / 2.0, 1e-30);
    const qln::Vec3d middle = center + right * (0.5 * (dMinX + dMaxX)) + trueUp * (0.5 * (dMinY + dMaxY));

    // Half the projection plus a margin of 5% of it; the side with room to
    // spare widens to the model part's aspect. A box seen edge-on (no
    // extent across the view) keeps a window a thousandth of its size.
    const unsigned int uModelWidth = uWidth - uX0;
    const double dMinimumHalf = dRadius * 1e-3;
    double dHalfX = std::max(0.5 * (dMaxX - dMinX), dMinimumHalf) * 1.05;
    double dHalfY = std::max(0.5 * (dMaxY - dMinY), dMinimumHalf) * 1.05;
    const double dAspect = static_cast<double>(uModelWidth) / static_cast<double>(uHeight);
    if (dHalfX < dHalfY * dAspect)
        dHalfX = dHalfY * dAspect;
    else
        dHalfY = dHalfX / dAspect;

    // The picture's middle lies half the strip left of the model part's.
    const double dPixel = 2.0 * dHalfY / uHeight;
    const qln::Vec3d look = middle - right * (0.5 * uX0 * dPixel);
    const qln::Vec3d eye = look - direction * (3.0 * dRadius);
    if (!pCamera->setFromLookAt(eye, look, trueUp))
        return false;
    pCamera->setProjectionAsOrtho(2.0 * dHalfY, dRadius, 5.0 * dRadius);

    pdBox[0] = pdBox[1] = 1e300;
    pdBox[2] = pdBox[3] = -1e300;
    for (const qln::Vec3d& corner : corners)
    {
        const qln::Vec3d offset = corner - middle;
        const double dX = uX0 + 0.5 * uModelWidth + offset.dot(right) / dPixel;
        const double dY = 0.5 * uHeight + offset.dot(trueUp) / dPixel;
        pdBox[0] = std::min(pdBox[0], dX);
        pdBox[1] = std::min(pdBox[1], dY);
        pdBox[2] = std::max(pdBox[2], dX);
        pdBox[3] = std::max(pdBox[3], dY);
    }
    return true;
}

// Whether a pixel right of x0 differs from the background, which the
// lower-left corner shows (the legend keeps a margin from it).
bool PictureModelShows(const qln::Image& image, unsigned int uX0)
{
    const unsigned int uWidth = image.width();
    const unsigned int uHeight = image.height();
    const uint8_t* pPixels = image.rawPointer();
    if (!pPixels || uX0 >= uWidth || uHeight == 0)
        return false;
    const uint8_t* pBackground = pPixels;
    for (unsigned int y = 0; y < uHeight; ++y)
    {
        const uint8_t* pRow = pPixels + static_cast<size_t>(y) * uWidth * 4;
        for (unsigned int x = uX0; x < uWidth; ++x)
            if (std::memcmp(pRow + static_cast<size_t>(x) * 4, pBackground, 3) != 0)
                return true;
    }
    return false;
}

} // namespace

KRFramePicture::KRFramePicture(const KRPictureLook& look) : m_look(look)
{
    // The fixed-function pipeline only: the models build their looks for it.
    zvl::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(1, 0, true);
    m_view = new qln::vis::View(capabilities);
    m_view->background()->setSingleColor(qln::Color3f(0.12f, 0.14f, 0.2f));
}

KRFramePicture::~KRFramePicture()
{
    static_cast<void>(WaitForContext());
}

void KRFramePicture::StartContext()
{
    if (m_bStarted)
        return;
    m_bStarted = true;
    qln::vis::View* pView = m_view.p();
    const unsigned int uWidth = m_look.uWidth;
    const unsigned int uHeight = m_look.uHeight;
    // A failure is logged and met again by the drawing, which says why.
    m_preparer =
        std::thread([pView, uWidth, uHeight] { static_cast<void>(pView->prepareRenderToImage(uWidth, uHeight)); });
}

double KRFramePicture::WaitForContext()
{
    const PictureClock::time_point start = PictureClock::now();
    if (m_preparer.joinable())
        m_preparer.join();
    return PictureSecondsSince(start);
}

unsigned int KRFramePicture::FontPixelSize(unsigned int uHeight)
{
    return std::max(11u, (uHeight + 20) / 40);
}

double KRFramePicture::LegendScale(unsigned int uHeight)
{
    return std::max(1.0, static_cast<double>(FontPixelSize(uHeight)) / FontPixelSize(600));
}

namespace {

// The height that sizes the legend: the picture's, or twice its width
// where that is less, so that the legend's half of a tall, narrow picture
// still holds its margin and bar.
unsigned int PictureSizing(unsigned int uWidth, unsigned int uHeight)
{
    return static_cast<unsigned int>(std::min<unsigned long long>(uHeight, 2ull * uWidth));
}

} // namespace

unsigned int KRFramePicture::LineWidth(unsigned int uWidth, unsigned int uHeight)
{
    return static_cast<unsigned int>(
            std::lround(kPictureLegendLineWidth * LegendScale(PictureSizing(uWidth, uHeight))));
}

std::vector<std::string> KRFramePicture::CutTextWarnings(const KRPictureReport& report)
{
    std::vector<std::string> warnings;
    if (!report.bLegend)
        return warnings;
    const zvl::ModelRendererFF::LegendBar& bar = report.legendBar;
    if (bar.labelWidth > bar.labelRoom)
        warnings.push_back("the legend's labels are cut: the widest needs " + std::to_string(bar.labelWidth) +
                           " pixels and has " + std::to_string(std::max(bar.labelRoom, 0)) +
                           " beside the bar (a wider picture shows them whole)");
    if (bar.titleWidth > bar.titleRoom)
        warnings.push_back("the legend's title \"" + krtool::OneLine(report.sLegendTitle, 60) +
                           "\" is cut: it needs " + std::to_string(bar.titleWidth) + " pixels and the legend is " +
                           std::to_string(bar.titleRoom) + " wide (a wider picture shows it whole)");
    return warnings;
}

bool KRFramePicture::Draw(qln::ug::UnstructGridModel* pModel, int iFringesResultID, const std::string& sWhat,
                          qln::Image* pImage, KRPictureReport* pReport, std::string* psWhy)
{
    const unsigned int uWidth = m_look.uWidth;
    const unsigned int uHeight = m_look.uHeight;
    KRPictureReport& report = *pReport;
    report.dContextSeconds = WaitForContext();

    // Showing the first frame brings its cutting planes and isosurfaces up
    // to date.
    PictureClock::time_point start = PictureClock::now();
    if (pModel->frameCount() == 0)
    {
        *psWhy = sWhat + " has nothing to draw";
        return false;
    }
    pModel->setCurrentFrameIndex(0);
    report.dFeatureSeconds = PictureSecondsSince(start);
    const qln::BoundingBox box = pModel->boundingBox();
    report.modelBox = box;
    report.uPartsDrawn = PictureEnabledParts(pModel->internal_zvlModel());
    if (report.uPartsDrawn == 0 || !box.isValid())
    {
        *psWhy = sWhat + " has nothing to draw";
        return false;
    }

    // The legend's font first: the legend takes the room its labels need
    // (a quarter of the picture at least, half at most), the model the
    // rest. Font, bar and margin grow with the height, but no more than
    // with twice the width: the legend's half of a tall, narrow picture
    // must still hold its margin and bar.
    const unsigned int uSizing = PictureSizing(uWidth, uHeight);
    const std::string sFontFile =
        m_look.sFontFile.empty() ? zvl::FontFreeType::defaultFontFilePath() : m_look.sFontFile;
    qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createFromFile(qln::Str(sFontFile), FontPixelSize(uSizing));
    if (font.isNull())
    {
        report.sMissingFont = sFontFile;
        font = new qln::vis::Font(zvl::ref<zvl::Font>(new zvl::FontBitmap(uSizing >= 400 ? 2 : 1)).p());
    }
    pModel->modelSettings().setColorLegendTitleFont(font.p());
    pModel->modelSettings().setColorLegendDetailsFont(font.p());
    // The bar and its lines (and with the lines the tick marks and the gap
    // to the labels) as much larger than a new legend's as the font.
    if (qln::ug::ScalarSettings* pSettings = pModel->scalarSettings(iFringesResultID))
    {
        const double dScale = LegendScale(uSizing);
        pSettings->setLegendBarWidth(static_cast<unsigned int>(std::lround(kPictureLegendBarWidth * dScale)));
        pSettings->setLegendLineWidth(LineWidth(uWidth, uHeight));
    }
    // At most a tenth of the width, so the legend (a quarter of it at
    // least) always keeps room beside its margin.
    const unsigned int uMargin = uSizing / 20;
    unsigned int uLegendWidth = uWidth / 4;
    qln::ug::OverlayColorLegend* pLegend = PictureFringesLegend(pModel, iFringesResultID);
    zvl::OverlayColorLegendContinuousDomain* pLegendItem = PictureLegendItem(pLegend);
    if (pLegendItem)
    {
        const unsigned int uLabels = zvl::ModelRendererFF::legendWidth(*pLegendItem, font->internal_zvlFont());
        uLegendWidth = std::min(std::max(uLegendWidth, 2 * uMargin + uLabels), uWidth / 2);
        // The view puts the model's legend in its top-left corner, the
        // margin from the edges.
        pLegend->setSize(uLegendWidth - uMargin, uHeight - 2 * uMargin);
        m_view->setOverlayMargin(uMargin);
    }
    report.uModelViewportX = uLegendWidth;

    if (!PictureFitCamera(m_view->camera(), box, m_look.viewDirection, uLegendWidth, uWidth, uHeight,
                          report.adModelBox))
    {
        *psWhy = sWhat + " has nothing to draw";
        return false;
    }
    start = PictureClock::now();
    krtool::Log().Mark();
    if (!m_view->renderToImage(uWidth, uHeight, pImage))
    {
        const std::string sLogged = krtool::Log().FirstError();
        *psWhy = "cannot draw the picture: " + (sLogged.empty() ? std::string("no offscreen OpenGL context") : sLogged);
        return false;
    }
    report.dDrawSeconds = PictureSecondsSince(start);
    report.bLegend = pLegendItem && pLegendItem->lastDrawnBar(&report.legendBar);
    // The title the legend shows: the last one it was given.
    if (pLegendItem)
        for (const zvl::OverlayColorLegendContinuousDomain::Call& call : pLegendItem->calls())
            if (call.name == "setTitle")
                report.sLegendTitle = call.text.toStdString();
    report.bModelShows = PictureModelShows(*pImage, uLegendWidth);
    return true;
}
