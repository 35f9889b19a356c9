// krfpicture: draws one state of a native result file with a scalar result
// as fringes, and its colour legend, into a PNG picture, without a window.
//
//   krfpicture FILE --state ID --scalar ID [--size WxH] OUT.png
//
// The file is opened through the database, a frame set with the
// fixed-function rendering configuration builds the display model of that
// state (the generator's three steps), the render parts of its frame are
// drawn on a headless OpenGL context with a camera fitted to the model's
// box, and the legend of the fringe result is drawn at the left. Exit code
// 1 with a message when anything fails, 2 for a usage error.

#include "KRFInterface/KRODataKRFInterface.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "KROColorLegend.h"
#include "Foundation/KROError.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"
#include "DisplayParts/KROPart.h"
#include "DisplayModel/KROScalarSettings.h"
#include "Foundation/KROStringArray.h"
#include "DisplayModel/KROZvlFrameSetModel.h"

#include "zvlCamera.h"
#include "zvlFontBitmap.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlCollection.h"
#include "zvlModelRendererFF.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlOverlayColorLegendContinuousDomain.h"
#include "zvlRef.h"
#include "zvlTextureImage.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../KRInfoReport.h"

namespace {

int PictureUsage()
{
    std::fprintf(stderr, "usage: krfpicture FILE --state ID --scalar ID [--size WxH] OUT.png\n");
    return 2;
}

int PictureFail(const char* pszWhat, const std::string& sWhy)
{
    std::fprintf(stderr, "krfpicture: %s: %s\n", pszWhat, sWhy.c_str());
    return 1;
}

std::string PictureErrorText(const KRError& error)
{
    if (error.GetError() == KRError::KR_ERR_USER_DEFINED_MESSAGE)
    {
        const KRString& sMessage = error.GetUserDefinedErrorMessage();
        std::string text;
        for (const wchar_t* p = ~sMessage; p && *p; ++p)
            text += *p < 128 ? static_cast<char>(*p) : '?';
        return text;
    }
    return "error code " + std::to_string(static_cast<int>(error.GetError()));
}

bool PictureParseInt(const char* psz, int* piValue)
{
    char* pEnd = nullptr;
    const long lValue = std::strtol(psz, &pEnd, 10);
    if (pEnd == psz || *pEnd != '\0' || lValue < -2147483647L || lValue > 2147483647L)
        return false;
    *piValue = static_cast<int>(lValue);
    return true;
}

bool PictureParseSize(const char* psz, unsigned int* puWidth, unsigned int* puHeight)
{
    unsigned int uWidth = 0;
    unsigned int uHeight = 0;
    char cX = 0;
    char cRest = 0;
    if (std::sscanf(psz, "%u%c%u%c", &uWidth, &cX, &uHeight, &cRest) != 3 || cX != 'x')
        return false;
    if (uWidth < 64 || uHeight < 64 || uWidth > 8192 || uHeight > 8192)
        return false;
    *puWidth = uWidth;
    *puHeight = uHeight;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    const char* pszFile = nullptr;
    const char* pszOut = nullptr;
    int iStateID = 0;
    int iScalarID = 0;
    bool bState = false;
    bool bScalar = false;
    unsigned int uWidth = 800;
    unsigned int uHeight = 600;
    for (int i = 1; i < argc; ++i)
    {
        const bool bHasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--state") == 0 && bHasValue)
        {
            if (!PictureParseInt(argv[++i], &iStateID))
                return PictureUsage();
            bState = true;
        }
        else if (std::strcmp(argv[i], "--scalar") == 0 && bHasValue)
        {
            if (!PictureParseInt(argv[++i], &iScalarID))
                return PictureUsage();
            bScalar = true;
        }
        else if (std::strcmp(argv[i], "--size") == 0 && bHasValue)
        {
            if (!PictureParseSize(argv[++i], &uWidth, &uHeight))
                return PictureFail(argv[i], "size must be WxH, each 64 to 8192");
        }
        else if (argv[i][0] == '-' && argv[i][1] == '-')
            return PictureUsage();
        else if (!pszFile)
            pszFile = argv[i];
        else if (!pszOut)
            pszOut = argv[i];
        else
            return PictureUsage();
    }
    if (!pszFile || !pszOut || !bState || !bScalar)
        return PictureUsage();

    KRError error;
    zvl::ref<KRDatabase> database = krinfo::OpenKRFDatabase(pszFile, &error);
    if (database.isNull())
        return PictureFail(pszFile, "cannot open: " + PictureErrorText(error));
    const KRDatabaseMetaData& meta = *database->GetMetaData();
    const KRDataStateInfo* pStateInfo = meta.GetStates().GetByID(iStateID);
    if (!pStateInfo)
        return PictureFail(pszFile, "no state " + std::to_string(iStateID));
    if (!meta.GetScalars().GetByID(iScalarID))
        return PictureFail(pszFile, "no scalar result " + std::to_string(iScalarID));

    // The headless context first: without one there is nothing to draw on.
    std::string sContextError;
    zvl::ref<zvl::HeadlessOpenGLContext> headless =
            zvl::HeadlessOpenGLContext::create(uWidth, uHeight, &sContextError);
    if (headless.isNull())
        return PictureFail("OpenGL", sContextError);

    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // The fixed-function pipeline only: the effect factories serve without
    // shader programs.
    zvl::OpenGLCapabilities capabilities;
    capabilities.setSupportsFixedFunction(true);
    capabilities.setSupportsShaderBasedPipeline(false);
    frameSet->ConfigureRenderingCapabilities(capabilities);
    frameSet->SetDatabase(database.p());
    KRFrameGenerator* pGenerator = frameSet->GetGenerator();
    KRIntArray aiStates;
    aiStates.AddGrow(iStateID);
    pGenerator->SetStateIDs(aiStates);
    pGenerator->SetFEMModelIDs(pStateInfo->GetModelIDs());
    const KRResultID fringeID(iScalarID, -1);
    pGenerator->SetFringeResultID(fringeID);
    // The first displacement result, when the file has one, deforms the model.
    if (meta.GetDisplacements().GetSize() > 0 && meta.GetDisplacements().GetAt(0))
        pGenerator->SetDisplacementID(meta.GetDisplacements().GetAt(0)->GetID());
    zvl::ref<KRScalarSettings> settings = new KRScalarSettings;
    settings->SetResultID(fringeID);
    frameSet->AddScalarSettings(settings.p());
    if (!pGenerator->GenerateDisplayModel(-1, nullptr, false, false, &error) || frameSet->GetNumFrames() < 1)
    {
        frameSet->SetDatabase(nullptr);
        return PictureFail(pszFile, "cannot build the display model of state " + std::to_string(iStateID) + ": " +
                                            PictureErrorText(error));
    }

    // The generation made the render parts; the frame set's scene model
    // shows frame 0 as a view would.
    zvl::ref<KRZvlFrameSetModel> model = new KRZvlFrameSetModel(frameSet.p());
    model->setFrameIndex(0);
    model->updateBoundingBoxesRecursive();
    const zvl::BoundingBox box = model->boundingBox();
    zvl::Collection<zvl::Part> parts;
    model->allParts(&parts);
    if (parts.size() == 0 || !box.isValid())
    {
        model = nullptr;
        frameSet->SetDatabase(nullptr);
        return PictureFail(pszFile, "state " + std::to_string(iStateID) + " has nothing to draw");
    }
    parts.clear();

    headless->clear(0.12f, 0.14f, 0.2f, 1.0f);
    // The model in the right part of the picture, the legend at the left.
    const unsigned int uLegendWidth = uWidth / 4;
    zvl::Camera camera;
    zvl::ModelRendererFF::fitCameraToBox(&camera, box, zvl::Vec3d(-0.45, 0.8, -0.55), uWidth - uLegendWidth,
                                         uHeight);
    camera.setViewport(static_cast<int>(uLegendWidth), 0, uWidth - uLegendWidth, uHeight);
    zvl::ref<zvl::ModelRendererFF> renderer = new zvl::ModelRendererFF;
    const size_t nDrawn = renderer->render(model.p(), camera);

    KRColorLegend* pLegend = frameSet->GetColorLegend(KRLegendType(0), fringeID);
    bool bLegend = false;
    zvl::ModelRendererFF::LegendBar legendBar;
    if (pLegend)
    {
        zvl::ref<zvl::OverlayColorLegendContinuousDomain> overlay = new zvl::OverlayColorLegendContinuousDomain;
        pLegend->configureOverlayColorLegend(overlay.p());
        zvl::ref<zvl::FontBitmap> font = new zvl::FontBitmap(uHeight >= 400 ? 2 : 1);
        const unsigned int uMargin = uHeight / 20;
        bLegend = zvl::ModelRendererFF::renderColorLegend(
                headless->context(), *overlay, font.p(), static_cast<int>(uMargin), static_cast<int>(uMargin),
                uLegendWidth - uMargin, uHeight - 2 * uMargin, uWidth, uHeight, &legendBar);
    }

    // Where things landed, for whoever checks the picture: the model box's
    // projection and the legend bar (pixels from the lower-left corner), and
    // the legend's colours at the ends of its range.
    const zvl::Mat4d toClip = camera.projectionMatrix() * camera.viewMatrix();
    double adWindow[4] = {1e300, 1e300, -1e300, -1e300};
    for (int c = 0; c < 8; ++c)
    {
        const zvl::Vec3d corner((c & 1) ? box.max().x() : box.min().x(), (c & 2) ? box.max().y() : box.min().y(),
                                (c & 4) ? box.max().z() : box.min().z());
        const zvl::Vec3d clip = toClip.transformPoint(corner);
        const double dX = uLegendWidth + (clip.x() + 1.0) * 0.5 * (uWidth - uLegendWidth);
        const double dY = (clip.y() + 1.0) * 0.5 * uHeight;
        adWindow[0] = std::min(adWindow[0], dX);
        adWindow[1] = std::min(adWindow[1], dY);
        adWindow[2] = std::max(adWindow[2], dX);
        adWindow[3] = std::max(adWindow[3], dY);
    }
    std::printf("Model box in pixels: %.0f %.0f %.0f %.0f\n", adWindow[0], adWindow[1], adWindow[2], adWindow[3]);
    if (bLegend)
    {
        std::printf("Legend bar in pixels: %d %d %d %d\n", legendBar.x, legendBar.y, legendBar.x + legendBar.width,
                    legendBar.y + legendBar.height);
        const zvl::Color3ub minColor = pLegend->mapToColor(pLegend->domainValue(0.0));
        const zvl::Color3ub maxColor = pLegend->mapToColor(pLegend->domainValue(1.0));
        std::printf("Legend colours: minimum %u %u %u, maximum %u %u %u\n", minColor.r(), minColor.g(),
                    minColor.b(), maxColor.r(), maxColor.g(), maxColor.b());
    }

    zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
    const bool bRead = zvl::ModelRendererFF::readPixels(uWidth, uHeight, image.p());
    renderer = nullptr;
    model = nullptr;
    frameSet->SetNumFrames(0);
    frameSet->SetDatabase(nullptr);
    if (!bRead)
        return PictureFail(pszOut, "cannot read the picture back");
    const std::vector<unsigned char> pixels(image->ptr(), image->ptr() + image->byteCount());
    if (!zvl::HeadlessOpenGLContext::writePng(pszOut, pixels, uWidth, uHeight))
        return PictureFail(pszOut, "cannot be written");
    std::printf("Wrote %s: %ux%u, state %d, scalar %d, %zu render parts drawn, legend %s\n", pszOut, uWidth, uHeight,
                iStateID, iScalarID, nDrawn, bLegend ? "drawn" : "missing");
    return 0;
}
