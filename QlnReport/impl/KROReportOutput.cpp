// The office report's files. The working package is the write rule's own
// temporary file for the output (written, closed and kept beside it), so
// it carries the permission bits of a report it replaces and the rename
// that ends the report is the rule's; the zip kit rewrites it by the same
// rule at each commit of the editor.

#include "impl/KROReportOutput.h"

#include "impl/KROReportLog.h"
#include "impl/qlnRepUtils.h"

#include "qlnImage.h"
#include "qlnUgConvert_p.h"

#include "KRFx/KROKRFxZipMemFile.h"

#include "ZipMemFile.h"

#include "zvlCodeLocation.h"
#include "zvlFileWriter.h"
#include "zvlString.h"

#include <unistd.h>

namespace {

std::string ReportOutputUtf8(const KRString& sText)
{
    return qln::ug::Convert::toStr(sText).toStdString();
}

} // namespace

KRReportOutput::KRReportOutput(const KRString& sOutputPath)
    : m_sOutputPath(sOutputPath), m_sOutput(ReportOutputUtf8(sOutputPath))
{
}

KRReportOutput::~KRReportOutput()
{
    m_group.discard();
    RemovePackage();
}

void KRReportOutput::RemovePackage()
{
    if (!m_sPackage.empty()) static_cast<void>(::unlink(m_sPackage.c_str()));
    m_sPackage.clear();
    m_sPackagePath = KRString();
}

bool KRReportOutput::CopyTemplate(const KRString& sTemplatePath)
{
    const qln::Str templatePath = qln::ug::Convert::toStr(sTemplatePath);
    // A missing template is named as such, whatever the output.
    if (!qln::rep::Utils::exists(templatePath))
    {
        qln::rep::Utils::logMissingSource(templatePath);
        return false;
    }
    zvl::FileWriter writer;
    if (!writer.open(m_sOutput))
    {
        // The copy's own message: the report has not begun, so nothing else
        // is said.
        qln::rep::Utils::logDestinationNotCreated(qln::Str(m_sOutput), writer.errorText());
        return false;
    }
    if (!qln::rep::Utils::copyInto(templatePath, writer) && !writer.failed())
    {
        // The template could not be read (logged).
        writer.discard();
        return false;
    }
    std::string temporary;
    if (!writer.commitKeepingTemporary(&temporary))
    {
        m_group.fail(m_sOutput, writer.errorText());
        return false;
    }
    m_sPackage = temporary;
    m_sPackagePath = qln::ug::Convert::toKRString(qln::Str(temporary));
    return true;
}

bool KRReportOutput::AddFile(const KRString& sPath, const void* pData, size_t uCount)
{
    if (m_group.failed()) return false;
    zvl::FileWriter writer;
    if (writer.open(ReportOutputUtf8(sPath))) static_cast<void>(writer.write(pData, uCount));
    return m_group.addClosedFile(writer);
}

void KRReportOutput::Fail(const KRString& sPath, const std::string& sReason)
{
    m_group.fail(ReportOutputUtf8(sPath), sReason);
}

bool KRReportOutput::SaveModel(const KRFxZipMemFile& model, const KRString& sPath, bool bBeside)
{
    if (bBeside) return AddFile(sPath, model.GetMemFile()->GetData(), model.GetMemFile()->GetLength());
    std::string sReason;
    if (model.Save(sPath, &sReason)) return true;
    Fail(sPath, sReason);
    return false;
}

bool KRReportOutput::SavePicture(const qln::Image& image, const KRString& sPath)
{
    std::string sReason;
    if (qln::rep::Utils::saveImageAsJpeg(image, qln::ug::Convert::toStr(sPath), &sReason)) return true;
    if (!sReason.empty()) Fail(sPath, sReason);
    return false;
}

bool KRReportOutput::Finish(bool bMade, const std::string& sCommitError)
{
    if (!sCommitError.empty()) m_group.fail(m_sOutput, sCommitError);
    if (bMade && !m_group.failed() && !m_sPackage.empty())
    {
        // The group owns the working package from here on.
        const std::string package = m_sPackage;
        m_sPackage.clear();
        m_sPackagePath = KRString();
        if (m_group.addWrittenFile(package, m_sOutput) && m_group.commit()) return true;
    }
    const bool bWriteFailed = m_group.failed();
    const std::string sTarget = m_group.errorTarget();
    const std::string sReason = m_group.errorText();
    m_group.discard();
    RemovePackage();
    if (bWriteFailed) LogWriteFailure(m_sOutputPath, sTarget, sReason);
    return false;
}

void KRReportOutput::LogWriteFailure(const KRString& sOutputPath, const std::string& sTarget,
                                     const std::string& sReason)
{
    const zvl::String reason = zvl::String::fromUtf8(sReason.c_str());
    const bool bNamed = sTarget.empty() || sTarget == ReportOutputUtf8(sOutputPath) ||
                        sReason.find(sTarget) != std::string::npos;
    const zvl::String message =
        bNamed ? zvl::String("Could not create report file (%1). %2").arg(zvl::String(sOutputPath)).arg(reason)
               : zvl::String("Could not create report file (%1). %2: %3")
                     .arg(zvl::String(sOutputPath))
                     .arg(zvl::String::fromUtf8(sTarget.c_str()))
                     .arg(reason);
    KRReportLog::Error(message, ZVL_CODE_LOCATION);
}
