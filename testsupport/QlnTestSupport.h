#pragma once

#include <string>

namespace qlntest {

// The private temporary folder of this test run (also set as TMPDIR).
const std::string& tempDir();

} // namespace qlntest
