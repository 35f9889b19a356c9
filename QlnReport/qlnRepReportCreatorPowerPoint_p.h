#pragma once

#include "qlnRepReportCreator_p.h"

#include <string>

namespace qln {
namespace rep {

class ReportCreatorPowerPointPrivate : public ReportCreatorOfficePrivate
{
public:
    using ReportCreatorOfficePrivate::ReportCreatorOfficePrivate;
    ~ReportCreatorPowerPointPrivate() override;

    bool generate(const Str& outputPath);
    bool createReport(const std::wstring& outputPath);
};

} // namespace rep
} // namespace qln
