/*
 * Declares the implementation behind the HTML report creator, adding generation, validation and
 * summary to the settings of the shared base. The summary functions are static because they need
 * only a template path, no repository.
 */
#pragma once

#include "qlnRepReportCreator_p.h"

#include "Foundation/KROTemplateArray.h"

#include <string>

class KRXmlElement;

namespace qln {
namespace rep {

class ReportCreatorHtmlPrivate : public ReportCreatorPrivateBase
{
public:
    ReportCreatorHtmlPrivate(Repository* repository, const Str& templatePath);
    ~ReportCreatorHtmlPrivate() override;

    bool generate(const Str& outputPath);
    bool createReport(const std::wstring& outputPath);

    // Validation and summary (qlnRepReportCreatorHtmlValidate.cpp).
    bool validate(Str* report) const;
    // Fills report with the text for the user; validate converts it for the caller.
    bool validateTemplate(KRString& report) const;
    static bool summarize(const Str& templatePath, Str* summary);
    static bool summarizeTemplate(const KRString& templatePath, KRString& summary);
    static void findAllElements(KRXmlElement* parent, const KRString& name,
                                KROArray<KRXmlElement*, KRXmlElement*>& elements);
    static XBHtmlTagType getTagType(const KRString& name);

    // The output path of the latest generation.
    KRString m_sOutputPath;
};

} // namespace rep
} // namespace qln
