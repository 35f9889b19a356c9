// Drawing reads only what the scene model gives (its parts, its box) and
// the legend's mapper; the camera and the legend use the scene library's
// fixed-function renderer.

#include "KRFramePicture.h"

#include "KROColorLegend.h"

#include "zvlCamera.h"
#include "zvlCollection.h"
#include "zvlFontBitmap.h"
#include "zvlFontFreeType.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlModel.h"
#include "zvlOverlayColorLegendContinuousDomain.h"
#include "zvlPart.h"
#include "zvlTextureImage.h"

#include <algorithm>
#include <chrono>

namespace {

using PictureClock = std::chrono::steady_clock;

double PictureSecondsSince(PictureClock::time_point start)
{
    return std::chrono::duration<double>(PictureClock::now() - start).count();
}

} // namespace

KRPictureContext::~KRPictureContext()
{
    if (m_maker.joinable())
        m_maker.join();
}

void KRPictureContext::Start(unsigned int uWidth, unsigned int uHeight)
{
    if (m_bStarted)
        return;
    m_bStarted = true;
    m_maker = std::thread([this, uWidth, uHeight] {
        m_headless = zvl::HeadlessOpenGLContext::create(uWidth, uHeight, &m_sError);
        if (m_headless.notNull())
            m_headless->doneCurrent();
    });
}

zvl::HeadlessOpenGLContext* KRPictureContext::Take(std::string* psWhy)
{
    if (m_maker.joinable())
        m_maker.join();
    if (m_headless.isNull())
    {
        *psWhy = "no OpenGL context: " + (m_bStarted ? m_sError : std::string("none was started"));
        return nullptr;
    }
    m_headless->makeCurrent();
    return m_headless.p();
}

unsigned int KRPictureFontPixelSize(unsigned int uHeight)
{
    return std::max(11u, (uHeight + 20) / 40);
}

bool KRDrawFramePicture(zvl::Model* pModel, KRColorLegend* pLegend, const KRPictureLook& look,
                        const std::string& sWhat, zvl::HeadlessOpenGLContext* pHeadless, zvl::TextureImage* pImage,
                        KRPictureReport* pReport, std::string* psWhy)
{
    const unsigned int uWidth = look.uWidth;
    const unsigned int uHeight = look.uHeight;
    KRPictureReport& report = *pReport;

    // Bringing the boxes up to date also computes the frame's cutting
    // planes and isosurfaces.
    PictureClock::time_point start = PictureClock::now();
    pModel->updateBoundingBoxesRecursive();
    report.dFeatureSeconds = PictureSecondsSince(start);
    const zvl::BoundingBox box = pModel->boundingBox();
    report.modelBox = box;
    zvl::Collection<zvl::Part> parts;
    pModel->allParts(&parts);
    if (parts.size() == 0 || !box.isValid())
    {
        *psWhy = sWhat + " has nothing to draw";
        return false;
    }
    parts.clear();

    // The legend's overlay and font first: the legend takes the room its
    // labels need (a quarter of the picture at least, half at most), the
    // model the rest.
    start = PictureClock::now();
    zvl::ref<zvl::OverlayColorLegendContinuousDomain> overlay = new zvl::OverlayColorLegendContinuousDomain;
    zvl::ref<zvl::Font> font;
    const unsigned int uMargin = uHeight / 20;
    unsigned int uLegendWidth = uWidth / 4;
    if (pLegend)
    {
        pLegend->configureOverlayColorLegend(overlay.p());
        const std::string sFontFile = look.sFontFile.empty() ? zvl::FontFreeType::defaultFontFilePath() : look.sFontFile;
        font = zvl::FontFreeType::create(sFontFile, KRPictureFontPixelSize(uHeight)).p();
        if (font.isNull())
        {
            report.sMissingFont = sFontFile;
            font = new zvl::FontBitmap(uHeight >= 400 ? 2 : 1);
        }
        uLegendWidth = std::min(std::max(uLegendWidth, 2 * uMargin + zvl::ModelRendererFF::legendWidth(*overlay, font.p())),
                                uWidth / 2);
    }
    report.dLegendSeconds = PictureSecondsSince(start);

    start = PictureClock::now();
    pHeadless->clear(0.12f, 0.14f, 0.2f, 1.0f);
    zvl::Camera camera;
    zvl::ModelRendererFF::fitCameraToBox(&camera, box, look.viewDirection, uWidth - uLegendWidth, uHeight);
    camera.setViewport(static_cast<int>(uLegendWidth), 0, uWidth - uLegendWidth, uHeight);
    report.uModelViewportX = uLegendWidth;
    zvl::ref<zvl::ModelRendererFF> renderer = new zvl::ModelRendererFF;
    report.uPartsDrawn = renderer->render(pModel, camera);
    report.dModelSeconds = PictureSecondsSince(start);

    start = PictureClock::now();
    if (pLegend)
        report.bLegend = zvl::ModelRendererFF::renderColorLegend(
                pHeadless->context(), *overlay, font.p(), static_cast<int>(uMargin), static_cast<int>(uMargin),
                uLegendWidth - uMargin, uHeight - 2 * uMargin, uWidth, uHeight, &report.legendBar);
    report.dLegendSeconds += PictureSecondsSince(start);

    // Where the model box lands (its projection), for whoever checks the
    // picture.
    const zvl::Mat4d toClip = camera.projectionMatrix() * camera.viewMatrix();
    double* pdBox = report.adModelBox;
    pdBox[0] = pdBox[1] = 1e300;
    pdBox[2] = pdBox[3] = -1e300;
    zvl::Vec3d corners[8];
    box.cornerVertices(corners);
    for (const zvl::Vec3d& corner : corners)
    {
        const zvl::Vec3d clip = toClip.transformPoint(corner);
        const double dX = uLegendWidth + (clip.x() + 1.0) * 0.5 * (uWidth - uLegendWidth);
        const double dY = (clip.y() + 1.0) * 0.5 * uHeight;
        pdBox[0] = std::min(pdBox[0], dX);
        pdBox[1] = std::min(pdBox[1], dY);
        pdBox[2] = std::max(pdBox[2], dX);
        pdBox[3] = std::max(pdBox[3], dY);
    }

    start = PictureClock::now();
    const bool bRead = zvl::ModelRendererFF::readPixels(uWidth, uHeight, pImage);
    report.dReadSeconds = PictureSecondsSince(start);
    if (!bRead)
    {
        *psWhy = "cannot read the picture back";
        return false;
    }
    return true;
}
