#pragma once

// A picture of one state of a result database, as krfpicture draws it: the
// database is opened as the kit's directory of formats recognises the file
// (a KRF file or a KRFx archive), a frame set with the fixed-function
// rendering configuration builds the display model of the state (the frame
// generator's three steps), cutting planes and isosurfaces go through the
// frame set's feature managers as a host adds them, and frame 0 of the frame
// set's scene model is drawn as the tools draw a frame (KRFramePicture.h).
//
// Building and drawing are two steps so that a caller can look at the
// loaded model in between (krfpicture warns about results cut short). The
// OpenGL context is made on a thread of its own while the state loads.

#include "../KRFramePicture.h"

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROVector.h"

#include "zvlRef.h"
#include "zvlVector3.h"

#include <string>
#include <vector>

class KRDatabase;
class KRDataFEMModel;
class KRFrameSet;

namespace zvl {
class TextureImage;
} // namespace zvl

// A database over the file, recognised as the kit's directory of formats
// recognises files: a KRF file, or a KRFx archive (its case iCase when
// iCase > 0, else its first). Null with what failed and why in *psWhy
// ("cannot open: file not found"), in the words of every tool
// (krinfo::OpenDatabase); a case an archive lacks is named with the cases
// it has.
zvl::ref<KRDatabase> KROpenPictureDatabase(const std::string& sFile, int iCase, std::string* psWhy);

struct KRPictureCut
{
    KRVector point;
    KRVector normal;
};

struct KRPictureIso
{
    int iScalarID = 0;
    double dValue = 0.0;
};

struct KRPictureRequest
{
    int iStateID = 0;
    int iScalarID = 0;
    unsigned int uWidth = 800;
    unsigned int uHeight = 600;
    // The displacement scale factor; the first displacement result of the
    // file deforms the model unless bUndeformed.
    double dScale = 1.0;
    bool bUndeformed = false;
    // Cutting planes and isosurfaces, both coloured by the fringe result;
    // with any of them the model is drawn as its outline behind them.
    std::vector<KRPictureCut> cuts;
    std::vector<KRPictureIso> isos;
    // The direction the camera looks along.
    zvl::Vec3d viewDirection = zvl::Vec3d(-0.45, 0.8, -0.55);
    // The TrueType font of the labels; empty for DejaVu Sans.
    std::string sFontFile;
};

// One picture of a database: Build once, then Draw.
class KRPicture
{
public:
    explicit KRPicture(KRDatabase* pDatabase);
    ~KRPicture();
    KRPicture(const KRPicture&) = delete;
    KRPicture& operator=(const KRPicture&) = delete;

    // Loads the state and builds its display model with the request's
    // fringe, displacement and features (and starts making the context at
    // the request's size). False with the reason in words.
    [[nodiscard]] bool Build(const KRPictureRequest& request, std::string* psWhy);
    // The models of the loaded state (one per model of the state).
    std::vector<const KRDataFEMModel*> LoadedModels() const;
    // Draws the picture into the image (RGBA, bottom row first, the
    // request's size). False with the reason in words.
    [[nodiscard]] bool Draw(zvl::TextureImage* pImage, KRPictureReport* pReport, std::string* psWhy);
    // After Draw: the triangles and line segments each cutting plane (or,
    // with bIsos, each isosurface) of the request drew, in its order; 0 for
    // a feature that meets no element.
    std::vector<size_t> FeatureItems(bool bIsos) const;

    // The label font's pixel size for a picture of that height.
    static unsigned int FontPixelSize(unsigned int uHeight) { return KRPictureFontPixelSize(uHeight); }

private:
    zvl::ref<KRDatabase> m_database;
    zvl::ref<KRFrameSet> m_frameSet;
    KRPictureRequest m_request;
    double m_dBuildSeconds = 0.0;
    // The feature managers' ids of the request's cuts and isosurfaces.
    std::vector<int> m_aiCutIDs;
    std::vector<int> m_aiIsoIDs;
    KRPictureContext m_context;
};
