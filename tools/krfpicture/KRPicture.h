#pragma once

// A picture of one state of a result file, as krfpicture draws it, built as
// a host builds one: the file is opened as the kit's directory of formats
// recognises it, through the grid API's KRF data source or, for a KRFx
// archive, its KRFx data source with the case; a grid model is given a
// ModelSpec (the state, the fringes result, the displacement),
// the displacement's scale through its displacement settings, its cutting
// planes and isosurfaces, and the outline draw style behind them through
// its part settings; then it is drawn through a view as the tools draw a
// model (KRFramePicture.h).
//
// Building and drawing are two steps so that a caller can look at the
// loaded model in between (krfpicture warns about results cut short). The
// view's OpenGL context is made on a thread of its own while the state
// loads.

#include "../KRFramePicture.h"

#include "Foundation/KROVector.h"

#include "qlnPtrRef.h"
#include "zvlVector3.h"

#include <memory>
#include <string>
#include <vector>

class KRDataFEMModel;

namespace qln {
class Image;
namespace ug {
class CuttingPlane;
class DataSourceInterface;
class Isosurface;
class UnstructGridModel;
} // namespace ug
} // namespace qln

// A data source over the file, recognised as the kit's directory of
// formats recognises files: a KRF file, or a KRFx archive (its case with
// the id iCase when iCase > 0, else its first), the grid component
// initialized first when nothing did so yet. Null with what failed and why
// in *psWhy ("cannot open: file not found"), in the words of every tool
// (krinfo::OpenDatabase); a case an archive lacks is named with the cases
// it has.
qln::PtrRef<qln::ug::DataSourceInterface> KROpenPictureSource(const std::string& sFile, int iCase, std::string* psWhy);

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
    // file deforms the model unless bUndeformed (or the factor is 0, which
    // leaves no displacement).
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

// One picture of a data source: Build once, then Draw.
class KRPicture
{
public:
    explicit KRPicture(qln::ug::DataSourceInterface* pSource);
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
    [[nodiscard]] bool Draw(qln::Image* pImage, KRPictureReport* pReport, std::string* psWhy);
    // After Draw: the triangles and line segments each cutting plane (or,
    // with bIsos, each isosurface) of the request drew, in its order; 0 for
    // a feature that meets no element.
    std::vector<size_t> FeatureItems(bool bIsos) const;

private:
    qln::PtrRef<qln::ug::DataSourceInterface> m_source;
    qln::PtrRef<qln::ug::UnstructGridModel> m_model;
    std::vector<qln::PtrRef<qln::ug::CuttingPlane>> m_cuts;
    std::vector<qln::PtrRef<qln::ug::Isosurface>> m_isos;
    KRPictureRequest m_request;
    double m_dBuildSeconds = 0.0;
    std::unique_ptr<KRFramePicture> m_picture;
};
