#pragma once

// The files an office report writes where its reader finds them, complete
// or absent. The template is copied to a working package beside the output
// (a new file under a temporary name, made by the write rule, so an output
// that is no regular file is refused before anything is written); the
// package editor opens that copy and commits it as often as it edits. The
// files the package refers to beside it (KRFx models that are not
// embedded) are written whole and closed at once, as members of one file
// group (zvlFileWriteGroup.h). When the report is made, the members take
// their places and the package takes the output's place last; a report
// that fails leaves the output and the files beside it as they were, and
// no working file.
//
// An output where the working package cannot be made (a folder that is not
// there, a target that is no regular file) fails the report before it
// begins, with the template copy's words: "Copy failed. Could not create
// destination file OUTPUT: REASON". A write that fails later (a full disk,
// a commit of the package that failed, a file beside the report or a
// temporary picture that could not be written) is said once, in the
// system's words, in one line logged after whatever the filling logged:
// "Could not create report file (OUTPUT). REASON", with the file named when
// it is another one. Either way a host that shows the report logger's last
// error shows why.

#include "Foundation/KROString.h"

#include "zvlFileWriteGroup.h"

#include <cstddef>
#include <string>

class KRFxZipMemFile;

namespace qln {
class Image;
}

class KRReportOutput
{
public:
    explicit KRReportOutput(const KRString& sOutputPath);
    // Drops what was not put in place.
    ~KRReportOutput();
    KRReportOutput(const KRReportOutput&) = delete;
    KRReportOutput& operator=(const KRReportOutput&) = delete;

    // The template copied to the working package. False after the copy's
    // message when the template cannot be read or the working package
    // cannot be made beside the output ("Copy failed. Could not create
    // destination file OUTPUT: REASON"), or with the reason kept for Finish
    // when the copy cannot be written.
    [[nodiscard]] bool CopyTemplate(const KRString& sTemplatePath);
    // The working package, for the editor; empty before CopyTemplate.
    const KRString& PackagePath() const { return m_sPackagePath; }
    const KRString& OutputPath() const { return m_sOutputPath; }

    // A file that goes beside the report, written whole now and put in
    // place before the package. False, with the reason kept, when it
    // cannot be written (or an earlier file failed).
    [[nodiscard]] bool AddFile(const KRString& sPath, const void* pData, size_t uCount);
    // A file the report needs that could not be written (a temporary
    // picture, a model to embed): the report fails with this reason.
    void Fail(const KRString& sPath, const std::string& sReason);
    // A KRFx model of the report: beside it (bBeside, placed with the
    // report) or as a temporary file to embed, written now. False when it
    // cannot be written; the report then fails with the reason.
    [[nodiscard]] bool SaveModel(const KRFxZipMemFile& model, const KRString& sPath, bool bBeside);
    // A temporary JPEG picture of the report. False when it cannot be
    // encoded (logged) or written (the report then fails with the reason).
    [[nodiscard]] bool SavePicture(const qln::Image& image, const KRString& sPath);
    bool Failed() const { return m_group.failed(); }

    // Ends the report. When it was made and nothing failed (no commit of the
    // package either: sCommitError is empty), the files take their places,
    // the package last; otherwise everything is dropped. False after the
    // one line when a write failed; false with nothing logged when the
    // report was not made.
    [[nodiscard]] bool Finish(bool bMade, const std::string& sCommitError);

    // The one line of a report that could not be written: the output, the
    // file the failure concerns (left out when it is the output or the
    // reason names it) and the reason.
    static void LogWriteFailure(const KRString& sOutputPath, const std::string& sTarget, const std::string& sReason);

private:
    void RemovePackage();

    KRString m_sOutputPath;
    std::string m_sOutput;
    KRString m_sPackagePath;
    std::string m_sPackage;
    zvl::FileWriteGroup m_group;
};
