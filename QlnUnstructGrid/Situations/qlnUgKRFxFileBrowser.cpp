// The browser asks the archive access for everything: cases and the file's
// facts come from the main document, which the access reads once per open
// archive and keeps (the archive is read-only here, so the kept document
// answers as a fresh read would). The "UserData" listing is kept the same
// way from the first user-data call of an open archive on, so walking the
// names of n entries lists the archive once instead of n times.

#include "qlnUgKRFxFileBrowser.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgKRFxMemoryFile.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROFile.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROUtils.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFx/KROKRFxInfoDatabase.h"

#include "qlnConvert.h"
#include "qlnImage.h"
#include "qlnPropertySet.h"
#include "qlnPtrRef.h"

#include "zvlString.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qln {
namespace ug {

namespace {

const char* const BROWSER_USER_FOLDER = "UserData";

// Whether a listed entry lies directly in "UserData" (the listing matches
// folder names by prefix, so "UserDataOld/x" must be left out here).
bool browserIsDirectUserEntry(const std::wstring& name)
{
    const std::wstring folder = L"UserData";
    if (name.size() <= folder.size() + 1 || name.compare(0, folder.size(), folder) != 0) return false;
    const wchar_t separator = name[folder.size()];
    if (separator != L'/' && separator != L'\\') return false;
    return name.find_first_of(L"/\\", folder.size() + 1) == std::wstring::npos;
}

} // namespace

class KRFxFileBrowserPrivate
{
public:
    KRFxAccess krfxAccess;
    mutable qln::PtrRef<qln::Image> snapshot;
    qln::Str password;
    // The entries of "UserData", listed once per open archive.
    mutable bool userFilesListed = false;
    mutable std::vector<KRString> userFiles;
    // Set by a successful initialize: the archive layer may close the access
    // itself when the file's data fails a read, which is no misuse by the host.
    bool opened = false;

    void close()
    {
        static_cast<void>(krfxAccess.Close());
        opened = false;
        userFilesListed = false;
        userFiles.clear();
    }

    // Calls on a browser the host never opened are misuse; an archive that
    // closed on bad data answers like a failed read.
    bool checkOpen() const
    {
        if (!opened) return QLNUG_CHECK_AS(!krfxAccess.IsClosed(), "!m_pimpl->krfxAccess.IsClosed()", nullptr);
        return !krfxAccess.IsClosed();
    }

    KRFxAccess& access() const { return const_cast<KRFxAccess&>(krfxAccess); }

    // The case count, -1 when it cannot be read.
    int numCases() const
    {
        int iNumCases = 0;
        if (!access().GetNumCases(&iNumCases)) return -1;
        if (!QLNUG_CHECK(iNumCases >= 0, nullptr)) return -1;
        return iNumCases;
    }

    // Open, and the index within the case list: the case record (ID -1
    // when it cannot be read); false after a failed check.
    bool checkedCase(size_t caseIndex, KRFxInfoCase* info) const
    {
        if (!checkOpen()) return false;
        const int count = numCases();
        if (!QLNUG_CHECK(count >= 0 && caseIndex < static_cast<size_t>(count), "Case index is out of bounds"))
            return false;
        if (!access().GetCase(static_cast<int>(caseIndex), info)) info->m_iID = -1;
        return true;
    }

    const std::vector<KRString>& userEntries() const
    {
        if (!userFilesListed)
        {
            userFilesListed = true;
            KRStringArray names;
            if (access().FindFiles(Convert::toKRString(qln::Str(BROWSER_USER_FOLDER)), false, &names))
            {
                for (int i = 0; i < names.GetNumItems(); ++i)
                    if (browserIsDirectUserEntry(Convert::toStdWString(names[i]))) userFiles.push_back(names[i]);
            }
        }
        return userFiles;
    }
};

KRFxFileBrowser::KRFxFileBrowser() : m_pimpl(new KRFxFileBrowserPrivate) {}

KRFxFileBrowser::~KRFxFileBrowser()
{
    m_pimpl->close();
}

bool KRFxFileBrowser::isKRFxFile(const qln::Str& fileName)
{
    return KRFxAccess::IsKRFxFile(Convert::toKRString(fileName));
}

bool KRFxFileBrowser::isEncrypted(const qln::Str& fileName)
{
    KRFxAccess access;
    if (!access.Open(Convert::toKRString(fileName), KR_ZIP_OPEN_READ_ONLY)) return false;
    const bool encrypted = access.IsEncrypted();
    static_cast<void>(access.Close());
    return encrypted;
}

void KRFxFileBrowser::setPassword(const qln::Str& password)
{
    m_pimpl->password = password;
}

bool KRFxFileBrowser::initialize(const qln::Str& fileName)
{
    m_pimpl->close();
    if (!m_pimpl->krfxAccess.Open(Convert::toKRString(fileName), KR_ZIP_OPEN_READ_ONLY)) return false;
    // A wrong password is not refused here: the host asks isPasswordValid.
    static_cast<void>(m_pimpl->krfxAccess.SetPassword(Convert::toKRString(m_pimpl->password)));
    m_pimpl->opened = true;
    return true;
}

bool KRFxFileBrowser::initialize(const KRFxMemoryFile* memoryFile)
{
    m_pimpl->close();
    if (!QLNUG_CHECK(memoryFile, nullptr)) return false;
    m_pimpl->opened = m_pimpl->krfxAccess.Open(memoryFile->internal_krfxZipMemFile(), KR_ZIP_OPEN_READ_ONLY);
    return m_pimpl->opened;
}

size_t KRFxFileBrowser::caseCount() const
{
    if (!m_pimpl->checkOpen()) return 0;
    const int count = m_pimpl->numCases();
    return count > 0 ? static_cast<size_t>(count) : 0;
}

qln::Str KRFxFileBrowser::caseName(size_t caseIndex) const
{
    KRFxInfoCase info;
    if (!m_pimpl->checkedCase(caseIndex, &info) || info.m_iID == -1) return qln::Str();
    return Convert::toStr(info.m_sName);
}

qln::Str KRFxFileBrowser::caseDescriptionHtml(size_t caseIndex) const
{
    KRFxInfoCase info;
    if (!m_pimpl->checkedCase(caseIndex, &info)) return qln::Str();
    KRString description;
    if (!m_pimpl->access().GetCaseDescription(info.m_iID, &description)) return qln::Str();
    return Convert::toStr(description);
}

const qln::Image* KRFxFileBrowser::caseSnapshot(size_t caseIndex) const
{
    KRFxInfoCase info;
    if (!m_pimpl->checkedCase(caseIndex, &info)) return nullptr;
    KRRGBImage image;
    if (!m_pimpl->access().GetCaseSnapshot(info.m_iID, &image) || !image.GetImageDataPtr() ||
        image.GetNumImageBytes() <= 0)
        return nullptr;
    qln::PtrRef<qln::Image> snapshot = new qln::Image;
    Convert::toImage(image, snapshot.p());
    m_pimpl->snapshot = snapshot;
    return m_pimpl->snapshot.p();
}

int KRFxFileBrowser::caseId(size_t caseIndex) const
{
    KRFxInfoCase info;
    if (!m_pimpl->checkedCase(caseIndex, &info)) return -1;
    return info.m_iID;
}

int KRFxFileBrowser::caseIndex(int caseId) const
{
    if (!m_pimpl->checkOpen()) return -1;
    const int count = m_pimpl->numCases();
    KRFxInfoCase info;
    for (int i = 0; i < count; ++i)
    {
        if (m_pimpl->access().GetCase(i, &info) && info.m_iID == caseId) return i;
    }
    return -1;
}

bool KRFxFileBrowser::isPasswordValid() const
{
    if (!m_pimpl->checkOpen()) return false;
    return m_pimpl->access().IsPasswordValid();
}

bool KRFxFileBrowser::fileInfo(qln::PropertySet* info)
{
    if (!info) return false;
    KRSystemTime time{};
    bool valid = false;
    // A closed browser, or a file without export date, gives zeros.
    if (m_pimpl->krfxAccess.IsClosed() || !m_pimpl->krfxAccess.GetExportDate(&time, &valid) || !valid) time = KRSystemTime{};
    char date[64];
    std::snprintf(date, sizeof(date), "%04d-%02d-%02d  %02d:%02d:%02d", static_cast<int>(time.iYear),
                  static_cast<int>(time.iMonth), static_cast<int>(time.iDay), static_cast<int>(time.iHour),
                  static_cast<int>(time.iMinute), static_cast<int>(time.iSecond));
    KRFxInfoDatabase database;
    qln::Str databaseName;
    if (!m_pimpl->krfxAccess.IsClosed() && m_pimpl->krfxAccess.GetDatabase(0, &database))
        databaseName = Convert::toStr(database.m_sName);
    info->setValue("ExportDate", qln::Variant(qln::Str(date)));
    info->setValue("DatabaseName", qln::Variant(databaseName));
    return true;
}

bool KRFxFileBrowser::isLegacyFile() const
{
    if (!m_pimpl->checkOpen() || m_pimpl->numCases() <= 0) return false;
    KRFxInfoCase info;
    if (!m_pimpl->access().GetCase(0, &info)) return false;
    KRString entry = info.m_sFolder;
    entry += KRString(L"/Properties.xml");
    return m_pimpl->access().IsFileInArchive(entry);
}

qln::Str KRFxFileBrowser::readTextFile(const qln::Str& fileName) const
{
    if (!m_pimpl->checkOpen()) return qln::Str();
    const KRString name = Convert::toKRString(fileName);
    KRString text;
    if (!m_pimpl->access().IsFileInArchive(name) || !m_pimpl->access().ReadDataString(name, &text)) return qln::Str();
    return Convert::toStr(text);
}

size_t KRFxFileBrowser::userTextFileCount() const
{
    if (!m_pimpl->checkOpen()) return 0;
    return m_pimpl->userEntries().size();
}

qln::Str KRFxFileBrowser::userTextFileName(size_t index) const
{
    if (!m_pimpl->checkOpen()) return qln::Str();
    const std::vector<KRString>& entries = m_pimpl->userEntries();
    if (index >= entries.size()) return qln::Str();
    // The folder part may be stored with either separator.
    KRString name = entries[index];
    name.Replace(L'\\', L'/');
    return Convert::toStr(KRGetFileName(name, false));
}

qln::Str KRFxFileBrowser::userTextFileContent(size_t index) const
{
    if (!m_pimpl->checkOpen()) return qln::Str();
    const std::vector<KRString>& entries = m_pimpl->userEntries();
    if (index >= entries.size()) return qln::Str();
    KRString text;
    if (!m_pimpl->access().ReadDataString(entries[index], &text)) return qln::Str();
    return Convert::toStr(text);
}

} // namespace ug
} // namespace qln
