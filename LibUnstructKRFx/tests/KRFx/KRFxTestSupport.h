#pragma once

// Helpers of the KRFx archive tests: temporary paths, captured log lines,
// entries written and read as text, and archives made with libzip directly
// (as other zip tools would make them).

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KROString.h"
#include "Foundation/KROZvlConvertApi.h"

#include "LogTestSupport.h"
#include "QlnTestSupport.h"

#include "zvlString.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <string>
#include <vector>

namespace krfxtest {

inline std::string TempPath(const std::string& name)
{
    return qlntest::tempDir() + "/" + name;
}

inline KRString K(const std::string& text)
{
    return KRZvlConvertApi::toKRString(zvl::String::fromUtf8(text.c_str()));
}

inline std::string U(const KRString& text)
{
    return std::string(KRZvlConvertApi::toString(text).toUtf8().ptr());
}

// The error lines of the format's logger while it lives.
class Messages
{
public:
    Messages() : m_capture("qln.zvl.unstruct.krfx") {}
    std::vector<std::string> All() const { return m_capture.messages(); }
    bool Has(const std::string& text) const
    {
        const std::vector<std::string> all = All();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    size_t Count() const { return m_capture.events().size(); }

private:
    logtest::CaptureAllLevels m_capture;
};

inline bool WriteText(KRFxAccess& access, const std::string& name, const std::string& text, bool bReplace = false)
{
    return access.WriteDataRaw(K(name), text.data(), static_cast<unsigned int>(text.size()), bReplace);
}

inline std::string ReadText(KRFxAccess& access, const std::string& name)
{
    KRFxZipRawData data;
    if (!access.ReadDataRaw(K(name), &data)) return "<unreadable>";
    return std::string(static_cast<const char*>(data.DataPtr()), data.NumBytes());
}

struct ZipEntrySpec
{
    std::string name;      // a name ending in "/" makes a folder entry
    std::string bytes;
    bool bStore = false;
    const char* pszPassword = nullptr;
};

// Writes an archive with libzip itself.
inline void MakeZip(const std::string& path, const std::vector<ZipEntrySpec>& entries)
{
    int iError = 0;
    zip_t* pZip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &iError);
    ASSERT_NE(pZip, nullptr);
    for (const ZipEntrySpec& e : entries)
    {
        if (!e.name.empty() && e.name.back() == '/')
        {
            ASSERT_GE(zip_dir_add(pZip, e.name.substr(0, e.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        zip_source_t* pSource = zip_source_buffer(pZip, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t iIndex = zip_file_add(pZip, e.name.c_str(), pSource, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(iIndex, 0);
        if (e.bStore) zip_set_file_compression(pZip, static_cast<zip_uint64_t>(iIndex), ZIP_CM_STORE, 0);
        if (e.pszPassword)
        {
            ASSERT_EQ(zip_file_set_encryption(pZip, static_cast<zip_uint64_t>(iIndex), ZIP_EM_AES_256, e.pszPassword), 0);
        }
    }
    ASSERT_EQ(zip_close(pZip), 0);
}

// A minimal main document.
inline std::string MainDocumentText(const std::string& body = "<FileInfo><DigitalSignature/></FileInfo><Cases/><Databases/>")
{
    return "<?xml version=\"1.0\"?><KRF xmlns=\"x\">" + body + "</KRF>\n";
}

} // namespace krfxtest
