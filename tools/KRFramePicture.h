#pragma once

// The picture of a grid model as the tools draw it (krfpicture of a file's
// state, krfreport of its report's model), the way a host without a window
// draws one: the model joins a view of the scene library that draws with
// the fixed-function pipeline; the model's own colour legend overlay shows
// the fringes' legend in a strip at the left, as wide as its labels need (a
// quarter of the picture at least, half at most), its labels in DejaVu Sans
// at a size that follows the picture's height, or twice its width where
// that is less (the built-in bitmap font serves only when no font file can
// be read), and its bar, lines and margins grow with the font
// (LegendScale), as the model's outline does (LineWidth); the camera is
// fitted so that the model's box lands in the rest of the picture; and
// View::renderToImage draws it offscreen. A legend label or title wider
// than the legend's room is cut at its edge, which the tools warn of
// (CutTextWarnings).
//
// The view's offscreen context is made on a thread of the tool's own
// (View::prepareRenderToImage, StartContext) while the caller loads its
// data: starting Mesa's renderer takes a good part of a second.

#include "qlnBoundingBox.h"
#include "qlnPtrRef.h"
#include "zvlModelRendererFF.h"
#include "zvlVector3.h"

#include <string>
#include <thread>
#include <vector>

namespace qln {
class Image;
namespace ug {
class UnstructGridModel;
}
namespace vis {
class View;
}
} // namespace qln

// What a drawing did, for whoever checks the picture. Pixels count from
// the lower-left corner.
struct KRPictureReport
{
    qln::BoundingBox modelBox;                   // the model's box in space
    double adModelBox[4] = {0.0, 0.0, 0.0, 0.0}; // its projection: x0, y0, x1, y1
    unsigned int uModelViewportX = 0;            // the model's part of the picture starts here
    zvl::ModelRendererFF::LegendBar legendBar;
    bool bLegend = false;
    // The model's render parts the view drew.
    size_t uPartsDrawn = 0;
    // Whether any pixel of the model's part of the picture shows something
    // other than the background.
    bool bModelShows = false;
    // The font file that could not be read, when the bitmap font stood in.
    std::string sMissingFont;
    // The legend's title as it shows it (the bar's record says how wide
    // its texts are and how much room they had).
    std::string sLegendTitle;
    // Seconds spent: loading the state and building its display model,
    // waiting for the OpenGL context (made while the state loads), bringing
    // the features up to date, drawing the picture and reading it back.
    double dBuildSeconds = 0.0;
    double dContextSeconds = 0.0;
    double dFeatureSeconds = 0.0;
    double dDrawSeconds = 0.0;
};

// How the picture looks.
struct KRPictureLook
{
    unsigned int uWidth = 800;
    unsigned int uHeight = 600;
    // The direction the camera looks along.
    zvl::Vec3d viewDirection = zvl::Vec3d(-0.45, 0.8, -0.55);
    // The TrueType font of the labels; empty for DejaVu Sans.
    std::string sFontFile;
};

// One view that draws a model's pictures (and, for krfreport, a chart of
// its own after the model's).
class KRFramePicture
{
public:
    explicit KRFramePicture(const KRPictureLook& look);
    ~KRFramePicture();
    KRFramePicture(const KRFramePicture&) = delete;
    KRFramePicture& operator=(const KRFramePicture&) = delete;

    // The view. A model joins it before its first update, so that it builds
    // its looks for the view's pipeline at once.
    qln::vis::View* View() { return m_view.p(); }
    const KRPictureLook& Look() const { return m_look; }

    // Starts making the view's offscreen context at the look's size on a
    // thread of its own, once; later calls change nothing.
    void StartContext();
    // Waits until the context made by StartContext is there (or could not
    // be made; the drawing says why); the seconds waited.
    double WaitForContext();

    // Draws the model as it shows its first frame (its features brought up
    // to date) with the legend of the fringes result iFringesResultID, when
    // it shows one, into the image (RGBA, bottom row first, the look's
    // size). Fills the report's placement and drawing figures (the caller's
    // build time stays). False with the reason in words, sWhat naming what
    // is shown ("state 3 has nothing to draw" for a model without frames,
    // parts or box).
    [[nodiscard]] bool Draw(qln::ug::UnstructGridModel* pModel, int iFringesResultID, const std::string& sWhat,
                            qln::Image* pImage, KRPictureReport* pReport, std::string* psWhy);

    // The label font's pixel size for a picture of that height.
    static unsigned int FontPixelSize(unsigned int uHeight);
    // How many times its widths at 800 x 600 the legend's bar and lines
    // are in a picture of that height: the font's size over its size
    // there, and never less than 1, as the font never goes below 11 pixels.
    static double LegendScale(unsigned int uHeight);
    // The width in pixels of the legend's lines, and of the model's
    // outline, in a picture of that size: 1 up to 800 x 600, growing with
    // the legend (its height sizes it, or twice its width where that is
    // less).
    static unsigned int LineWidth(unsigned int uWidth, unsigned int uHeight);
    // What a drawing cut of the legend's texts, one warning each: "the
    // legend's labels are cut: the widest needs 38 pixels and has 7 beside
    // the bar (a wider picture shows them whole)", the same of the title
    // with its text; none when all fit.
    static std::vector<std::string> CutTextWarnings(const KRPictureReport& report);

private:
    KRPictureLook m_look;
    qln::PtrRef<qln::vis::View> m_view;
    std::thread m_preparer;
    bool m_bStarted = false;
};
