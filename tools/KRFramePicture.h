#pragma once

// The picture of one frame of a display model, as the tools draw it
// (krfpicture from a frame set of its own, krfreport from a grid model's):
// a frame set's scene model, already showing the frame, is drawn on a
// headless OpenGL context by the scene library's fixed-function renderer,
// with a camera fitted to the model's projected box and the fringe
// result's colour legend at the left. Labels are drawn with FreeType in
// DejaVu Sans at a size that follows the picture's height; the built-in
// bitmap font serves only when no font file can be read.
//
// The context is made on a thread of its own (KRPictureContext): starting
// Mesa's renderer takes a good part of a second, which a caller spends
// loading its data meanwhile.

#include "zvlBoundingBox.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlModelRendererFF.h"
#include "zvlRef.h"
#include "zvlVector3.h"

#include <string>
#include <thread>

class KRColorLegend;

namespace zvl {
class Model;
class TextureImage;
} // namespace zvl

// What a drawing did, for whoever checks the picture. Pixels count from
// the lower-left corner.
struct KRPictureReport
{
    zvl::BoundingBox modelBox;                    // the model's box in space
    double adModelBox[4] = {0.0, 0.0, 0.0, 0.0}; // its projection: x0, y0, x1, y1
    unsigned int uModelViewportX = 0;             // the model's part of the picture starts here
    zvl::ModelRendererFF::LegendBar legendBar;
    bool bLegend = false;
    size_t uPartsDrawn = 0;
    // The font file that could not be read, when the bitmap font stood in.
    std::string sMissingFont;
    // Seconds spent: loading the state and building its display model,
    // waiting for the OpenGL context (made while the state loads), bringing
    // the features up to date, drawing the model, drawing the legend,
    // reading the pixels back.
    double dBuildSeconds = 0.0;
    double dContextSeconds = 0.0;
    double dFeatureSeconds = 0.0;
    double dModelSeconds = 0.0;
    double dLegendSeconds = 0.0;
    double dReadSeconds = 0.0;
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

// A headless context of a fixed size, made on a thread of its own from
// Start on; Take waits for it and makes it current on the calling thread.
class KRPictureContext
{
public:
    KRPictureContext() = default;
    ~KRPictureContext();
    KRPictureContext(const KRPictureContext&) = delete;
    KRPictureContext& operator=(const KRPictureContext&) = delete;

    // Starts making the context, once; later calls change nothing.
    void Start(unsigned int uWidth, unsigned int uHeight);
    // The context, current here; null with the reason in words when none
    // could be made or Start was never called.
    zvl::HeadlessOpenGLContext* Take(std::string* psWhy);

private:
    std::thread m_maker;
    bool m_bStarted = false;
    zvl::ref<zvl::HeadlessOpenGLContext> m_headless;
    std::string m_sError;
};

// The label font's pixel size for a picture of that height.
unsigned int KRPictureFontPixelSize(unsigned int uHeight);

// Draws the model as it shows its frame (its bounding boxes brought up to
// date first) with the legend, when there is one, into the image (RGBA,
// bottom row first, the look's size) on the current context, which must be
// of that size. Fills the report's placement and drawing figures (the
// caller's build and context times stay). False with the reason in words,
// sWhat naming what is shown ("state 3 has nothing to draw" for a model
// without parts or box).
[[nodiscard]] bool KRDrawFramePicture(zvl::Model* pModel, KRColorLegend* pLegend, const KRPictureLook& look,
                                      const std::string& sWhat, zvl::HeadlessOpenGLContext* pHeadless,
                                      zvl::TextureImage* pImage, KRPictureReport* pReport, std::string* psWhy);
