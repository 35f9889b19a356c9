#pragma once

#include "qlnRepReportCreator_p.h"

#include <string>

namespace qln {
namespace rep {

class ReportCreatorWordPrivate : public ReportCreatorOfficePrivate
{
public:
    using ReportCreatorOfficePrivate::ReportCreatorOfficePrivate;
    ~ReportCreatorWordPrivate() override;

    bool generate(const Str& outputPath);
    bool createReport(const std::wstring& outputPath);
};

} // namespace rep
} // namespace qln
