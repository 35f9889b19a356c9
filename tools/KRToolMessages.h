#pragma once

// What the five tools (krfinfo, krfxinfo, krfpicture, krfexport, krfreport)
// share in talking to a user, so that one failure reads the same in each:
//
// - --help and -h print what the tool does, its usage and options, and exit
//   0; --version prints the kit's version. Options stand anywhere among
//   the arguments (ReadArguments); a usage error names the mistake ("unknown
//   option --bogus", "--state needs a value", "--scalar is missing",
//   "OUTDIR is missing"), prints the usage on stderr and exits 2; a run
//   without arguments gets the usage alone.
// - A failure is one line on stderr, "TOOL: PATH: WHAT: REASON", and exit
//   code 1. The reason of a failed open or load is, in this order, the
//   message the engine's error object carries, the first error the engine
//   logged while the step ran (the reader's own words: "Element block 1
//   with Node block 1 has a reference to node 9 which does not exist."),
//   the name of the error's code. The engine's log lines, which name
//   functions and source lines, are kept back and shown only with
//   --verbose; text that came from a file is cut to one short line of
//   printable characters before it reaches the terminal.
// - Before a file is opened, the checks every tool makes in the same
//   words: "file not found", "is a directory", "not a regular file", "no
//   read access", "empty file", and the format ("not a KRF file", "a KRFx
//   archive, not a KRF file", a damaged archive in the archive check's own
//   words, a binary KRF file that ends inside a block "seems cut short"); a
//   case an archive lacks is named with the cases it has ("no case 7
//   (cases: 1)").
// - Before anything is loaded, whether an output can be written: "no folder
//   out", "is a directory", "'out/full' is not a regular file" (a device,
//   a fifo or a socket is never written into or replaced), "it is the input
//   file in.krf" (the same file by another name or through a link too).
// - A warning is "TOOL: warning: TEXT" on stderr; a text KRF file whose
//   last line has no line end was cut short, and the tools say so.

#include "Foundation/KROError.h"
#include "Foundation/KROFile.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRF/KROKRFCutShort.h"
#include "KRF/KROKRFParser.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxInfoCase.h"

#include "qlnCoreComponent.h"
#include "qlnUgError.h"

#include "zvlFileSystem.h"
#include "zvlFileWriter.h"
#include "zvlLogDestination.h"
#include "zvlLogEvent.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlMutex.h"
#include "zvlRef.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krtool {

// ---- Help, version and usage ----------------------------------------------

struct Tool
{
    const char* pszName;
    // What the tool does, in a sentence or two that begin with its name.
    const char* pszAbout;
    // "usage: NAME ..." and its further lines.
    const char* pszUsage;
    // One line per option, then what else a user should know; the exit
    // codes, the same in every tool, follow.
    const char* pszOptions;
};

// Answers --help, -h and --version wherever they stand among the arguments
// (before any other is looked at, so that no option takes one of them for
// its value): the exit code 0, or -1 when none was asked for.
inline int AnswerHelpOrVersion(const Tool& tool, int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::printf("%s\n", qln::CoreComponent::versionString());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::printf("%s\n\n%s\n\n%s\nExit code 0 when done (warnings on stderr), 1 with one line saying why "
                        "when anything\nfails, 2 for a usage error.\n",
                        tool.pszAbout, tool.pszUsage, tool.pszOptions);
            return 0;
        }
    }
    return -1;
}

// The mistake, when there is one named, and the usage, on stderr; exit
// code 2.
inline int UsageError(const Tool& tool, const std::string& sWhy = std::string())
{
    if (!sWhy.empty())
        std::fprintf(stderr, "%s: %s\n", tool.pszName, sWhy.c_str());
    std::fprintf(stderr, "%s\n", tool.pszUsage);
    return 2;
}

// ---- Arguments ------------------------------------------------------------

// An option a tool takes: its name ("--state") and whether a value follows
// it.
struct Option
{
    const char* pszName;
    bool bTakesValue;
};

// The arguments of a run: --verbose, which every tool takes, the options in
// the order given, each with its value ("" for one without), and the other
// arguments in their order.
struct Arguments
{
    bool bVerbose = false;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> operands;

    bool Has(const char* pszName) const
    {
        for (const auto& option : options)
            if (option.first == pszName)
                return true;
        return false;
    }
};

// Sorts the arguments into options and operands, wherever the options
// stand; an argument that begins with "-" (and is more than that) is an
// option, and the argument after an option that takes a value is its
// value, whatever it looks like. "" when they read, else the mistake for
// UsageError: "unknown option --bogus", "--state needs a value".
inline std::string ReadArguments(int argc, char** argv, std::initializer_list<Option> known, Arguments* pArguments)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArgument = argv[i];
        if (sArgument.size() < 2 || sArgument[0] != '-')
        {
            pArguments->operands.push_back(sArgument);
            continue;
        }
        if (sArgument == "--verbose")
        {
            pArguments->bVerbose = true;
            continue;
        }
        const Option* pOption = nullptr;
        for (const Option& option : known)
            if (sArgument == option.pszName)
                pOption = &option;
        if (!pOption)
            return "unknown option " + sArgument;
        if (!pOption->bTakesValue)
        {
            pArguments->options.emplace_back(sArgument, std::string());
            continue;
        }
        if (i + 1 >= argc)
            return sArgument + " needs a value";
        pArguments->options.emplace_back(sArgument, argv[++i]);
    }
    return std::string();
}

// What a run lacks, named as its usage names them, or "" when it lacks
// nothing: "--scalar is missing", "--state and --scalar are missing",
// "FILE, --state and OUT.png are missing". MissingMistake says it of the
// names given; OperandsMistake of the operands of a run that takes those
// named ("FILE", "OUTDIR"), and names the first one too many:
// "unexpected argument X".
inline std::string MissingMistake(const std::vector<std::string>& asMissing)
{
    std::string sMissing;
    for (size_t i = 0; i < asMissing.size(); ++i)
        sMissing += (i == 0 ? "" : i + 1 == asMissing.size() ? " and " : ", ") + asMissing[i];
    return asMissing.empty() ? std::string() : sMissing + (asMissing.size() == 1 ? " is missing" : " are missing");
}

inline std::string OperandsMistake(const std::vector<std::string>& asOperands, std::initializer_list<const char*> names)
{
    if (asOperands.size() > names.size())
        return "unexpected argument " + asOperands[names.size()];
    return MissingMistake(std::vector<std::string>(names.begin() + asOperands.size(), names.end()));
}

// The case --case names (the last one given), 0 without it; "" when it
// reads, else the mistake: "--case 0: must be a case number from 1".
inline std::string ReadCase(const Arguments& arguments, int* piCase)
{
    *piCase = 0;
    for (const auto& option : arguments.options)
    {
        if (option.first != "--case")
            continue;
        char* pEnd = nullptr;
        const long lCase = std::strtol(option.second.c_str(), &pEnd, 10);
        if (pEnd == option.second.c_str() || *pEnd != '\0' || lCase < 1 || lCase > 2147483647L)
            return "--case " + option.second + ": must be a case number from 1";
        *piCase = static_cast<int>(lCase);
    }
    return std::string();
}

// ---- Lines ----------------------------------------------------------------

// Text as one line of at most uMax bytes: line ends become "; " (a blank
// after a full stop or a colon), other control characters a blank, and
// what is longer is cut with "...". File content reaches messages ("Xml
// file 'X' refused"), and a hostile file must neither spread a failure
// over many lines nor send escape sequences to a terminal.
inline std::string OneLine(const std::string& sText, size_t uMax = 400)
{
    std::string sLine;
    size_t i = 0;
    for (; i < sText.size() && sLine.size() < uMax; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(sText[i]);
        if (c == '\n' || c == '\r')
        {
            // A line that ends a sentence needs no more than a blank.
            if (!sLine.empty() && i + 1 < sText.size() && sText[i + 1] != '\n' && sText[i + 1] != '\r')
                sLine += std::strchr(".:;,", sLine.back()) ? " " : "; ";
        }
        else
        {
            sLine += c < 32 || c == 127 ? ' ' : static_cast<char>(c);
        }
    }
    // Cut only where something that would show is left: a text of uMax
    // bytes is whole, and so is one that only blanks or line ends follow.
    bool bCut = false;
    for (; i < sText.size() && !bCut; ++i)
        bCut = static_cast<unsigned char>(sText[i]) > 32 && sText[i] != 127;
    if (bCut)
        sLine += "...";
    while (!sLine.empty() && sLine.back() == ' ')
        sLine.pop_back();
    return sLine;
}

// "TOOL: SUBJECT: TEXT" on stderr; exit code 1.
inline int Fail(const char* pszTool, const std::string& sSubject, const std::string& sText)
{
    std::fprintf(stderr, "%s: %s: %s\n", pszTool, sSubject.c_str(), sText.c_str());
    return 1;
}

// "TOOL: warning: TEXT" on stderr.
inline void Warn(const char* pszTool, const std::string& sText)
{
    std::fprintf(stderr, "%s: warning: %s\n", pszTool, sText.c_str());
}

// ---- The engine's log -----------------------------------------------------

// The destination of every logger of the process while a tool runs: it
// keeps the first error logged since the last Mark, the reason of a failed
// step, and passes every event on to the console only with --verbose.
// Errors are logged also when they are not shown, warnings only when they
// are, but for the KRF reader's: what it passes over of a file ("line 12:
// ... is passed over") is a tool's warning, once each, with or without
// --verbose.
class EngineLog : public zvl::LogDestination
{
public:
    // Installs the log on every logger, those made later included (they
    // take their parent's destination), once; the log. pszTool names the
    // tool in the warnings it passes on.
    static EngineLog& Install(bool bVerbose, const char* pszTool = nullptr)
    {
        static zvl::ref<EngineLog> s_log;
        if (s_log.isNull())
        {
            zvl::LogManager* pManager = zvl::LogManager::instance();
            s_log = new EngineLog(pManager->rootLogger()->destination(), bVerbose, pszTool);
            pManager->setDestinationRecursive(zvl::String(), s_log.p());
            if (!bVerbose)
            {
                pManager->setLevelRecursive(zvl::String(), zvl::Logger::LL_ERROR);
                // Made now, as a logger made later takes its parent's level.
                if (pszTool)
                    pManager->logger(zvl::String(ReaderLogger()))->setLevel(zvl::Logger::LL_WARNING);
            }
        }
        return *s_log;
    }

    // A step begins: the errors logged before it are not its reason.
    void Mark()
    {
        zvl::Mutex::ScopedLock lock(m_mutex);
        m_sFirstError.clear();
    }
    // The first error logged since Mark, as one line; "" when none was.
    std::string FirstError()
    {
        zvl::Mutex::ScopedLock lock(m_mutex);
        return OneLine(m_sFirstError);
    }

    void log(const zvl::LogEvent& logEvent) override
    {
        if (logEvent.level() == zvl::Logger::LL_ERROR)
        {
            zvl::Mutex::ScopedLock lock(m_mutex);
            if (m_sFirstError.empty())
                m_sFirstError = logEvent.message().toStdString();
        }
        else if (logEvent.level() == zvl::Logger::LL_WARNING && m_pszTool &&
                 logEvent.source() == zvl::String(ReaderLogger()))
        {
            // A file opened twice (checked, then loaded) tells it once.
            const std::string sLine = OneLine(logEvent.message().toStdString());
            zvl::Mutex::ScopedLock lock(m_mutex);
            if (std::find(m_asWarned.begin(), m_asWarned.end(), sLine) == m_asWarned.end())
            {
                m_asWarned.push_back(sLine);
                if (!m_bVerbose)
                    Warn(m_pszTool, sLine);
            }
        }
        if (m_bVerbose && m_console.notNull())
            m_console->log(logEvent);
    }
    zvl::String targetName() const override { return zvl::String("tool"); }

private:
    EngineLog(zvl::LogDestination* pConsole, bool bVerbose, const char* pszTool)
        : m_console(pConsole), m_bVerbose(bVerbose), m_pszTool(pszTool)
    {
    }
    // The logger of the KRF reader's blocks and parser.
    static const char* ReaderLogger() { return "qln.zvl.unstruct.krf"; }

    zvl::ref<zvl::LogDestination> m_console;
    bool m_bVerbose;
    const char* m_pszTool;
    zvl::Mutex m_mutex;
    std::string m_sFirstError;
    std::vector<std::string> m_asWarned;
};

// The log a tool installed (quiet when none was installed yet).
inline EngineLog& Log()
{
    return EngineLog::Install(false);
}

// The start of every tool's run: --help and --version answered, the
// arguments read (ReadArguments) and the engine's log installed (quiet but
// with --verbose). The exit code when the run ends here (0 for an answer,
// 2 for a usage error), else -1.
inline int StartRun(const Tool& tool, int argc, char** argv, std::initializer_list<Option> known,
                    Arguments* pArguments)
{
    const int iAnswer = AnswerHelpOrVersion(tool, argc, argv);
    if (iAnswer >= 0)
        return iAnswer;
    // Every tool takes arguments: a run without any is answered with the
    // usage alone.
    if (argc < 2)
        return UsageError(tool);
    const std::string sMistake = ReadArguments(argc, argv, known, pArguments);
    if (!sMistake.empty())
        return UsageError(tool, sMistake);
    EngineLog::Install(pArguments->bVerbose, tool.pszName);
    return -1;
}

// ---- Reasons --------------------------------------------------------------

// The words for an error code that says all there is to say.
inline const char* CodeText(KRError::ErrorCode code)
{
    switch (code)
    {
    case KRError::KR_ERR_ABORTED: return "aborted";
    case KRError::KR_ERR_INVALID_REQUEST: return "invalid request";
    case KRError::KR_ERR_FILE_NOT_FOUND: return "file not found";
    case KRError::KR_ERR_NO_READ_ACCESS: return "no read access";
    case KRError::KR_ERR_OPEN_FAILED: return "cannot be opened";
    case KRError::KR_ERR_READ_FAILED: return "read failed";
    case KRError::KR_ERR_MISSING_DATA: return "data missing";
    case KRError::KR_ERR_WRONG_PASSWORD: return "wrong password";
    default: return "failed for a reason the reader did not give";
    }
}

// Why a step of the engine failed: the error's own message, else the first
// error logged since the step began (Log().Mark()), else the code's words;
// pszFormat names what a file of the wrong format is not ("a KRF file").
inline std::string Reason(const KRError& error, const char* pszFormat)
{
    if (error.GetError() == KRError::KR_ERR_USER_DEFINED_MESSAGE)
    {
        const std::string sMessage = OneLine(KRZvlConvertApi::toUtf8StdString(error.GetUserDefinedErrorMessage()));
        if (!sMessage.empty())
            return sMessage;
    }
    const std::string sLogged = Log().FirstError();
    if (!sLogged.empty())
        return sLogged;
    if (error.GetError() == KRError::KR_ERR_WRONG_FORMAT)
        return std::string("not ") + pszFormat;
    return CodeText(error.GetError());
}

// The same for the grid API's error object.
inline std::string Reason(const qln::ug::Error& error, const char* pszFormat)
{
    if (error.errorCode() == qln::ug::Error::ERR_USER_DEFINED)
    {
        const std::string sMessage = OneLine(error.userDefinedErrorMessage().toStdString());
        if (!sMessage.empty())
            return sMessage;
    }
    const std::string sLogged = Log().FirstError();
    if (!sLogged.empty())
        return sLogged;
    switch (error.errorCode())
    {
    case qln::ug::Error::ERR_USER_ABORT: return "aborted";
    case qln::ug::Error::ERR_FILE_NOT_FOUND: return "file not found";
    case qln::ug::Error::ERR_FILE_OPEN: return "cannot be opened";
    case qln::ug::Error::ERR_FILE_READ: return "read failed";
    case qln::ug::Error::ERR_WRONG_FILE_TYPE: return std::string("not ") + pszFormat;
    case qln::ug::Error::ERR_INVALID_FILE_STRUCTURE: return "invalid file structure";
    case qln::ug::Error::ERR_WRONG_PASSWORD: return "wrong password";
    default: return "failed for a reason the reader did not give";
    }
}

// ---- Inputs ---------------------------------------------------------------

enum Format
{
    FORMAT_NONE = 0,
    FORMAT_KRF = 1,
    FORMAT_KRFX = 2
};

inline bool IsKRFFile(const std::string& sPath)
{
    KRFParser parser{KRString()};
    return parser.IsKRFFile(KRString(sPath.c_str()), nullptr);
}

// A KRFx archive's path from "PATH|CASE" (blanks before the bar dropped)
// and the case number after it: 0 when there is no bar, -1 when what
// follows it is no case number from 1.
inline std::string ArchivePath(const std::string& sFile, int* piCase)
{
    const size_t uBar = sFile.find('|');
    *piCase = 0;
    if (uBar == std::string::npos)
        return sFile;
    const std::string sCase = sFile.substr(uBar + 1);
    char* pEnd = nullptr;
    const long lCase = std::strtol(sCase.c_str(), &pEnd, 10);
    *piCase = pEnd != sCase.c_str() && *pEnd == '\0' && lCase > 0 && lCase <= 2147483647L ? static_cast<int>(lCase)
                                                                                             : -1;
    const size_t uEnd = sFile.find_last_not_of(' ', uBar == 0 ? 0 : uBar - 1);
    return uBar == 0 || uEnd == std::string::npos ? std::string() : sFile.substr(0, uEnd + 1);
}

// Why a tool that reads the formats (a mask of Format) cannot open the
// file, before it tries, or "" when it can try; *peFormat takes the format
// the file is in (KRF first, as the kit's directory of formats tries them).
inline std::string InputProblem(const std::string& sPath, int iFormats, Format* peFormat)
{
    *peFormat = FORMAT_NONE;
    struct stat info;
    if (sPath.empty() || stat(sPath.c_str(), &info) != 0)
        return "file not found";
    if (S_ISDIR(info.st_mode))
        return "is a directory";
    // A fifo or a device would block the format's probe, or feed it
    // without end: the readers take files.
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (access(sPath.c_str(), R_OK) != 0)
        return "no read access";
    if (info.st_size == 0)
        return "empty file";
    const bool bKRF = IsKRFFile(sPath);
    zvl::String sWhyNotKRFx;
    const bool bKRFx = !(bKRF && (iFormats & FORMAT_KRF)) &&
                       KRFxAccess::CheckKRFxFile(KRString(sPath.c_str()), &sWhyNotKRFx) == KRFxAccess::KRFX_FILE_OK;
    const std::string sCut = bKRF && (iFormats & FORMAT_KRF) ? KRFCutShortProblem(sPath) : std::string();
    // What the probes logged is no reason of a later step.
    Log().Mark();
    if (bKRF && (iFormats & FORMAT_KRF))
    {
        *peFormat = FORMAT_KRF;
        return sCut;
    }
    if (bKRFx && (iFormats & FORMAT_KRFX))
    {
        *peFormat = FORMAT_KRFX;
        return std::string();
    }
    const std::string sWhy = OneLine(sWhyNotKRFx.toStdString());
    const std::string sNotKRFx = sWhy.empty() ? "not a KRFx archive" : "not a KRFx archive: " + sWhy;
    // A file named as an archive that is none (by the archive check's own
    // rule for the name) is told as the archive tool tells it ("a damaged
    // or truncated zip archive"); only one that claims neither format is
    // neither.
    if (iFormats == (FORMAT_KRF | FORMAT_KRFX))
        return KRGetFileExtension(KRString(sPath.c_str())).CompareNoCase(KRString(L".krfx")) == 0
                       ? sNotKRFx
                       : "neither a KRF file nor a KRFx archive";
    if (iFormats == FORMAT_KRF)
        return bKRFx ? "a KRFx archive, not a KRF file" : "not a KRF file";
    if (bKRF)
        return "a KRF file, not a KRFx archive";
    return sNotKRFx;
}

// The case ids of an archive, "1, 2"; "" when they cannot be read.
inline std::string ArchiveCaseIDs(const std::string& sArchive, int iCase, bool* pbHasCase)
{
    *pbHasCase = false;
    KRFxAccess access;
    int iNumCases = 0;
    std::string sCases;
    if (!access.Open(KRString(sArchive.c_str()), KR_ZIP_OPEN_READ_ONLY) || !access.GetNumCases(&iNumCases))
        return sCases;
    for (int i = 0; i < iNumCases; ++i)
    {
        KRFxInfoCase info;
        if (!access.GetCase(i, &info))
            continue;
        sCases += (sCases.empty() ? "" : ", ") + std::to_string(info.m_iID);
        *pbHasCase = *pbHasCase || info.m_iID == iCase;
    }
    static_cast<void>(access.Close());
    return sCases;
}

// Before a tool opens the file, through the database or a data source:
// *peFormat takes the format it is in (InputProblem), and false with what
// to say when it cannot be opened ("cannot open: file not found") or a case
// is asked of a KRF file.
[[nodiscard]] inline bool ReadyToOpen(const std::string& sFile, int iFormats, int iCase, Format* peFormat,
                                      std::string* psWhy)
{
    const std::string sProblem = InputProblem(sFile, iFormats, peFormat);
    if (!sProblem.empty())
    {
        *psWhy = "cannot open: " + sProblem;
        return false;
    }
    if (iCase > 0 && *peFormat != FORMAT_KRFX)
    {
        *psWhy = "a KRF file has no cases; --case is for KRFx archives";
        return false;
    }
    return true;
}

// What to say when the open of a file that was ready to open failed (the
// engine's error or the grid API's): a case the archive lacks is named with
// the cases it has ("no case 7 (cases: 1)"), else the reader's reason.
template <class TError>
std::string OpenFailure(const std::string& sFile, int iCase, bool bArchive, const TError& error)
{
    bool bHasCase = false;
    const std::string sCases = iCase > 0 ? ArchiveCaseIDs(sFile, iCase, &bHasCase) : std::string();
    if (!sCases.empty() && !bHasCase)
        return "no case " + std::to_string(iCase) + " (cases: " + sCases + ")";
    return "cannot open: " + Reason(error, bArchive ? "a KRFx archive" : "a KRF file");
}

// A KRF text file ends with a line end, and its blocks run to the next
// keyword line or the file's end: a last line without its line end is the
// sign of a file cut short (a copy or a download broken off, a full disk),
// which loses every block after the cut without a word from the reader,
// since the readers take a block as far as the file goes. "" for a file
// that ends whole, or is binary; else what to warn of: "the file ends
// inside block "*RESULTS 12" (its last line has no line end): it seems cut
// short, and whatever followed is missing". Reads the file's first and
// last bytes only.
inline std::string CutTextProblem(const std::string& sPath)
{
    const int iFd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (iFd < 0)
        return std::string();
    struct stat info;
    std::string sProblem;
    char acHead[16];
    const ssize_t iHead = fstat(iFd, &info) == 0 && S_ISREG(info.st_mode) ? pread(iFd, acHead, sizeof acHead, 0) : -1;
    // The text header begins "*KRF"; a binary file begins with a word.
    if (iHead >= 4 && std::memcmp(acHead, "*KRF", 4) == 0)
    {
        // The last keyword line is looked for in the last 64 KiB only: a
        // block can be long, and the warning does not need its name.
        const off_t iTail = info.st_size < 65536 ? info.st_size : 65536;
        std::string sTail(static_cast<size_t>(iTail), '\0');
        const ssize_t iRead = pread(iFd, &sTail[0], sTail.size(), info.st_size - iTail);
        if (iRead == iTail && iTail > 0 && sTail.back() != '\n' && sTail.back() != '\r')
        {
            const size_t uLastLine = sTail.find_last_of("\r\n");
            std::string sBlock;
            for (size_t uAt = uLastLine; uAt != std::string::npos && uAt > 0 && sBlock.empty();
                 uAt = sTail.find_last_of("\r\n", uAt - 1))
            {
                if (uAt + 1 < sTail.size() && sTail[uAt + 1] == '*')
                    sBlock = sTail.substr(uAt + 1, sTail.find_first_of("\r\n", uAt + 1) - uAt - 1);
            }
            sProblem = sBlock.empty() ? "the file ends inside a block (its last line has no line end)"
                                      : "the file ends inside block \"" + OneLine(sBlock, 60) +
                                                "\" (its last line has no line end)";
            sProblem += ": it seems cut short, and whatever followed is missing";
        }
    }
    close(iFd);
    return sProblem;
}

// ---- Outputs --------------------------------------------------------------

// The name the outputs of a run take after its input: the input's file name
// without its last extension ("block.v2.krf" gives "block.v2", so the
// outputs of block.v1.krf and block.v2.krf keep apart; ".block.krf" gives
// ".block", a leading dot being part of the name), by the file-system
// helper's one rule for it.
inline std::string OutputBase(const std::string& sInput)
{
    const size_t uSlash = sInput.find_last_of('/');
    return zvl::FileSystem::nameWithoutExtension(uSlash == std::string::npos ? sInput : sInput.substr(uSlash + 1));
}

// Whether both paths name one file that exists, by the same name, another
// one or through a link: the device and the inode decide.
inline bool SameFile(const std::string& sPath, const std::string& sOther)
{
    struct stat info;
    struct stat other;
    return stat(sPath.c_str(), &info) == 0 && stat(sOther.c_str(), &other) == 0 && info.st_dev == other.st_dev &&
           info.st_ino == other.st_ino;
}

// "it is the input file IN" when the output would replace one of the run's
// inputs, else "".
inline std::string InputAsOutput(const std::string& sOut, const std::vector<std::string>& asInputs)
{
    for (const std::string& sInput : asInputs)
        if (SameFile(sOut, sInput))
            return "it is the input file " + sInput;
    return std::string();
}

// Why a file could not be written at the path, or "" when it can: "it is
// the input file IN" (one of asInputs, which the output would replace),
// "is a directory", "'PATH' is not a regular file" (the write rule refuses
// a device, a fifo or a socket), "not writable", "no folder F", "folder F
// not writable". Checked before anything is loaded, so that a long run
// does not end in it.
inline std::string OutputProblem(const std::string& sOut, const std::vector<std::string>& asInputs = {})
{
    struct stat info;
    if (stat(sOut.c_str(), &info) == 0)
    {
        const std::string sInput = InputAsOutput(sOut, asInputs);
        if (!sInput.empty())
            return sInput;
        if (S_ISDIR(info.st_mode))
            return "is a directory";
        const std::string sRefusal = zvl::FileWriter::refusal(sOut);
        if (!sRefusal.empty())
            return sRefusal;
        return access(sOut.c_str(), W_OK) == 0 ? std::string() : "not writable";
    }
    const size_t slash = sOut.find_last_of('/');
    const std::string sFolder = slash == std::string::npos ? "." : slash == 0 ? "/" : sOut.substr(0, slash);
    if (stat(sFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "no folder " + sFolder;
    return access(sFolder.c_str(), W_OK | X_OK) == 0 ? std::string() : "folder " + sFolder + " not writable";
}

} // namespace krtool
