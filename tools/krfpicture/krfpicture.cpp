// krfpicture: draws one state of a result file (KRF or KRFx) with a scalar
// result as fringes, and its colour legend, into a PNG or JPEG picture,
// without a window.
//
//   krfpicture FILE --state ID --scalar ID [--case N] [--size WxH]
//              [--scale F | --undeformed] [--cut PX,PY,PZ,NX,NY,NZ]...
//              [--iso ID:VALUE]... [--verbose] OUT.png|OUT.jpg
//
// The file is recognised as the kit's directory of formats recognises it;
// --case picks a case of a KRFx archive. The first displacement result
// deforms the model, scaled by --scale, unless --undeformed. Each --cut
// adds a cutting plane through the point with the normal, each --iso an
// isosurface of scalar ID at VALUE; both show the fringe result, and the
// model is drawn as its outline behind them (KRPicture.h). The picture's
// name says its format: .png, or .jpg and .jpeg for JPEG. --verbose shows
// the engine's log lines and where the model and the legend landed in the
// picture; --help and --version answer as in every tool of the kit
// (KRToolMessages.h).
//
// Exit code 0 when the picture is written (warnings about results that
// cover only some of a part's items, about a cutting plane or an
// isosurface that draws nothing, and about a model that covers no pixel of
// the picture, go to stderr); 1 with one line saying why
// when anything fails (a state or result id the file lacks is named with
// the ids it has); 2 for a usage error. The output path is checked before
// anything is loaded or drawn (it may not be the input, by another name or
// through a link neither), and a run stopped by a signal leaves no
// temporary file of the picture (KRStopCleanup.h).

#include "KRPicture.h"

#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KRONodes.h"

#include "KRFx/KROKRFxImageJpeg.h"

#include "qlnImage.h"
#include "qlnImageIoPng.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgResultInfo.h"
#include "qlnUgStateInfo.h"

#include "zvlArray.h"
#include "zvlFileWriter.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../KRInfoReport.h"
#include "../KRStopCleanup.h"

namespace {

const char* const s_pszTool = "krfpicture";

const krtool::Tool s_tool = {
    s_pszTool,
    "krfpicture draws one state of a KRF file or a KRFx archive into a PNG or JPEG picture, without a\n"
    "window: a scalar result as fringes with its colour legend on the model deformed by its first\n"
    "displacement, and cutting planes and isosurfaces in the fringe colours when asked for.",
    "usage: krfpicture FILE --state ID --scalar ID [--case N] [--size WxH]\n"
    "                  [--scale F | --undeformed] [--cut PX,PY,PZ,NX,NY,NZ]...\n"
    "                  [--iso ID:VALUE]... [--verbose] OUT.png",
    "options:\n"
    "  --state ID                  the state to draw\n"
    "  --scalar ID                 the scalar result drawn as fringes\n"
    "  --case N                    the case of a KRFx archive (its first without it)\n"
    "  --size WxH                  the picture's size in pixels, each 64 to 8192 (800x600)\n"
    "  --scale F                   the displacement's scale factor (1)\n"
    "  --undeformed                draw the model without its displacement\n"
    "  --cut PX,PY,PZ,NX,NY,NZ     a cutting plane through the point with the normal (repeatable)\n"
    "  --iso ID:VALUE              an isosurface of scalar ID at the value (repeatable)\n"
    "  --verbose                   show the engine's log lines, where the model and legend landed and\n"
    "                              what each step took\n"
    "  -h, --help                  show this help and exit\n"
    "  --version                   show the kit's version and exit\n"
    "  OUT.png                     the picture: PNG, or JPEG when it ends in .jpg or .jpeg\n"
};

int PictureUsage(const std::string& sWhy = std::string())
{
    return krtool::UsageError(s_tool, sWhy);
}

int PictureFail(const std::string& sWhat, const std::string& sWhy)
{
    return krtool::Fail(s_pszTool, sWhat, sWhy);
}

// Whether the picture's name asks for JPEG (.jpg, .jpeg) or PNG (.png), in
// any case of letters; false for any other name.
bool PictureFormat(const std::string& sOut, bool* pbJpeg)
{
    const size_t uDot = sOut.find_last_of("./");
    std::string sExtension = uDot == std::string::npos || sOut[uDot] != '.' ? std::string() : sOut.substr(uDot + 1);
    for (char& c : sExtension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    *pbJpeg = sExtension == "jpg" || sExtension == "jpeg";
    return *pbJpeg || sExtension == "png";
}

// The picture's pixels (RGBA, bottom row first) as the file, PNG or JPEG,
// by the kit's write rule; false with the reason.
bool PictureWrite(const std::string& sOut, bool bJpeg, const qln::Image& image, unsigned int uWidth,
                  unsigned int uHeight, std::string* psWhy)
{
    if (image.width() != uWidth || image.height() != uHeight || !image.rawPointer())
    {
        *psWhy = "the picture has not the size it was drawn at";
        return false;
    }
    if (!bJpeg)
    {
        qln::Str reason;
        if (qln::ImageIoPng::saveImage(image, qln::Str(sOut), &reason))
            return true;
        *psWhy = reason.toStdString();
        return false;
    }
    zvl::Array<unsigned char> jpeg;
    if (!KRFxImageJpeg::saveRgbaToMemory(image.rawPointer(), static_cast<int>(uWidth), static_cast<int>(uHeight),
                                         &jpeg))
    {
        *psWhy = "the picture cannot be encoded as JPEG";
        return false;
    }
    return zvl::FileWriter::writeWhole(sOut, jpeg.ptr(), jpeg.size(), psWhy);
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

// Finite numbers separated by the separator, exactly iCount of them.
bool PictureParseNumbers(const char* psz, char cSeparator, int iCount, double* pdValues)
{
    const char* p = psz;
    for (int i = 0; i < iCount; ++i)
    {
        char* pEnd = nullptr;
        pdValues[i] = std::strtod(p, &pEnd);
        if (pEnd == p || !std::isfinite(pdValues[i]))
            return false;
        const bool bLast = i == iCount - 1;
        if (bLast ? *pEnd != '\0' : *pEnd != cSeparator)
            return false;
        p = pEnd + 1;
    }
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

std::string PictureQuoted(const qln::Str& s)
{
    return "\"" + s.toStdString() + "\"";
}

std::string PictureStateIDs(const qln::ug::DataSourceDirectory& directory)
{
    std::string s;
    for (const qln::ug::StateInfo& state : directory.stateInfos())
        s += (s.empty() ? "" : ", ") + std::to_string(state.id());
    return s.empty() ? "none" : s;
}

std::string PictureScalarIDs(const qln::ug::DataSourceDirectory& directory)
{
    std::string s;
    for (const qln::ug::ResultInfo& info : directory.scalarResultInfos())
        s += (s.empty() ? "" : ", ") + std::to_string(info.id()) + " " + PictureQuoted(info.name());
    return s.empty() ? "none" : s;
}

bool PictureHasScalar(const qln::ug::DataSourceDirectory& directory, int iScalarID)
{
    return directory.findScalarResultInfo(iScalarID).id() == iScalarID;
}

std::string PictureNumber(double dValue)
{
    char acText[32];
    std::snprintf(acText, sizeof acText, "%g", dValue);
    return acText;
}

// "its box runs from X0 Y0 Z0 to X1 Y1 Z1".
std::string PictureBoxText(const qln::BoundingBox& box)
{
    const qln::Vec3d& low = box.min();
    const qln::Vec3d& high = box.max();
    return "its box runs from " + PictureNumber(low.x()) + " " + PictureNumber(low.y()) + " " +
           PictureNumber(low.z()) + " to " + PictureNumber(high.x()) + " " + PictureNumber(high.y()) + " " +
           PictureNumber(high.z());
}

// The axes ("x", "x and y", ...) along which the displaced model is flat
// while its nodes in place are not: a displacement whose values are
// relative but read as positions (no "%RELATIVE" line) puts every node near
// the origin's axes. "" when there are none, or the model is not displaced.
std::string PictureCollapsedAxes(const KRPicture& picture, const qln::BoundingBox& displaced)
{
    double adLow[3] = {0.0, 0.0, 0.0};
    double adHigh[3] = {0.0, 0.0, 0.0};
    bool bAny = false;
    for (const KRDataFEMModel* pModel : picture.LoadedModels())
    {
        const KRDataFEMGeometry* pGeometry = pModel->GetGeometry();
        for (int p = 0; pGeometry && p < pGeometry->GetNumParts(); ++p)
        {
            const KRDataFEMPart* pPart = pGeometry->GetPart(p);
            const KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
            const KRVector* pPositions = pNodes ? pNodes->GetNodePtr() : nullptr;
            for (int n = 0; pPositions && n < pNodes->GetNumNodes(); ++n)
            {
                for (int a = 0; a < 3; ++a)
                {
                    const double d = pPositions[n][a];
                    adLow[a] = bAny ? std::min(adLow[a], d) : d;
                    adHigh[a] = bAny ? std::max(adHigh[a], d) : d;
                }
                bAny = true;
            }
        }
    }
    if (!bAny || !displaced.isValid())
        return std::string();
    const double dLargest = std::max({adHigh[0] - adLow[0], adHigh[1] - adLow[1], adHigh[2] - adLow[2]});
    const qln::Vec3d extent = displaced.extent();
    const double adDisplaced[3] = {extent.x(), extent.y(), extent.z()};
    const char* const apszAxes[3] = {"x", "y", "z"};
    std::vector<std::string> asFlat;
    for (int a = 0; a < 3; ++a)
    {
        const double dInPlace = adHigh[a] - adLow[a];
        if (dInPlace > 1e-3 * dLargest && adDisplaced[a] <= 1e-6 * dInPlace)
            asFlat.push_back(apszAxes[a]);
    }
    std::string sAxes;
    for (size_t i = 0; i < asFlat.size(); ++i)
        sAxes += (i == 0 ? "" : (i + 1 == asFlat.size() ? " and " : ", ")) + asFlat[i];
    return sAxes;
}

// A cutting plane through no element and an isosurface at a value the
// state's result never takes draw nothing: the picture shows the model's
// outline alone, which would pass for a finished picture without a word.
void PictureWarnEmptyFeatures(const KRPicture& picture, const KRPictureRequest& request,
                              const std::vector<std::string>& asCuts, const std::vector<std::string>& asIsos,
                              const KRPictureReport& report, qln::ug::DataSourceInterface& source)
{
    const std::vector<size_t> cutItems = picture.FeatureItems(false);
    for (size_t i = 0; i < cutItems.size() && i < asCuts.size(); ++i)
    {
        if (cutItems[i] > 0)
            continue;
        krtool::Warn(s_pszTool, "--cut " + asCuts[i] + " draws nothing: the plane meets no element of the model (" +
                                        PictureBoxText(report.modelBox) + ")");
    }
    const std::vector<size_t> isoItems = picture.FeatureItems(true);
    for (size_t i = 0; i < isoItems.size() && i < asIsos.size() && i < request.isos.size(); ++i)
    {
        if (isoItems[i] > 0)
            continue;
        const int iScalarID = request.isos[i].iScalarID;
        double dMin = 0.0;
        double dMax = 0.0;
        const bool bRange = source.scalarRange(request.iStateID, iScalarID, &dMin, &dMax) && dMin <= dMax;
        const qln::ug::DataSourceDirectory* pDirectory = source.directory();
        const std::string sName = pDirectory && PictureHasScalar(*pDirectory, iScalarID)
                                          ? " " + PictureQuoted(pDirectory->findScalarResultInfo(iScalarID).name())
                                          : std::string();
        krtool::Warn(s_pszTool, "--iso " + asIsos[i] + " draws nothing: scalar " + std::to_string(iScalarID) +
                                        sName +
                                        (bRange ? " runs from " + PictureNumber(dMin) + " to " + PictureNumber(dMax)
                                                : std::string(" has no values")) +
                                        " in state " + std::to_string(request.iStateID));
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    KRPictureRequest request;
    // The features as given, for the warning of one that draws nothing.
    std::vector<std::string> asCuts;
    std::vector<std::string> asIsos;
    int iCase = 0;
    bool bState = false;
    bool bScalar = false;
    bool bScale = false;
    krtool::Arguments arguments;
    const int iEnd =
            krtool::StartRun(s_tool, argc, argv,
                             {{"--state", true}, {"--scalar", true}, {"--case", true}, {"--size", true},
                              {"--scale", true}, {"--cut", true}, {"--iso", true}, {"--undeformed", false}},
                             &arguments);
    if (iEnd >= 0)
        return iEnd;
    const bool bVerbose = arguments.bVerbose;
    for (const auto& option : arguments.options)
    {
        const std::string& sOption = option.first;
        const char* pszValue = option.second.c_str();
        double adNumbers[6];
        if (sOption == "--undeformed")
            request.bUndeformed = true;
        else if (sOption == "--state" && PictureParseInt(pszValue, &request.iStateID))
            bState = true;
        else if (sOption == "--scalar" && PictureParseInt(pszValue, &request.iScalarID))
            bScalar = true;
        else if (sOption == "--case" && PictureParseInt(pszValue, &iCase) && iCase > 0)
            ;
        else if (sOption == "--size" && PictureParseSize(pszValue, &request.uWidth, &request.uHeight))
            ;
        else if (sOption == "--scale" && PictureParseNumbers(pszValue, ',', 1, adNumbers))
        {
            request.dScale = adNumbers[0];
            bScale = true;
        }
        else if (sOption == "--cut" && PictureParseNumbers(pszValue, ',', 6, adNumbers) &&
                 KRVector(adNumbers[3], adNumbers[4], adNumbers[5]).Length() > 0.0)
        {
            request.cuts.push_back(KRPictureCut{KRVector(adNumbers[0], adNumbers[1], adNumbers[2]),
                                                KRVector(adNumbers[3], adNumbers[4], adNumbers[5])});
            asCuts.push_back(pszValue);
        }
        else if (sOption == "--iso" && std::strchr(pszValue, ':'))
        {
            KRPictureIso iso;
            const std::string sValue = pszValue;
            const size_t colon = sValue.find(':');
            if (!PictureParseInt(sValue.substr(0, colon).c_str(), &iso.iScalarID) ||
                !PictureParseNumbers(sValue.c_str() + colon + 1, ',', 1, &iso.dValue))
                return PictureUsage("--iso " + sValue + ": must be ID:VALUE");
            request.isos.push_back(iso);
            asIsos.push_back(sValue);
        }
        else if (sOption == "--size")
            return PictureUsage("--size " + std::string(pszValue) + ": must be WxH, each 64 to 8192");
        else if (sOption == "--cut")
            return PictureUsage("--cut " + std::string(pszValue) +
                                ": must be six numbers PX,PY,PZ,NX,NY,NZ with a normal that is not zero");
        else if (sOption == "--iso")
            return PictureUsage("--iso " + std::string(pszValue) + ": must be ID:VALUE");
        else if (sOption == "--scale")
            return PictureUsage("--scale " + std::string(pszValue) + ": must be a number");
        else if (sOption == "--case")
            return PictureUsage("--case " + std::string(pszValue) + ": must be a case number from 1");
        else
            return PictureUsage(sOption + " " + pszValue + ": must be a whole number");
    }
    const std::vector<std::string>& asFiles = arguments.operands;
    if (asFiles.size() > 2)
        return PictureUsage("one file and one picture, not " + asFiles[2]);
    const char* pszFile = asFiles.size() > 0 ? asFiles[0].c_str() : nullptr;
    const char* pszOut = asFiles.size() > 1 ? asFiles[1].c_str() : nullptr;
    std::vector<std::string> asMissing;
    for (const auto& part : {std::make_pair(pszFile != nullptr, "FILE"), std::make_pair(bState, "--state"),
                             std::make_pair(bScalar, "--scalar"), std::make_pair(pszOut != nullptr, "OUT.png")})
        if (!part.first)
            asMissing.push_back(part.second);
    if (!asMissing.empty())
        return PictureUsage(krtool::MissingMistake(asMissing));
    if (bScale && request.bUndeformed)
        return PictureUsage("--scale and --undeformed exclude each other");
    bool bJpeg = false;
    if (!PictureFormat(pszOut, &bJpeg))
        return PictureUsage(std::string(pszOut) + ": the picture's name must end in .png, .jpg or .jpeg");

    const std::string sOutputProblem = krtool::OutputProblem(pszOut, {pszFile});
    if (!sOutputProblem.empty())
        return PictureFail(pszOut, "cannot be written: " + sOutputProblem);

    std::string sWhy;
    const auto openStart = std::chrono::steady_clock::now();
    qln::PtrRef<qln::ug::DataSourceInterface> source = KROpenPictureSource(pszFile, iCase, &sWhy);
    if (source.isNull())
        return PictureFail(pszFile, sWhy);
    const double dOpenSeconds = krinfo::SecondsSince(openStart);
    const std::string sCut = krtool::CutTextProblem(pszFile);
    if (!sCut.empty())
        krtool::Warn(s_pszTool, std::string(pszFile) + ": " + sCut);
    const qln::ug::DataSourceDirectory& directory = *source->directory();
    if (directory.findStateInfo(request.iStateID).id() != request.iStateID)
        return PictureFail(pszFile, "no state " + std::to_string(request.iStateID) + " (states: " +
                                            PictureStateIDs(directory) + ")");
    if (!PictureHasScalar(directory, request.iScalarID))
        return PictureFail(pszFile, "no scalar result " + std::to_string(request.iScalarID) +
                                            " (scalar results: " + PictureScalarIDs(directory) + ")");
    for (const KRPictureIso& iso : request.isos)
        if (!PictureHasScalar(directory, iso.iScalarID))
            return PictureFail(pszFile, "no scalar result " + std::to_string(iso.iScalarID) + " for --iso" +
                                                " (scalar results: " + PictureScalarIDs(directory) + ")");

    KRPicture picture(source.p());
    if (!picture.Build(request, &sWhy))
        return PictureFail(pszFile, sWhy);
    const KRDatabase* pDatabase = source->internal_database();
    for (const KRDataFEMModel* pModel : picture.LoadedModels())
        krinfo::WarnLoadedModel(s_pszTool, *pDatabase->GetMetaData(), *pModel, request.iStateID);
    qln::PtrRef<qln::Image> image = new qln::Image;
    KRPictureReport report;
    if (!picture.Draw(image.p(), &report, &sWhy))
        return PictureFail(pszFile, sWhy);
    if (!report.sMissingFont.empty())
        krtool::Warn(s_pszTool, "no font at " + report.sMissingFont + "; labels in the built-in bitmap font");
    // A label or title cut at the legend's edge would pass for the whole
    // text (mended: "1" for "150", "Bending str" for "Bending stress").
    for (const std::string& sCut : KRFramePicture::CutTextWarnings(report))
        krtool::Warn(s_pszTool, sCut);
    PictureWarnEmptyFeatures(picture, request, asCuts, asIsos, report, *source);
    // A model thinner than a pixel across the view (a displacement scaled
    // far beyond the model's size stretches it so) covers no pixel: the
    // picture shows the legend alone, which would pass for a finished one.
    const std::string sCollapsed = request.bUndeformed ? std::string() : PictureCollapsedAxes(picture, report.modelBox);
    if (!sCollapsed.empty())
        krtool::Warn(s_pszTool, std::string(report.bModelShows ? "" : "the model is out of the picture: ") +
                                        "the displaced model is flat along " + sCollapsed +
                                        ", where the undeformed one is not (" + PictureBoxText(report.modelBox) +
                                        "): a displacement of values relative to the nodes needs the line "
                                        "%RELATIVE in its *TOVREXDISPLACEMENT block");
    else if (!report.bModelShows)
        krtool::Warn(s_pszTool, "the model is out of the picture: it covers no pixel of it (" +
                                        PictureBoxText(report.modelBox) +
                                        (bScale ? ", displaced at --scale " + PictureNumber(request.dScale)
                                                : std::string()) +
                                        ")");

    const auto writeStart = std::chrono::steady_clock::now();
    static_cast<void>(krtool::StopCleanup::WatchOutput(pszOut));
    if (!PictureWrite(pszOut, bJpeg, *image, request.uWidth, request.uHeight, &sWhy))
        return PictureFail(pszOut, "cannot be written: " + krtool::OneLine(sWhy));
    const double dWriteSeconds = krinfo::SecondsSince(writeStart);

    // Where things landed, for whoever checks the picture: the model's part
    // of the picture, the model box's projection and the legend bar (pixels
    // from the lower-left corner), and what each step took.
    if (bVerbose)
    {
        std::printf("Model viewport in pixels: %u 0 %u %u\n", report.uModelViewportX, request.uWidth,
                    request.uHeight);
        std::printf("Model box in pixels: %.0f %.0f %.0f %.0f\n", report.adModelBox[0], report.adModelBox[1],
                    report.adModelBox[2], report.adModelBox[3]);
        if (report.bLegend)
            std::printf("Legend bar in pixels: %d %d %d %d\n", report.legendBar.x, report.legendBar.y,
                        report.legendBar.x + report.legendBar.width, report.legendBar.y + report.legendBar.height);
        std::printf("Times: open %.3f s, load and display model %.3f s, OpenGL context %.3f s, features %.3f s, "
                    "drawing and read back %.3f s, %s %.3f s\n",
                    dOpenSeconds, report.dBuildSeconds, report.dContextSeconds, report.dFeatureSeconds,
                    report.dDrawSeconds, bJpeg ? "JPEG" : "PNG", dWriteSeconds);
    }
    std::printf("Wrote %s: %ux%u, state %d, scalar %d, %zu render parts drawn, legend %s\n", pszOut, request.uWidth,
                request.uHeight, request.iStateID, request.iScalarID, report.uPartsDrawn,
                report.bLegend ? "drawn" : "missing");
    return 0;
}
