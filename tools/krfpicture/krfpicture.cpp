// krfpicture: draws one state of a result file (KRF or KRFx) with a scalar
// result as fringes, and its colour legend, into a PNG picture, without a
// window.
//
//   krfpicture FILE --state ID --scalar ID [--case N] [--size WxH]
//              [--scale F | --undeformed] [--cut PX,PY,PZ,NX,NY,NZ]...
//              [--iso ID:VALUE]... [--verbose] OUT.png
//
// The file is recognised as the kit's directory of formats recognises it;
// --case picks a case of a KRFx archive. The first displacement result
// deforms the model, scaled by --scale, unless --undeformed. Each --cut
// adds a cutting plane through the point with the normal, each --iso an
// isosurface of scalar ID at VALUE; both show the fringe result, and the
// model is drawn as its outline behind them (KRPicture.h). --verbose shows
// the engine's log lines.
//
// Exit code 0 when the picture is written (warnings about results that
// cover only some of a part's items go to stderr); 1 with one line saying
// why when anything fails (a state or result id the file lacks is named
// with the ids it has); 2 for a usage error. The output path is checked
// before anything is loaded or drawn.

#include "KRPicture.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"

#include "zvlHeadlessOpenGLContext.h"
#include "zvlTextureImage.h"

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../KRInfoReport.h"

namespace {

int PictureUsage(const std::string& sWhy = std::string())
{
    if (!sWhy.empty())
        std::fprintf(stderr, "krfpicture: %s\n", sWhy.c_str());
    std::fprintf(stderr, "usage: krfpicture FILE --state ID --scalar ID [--case N] [--size WxH]\n"
                         "                  [--scale F | --undeformed] [--cut PX,PY,PZ,NX,NY,NZ]...\n"
                         "                  [--iso ID:VALUE]... [--verbose] OUT.png\n");
    return 2;
}

int PictureFail(const std::string& sWhat, const std::string& sWhy)
{
    std::fprintf(stderr, "krfpicture: %s: %s\n", sWhat.c_str(), sWhy.c_str());
    return 1;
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

std::string PictureStateIDs(const KRDatabaseMetaData& meta)
{
    std::string s;
    for (int i = 0; i < meta.GetStates().GetSize(); ++i)
        s += (i ? ", " : "") + std::to_string(meta.GetStates().GetAt(i)->GetID());
    return s.empty() ? "none" : s;
}

std::string PictureScalarIDs(const KRDatabaseMetaData& meta)
{
    std::string s;
    for (int i = 0; i < meta.GetScalars().GetSize(); ++i)
    {
        const KRDataResultInfo& info = *meta.GetScalars().GetAt(i);
        s += (i ? ", " : "") + std::to_string(info.GetID()) + " " + krinfo::Quoted(info.GetName());
    }
    return s.empty() ? "none" : s;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    const char* pszFile = nullptr;
    const char* pszOut = nullptr;
    KRPictureRequest request;
    int iCase = 0;
    bool bState = false;
    bool bScalar = false;
    bool bScale = false;
    bool bVerbose = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string sOption = argv[i];
        const bool bHasValue = i + 1 < argc;
        const char* pszValue = bHasValue ? argv[i + 1] : "";
        double adNumbers[6];
        if (sOption == "--verbose")
        {
            bVerbose = true;
            continue;
        }
        if (sOption == "--undeformed")
        {
            request.bUndeformed = true;
            continue;
        }
        if (sOption.compare(0, 2, "--") == 0 && !bHasValue)
            return PictureUsage(sOption + " needs a value");
        if (sOption == "--state" && PictureParseInt(pszValue, &request.iStateID))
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
            request.cuts.push_back(KRPictureCut{KRVector(adNumbers[0], adNumbers[1], adNumbers[2]),
                                                KRVector(adNumbers[3], adNumbers[4], adNumbers[5])});
        else if (sOption == "--iso" && std::strchr(pszValue, ':'))
        {
            KRPictureIso iso;
            const std::string sValue = pszValue;
            const size_t colon = sValue.find(':');
            if (!PictureParseInt(sValue.substr(0, colon).c_str(), &iso.iScalarID) ||
                !PictureParseNumbers(sValue.c_str() + colon + 1, ',', 1, &iso.dValue))
                return PictureUsage("--iso " + sValue + ": must be ID:VALUE");
            request.isos.push_back(iso);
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
        else if (sOption == "--state" || sOption == "--scalar")
            return PictureUsage(sOption + " " + pszValue + ": must be a whole number");
        else if (sOption.compare(0, 2, "--") == 0)
            return PictureUsage("unknown option " + sOption);
        else if (!pszFile)
        {
            pszFile = argv[i];
            continue;
        }
        else if (!pszOut)
        {
            pszOut = argv[i];
            continue;
        }
        else
            return PictureUsage("one file and one picture, not " + sOption);
        ++i;
    }
    if (!pszFile || !pszOut || !bState || !bScalar)
        return PictureUsage();
    if (bScale && request.bUndeformed)
        return PictureUsage("--scale and --undeformed exclude each other");
    krinfo::ShowEngineLog(bVerbose);

    const std::string sOutputProblem = krinfo::OutputProblem(pszOut);
    if (!sOutputProblem.empty())
        return PictureFail(pszOut, "cannot be written: " + sOutputProblem);

    std::string sWhy;
    const auto openStart = std::chrono::steady_clock::now();
    zvl::ref<KRDatabase> database = KROpenPictureDatabase(pszFile, iCase, &sWhy);
    if (database.isNull())
        return PictureFail(pszFile, sWhy);
    const double dOpenSeconds = krinfo::SecondsSince(openStart);
    const KRDatabaseMetaData& meta = *database->GetMetaData();
    if (!meta.GetStates().GetByID(request.iStateID))
        return PictureFail(pszFile, "no state " + std::to_string(request.iStateID) + " (states: " +
                                            PictureStateIDs(meta) + ")");
    if (!meta.GetScalars().GetByID(request.iScalarID))
        return PictureFail(pszFile, "no scalar result " + std::to_string(request.iScalarID) +
                                            " (scalar results: " + PictureScalarIDs(meta) + ")");
    for (const KRPictureIso& iso : request.isos)
        if (!meta.GetScalars().GetByID(iso.iScalarID))
            return PictureFail(pszFile, "no scalar result " + std::to_string(iso.iScalarID) + " for --iso" +
                                                " (scalar results: " + PictureScalarIDs(meta) + ")");

    KRPicture picture(database.p());
    if (!picture.Build(request, &sWhy))
        return PictureFail(pszFile, sWhy);
    for (const KRDataFEMModel* pModel : picture.LoadedModels())
    {
        krinfo::WarnPartialResults("krfpicture", meta, *pModel, request.iStateID);
        krinfo::WarnEmptyParts("krfpicture", meta, *pModel, request.iStateID);
    }
    zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
    KRPictureReport report;
    if (!picture.Draw(image.p(), &report, &sWhy))
        return PictureFail(pszFile, sWhy);
    if (!report.sMissingFont.empty())
        krinfo::Warn("krfpicture", "no font at " + report.sMissingFont + "; labels in the built-in bitmap font");

    const auto writeStart = std::chrono::steady_clock::now();
    const std::vector<unsigned char> pixels(image->ptr(), image->ptr() + image->byteCount());
    std::string sWriteError;
    if (!zvl::HeadlessOpenGLContext::writePng(pszOut, pixels, request.uWidth, request.uHeight, &sWriteError))
        return PictureFail(pszOut, "cannot be written: " + sWriteError);
    const double dWriteSeconds = krinfo::SecondsSince(writeStart);

    // Where things landed, for whoever checks the picture: the model's part
    // of the picture, the model box's projection and the legend bar (pixels
    // from the lower-left corner).
    std::printf("Model viewport in pixels: %u 0 %u %u\n", report.uModelViewportX, request.uWidth, request.uHeight);
    std::printf("Model box in pixels: %.0f %.0f %.0f %.0f\n", report.adModelBox[0], report.adModelBox[1],
                report.adModelBox[2], report.adModelBox[3]);
    if (report.bLegend)
        std::printf("Legend bar in pixels: %d %d %d %d\n", report.legendBar.x, report.legendBar.y,
                    report.legendBar.x + report.legendBar.width, report.legendBar.y + report.legendBar.height);
    std::printf("Times: open %.3f s, load and display model %.3f s, OpenGL context %.3f s, features %.3f s, "
                "model %.3f s, legend %.3f s, read back %.3f s, PNG %.3f s\n",
                dOpenSeconds, report.dBuildSeconds, report.dContextSeconds, report.dFeatureSeconds,
                report.dModelSeconds, report.dLegendSeconds, report.dReadSeconds, dWriteSeconds);
    std::printf("Wrote %s: %ux%u, state %d, scalar %d, %zu render parts drawn, legend %s\n", pszOut, request.uWidth,
                request.uHeight, request.iStateID, request.iScalarID, report.uPartsDrawn,
                report.bLegend ? "drawn" : "missing");
    return 0;
}
