// A group puts its members in place one by one, and each rename over a
// target is atomic, so the only work is being able to go back: before a
// member takes its place, what stood there is kept aside under a name
// beside it. A regular file is kept by a second hard link (the target
// never disappears, even for a moment); anything else, or a file on a
// file system without hard links, is moved aside. Going back moves the
// kept one back over the member, and removes a member that had nothing
// to replace. Once every member is in place the kept ones are removed.

#include "zvlFileWriteGroup.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvl {

namespace {

int fileGroupRemoveEntry(const char* pszPath, const struct stat*, int, struct FTW*)
{
    static_cast<void>(::remove(pszPath));
    return 0;
}

// Removes a file, or a folder with everything in it; links are removed,
// never followed.
void fileGroupRemoveTree(const std::string& path)
{
    if (path.empty()) return;
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return;
    if (!S_ISDIR(status.st_mode))
    {
        static_cast<void>(::unlink(path.c_str()));
        return;
    }
    static_cast<void>(::nftw(path.c_str(), fileGroupRemoveEntry, 16, FTW_DEPTH | FTW_PHYS));
}

std::string fileGroupWithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A regular file's bytes into a new file at the path, by the write rule's
// new-file form; empty, or why not.
std::string fileGroupCopy(const std::string& from, const std::string& to)
{
    const int iFd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (iFd < 0) return FileWriter::systemText(errno);
    FileWriter writer;
    std::string sError;
    if (writer.openNew(to))
    {
        std::vector<char> buffer(size_t(1) << 16);
        for (;;)
        {
            const ssize_t iRead = ::read(iFd, buffer.data(), buffer.size());
            if (iRead < 0 && errno == EINTR) continue;
            if (iRead < 0)
            {
                sError = FileWriter::systemText(errno);
                writer.discard();
                break;
            }
            if (iRead == 0 || !writer.write(buffer.data(), static_cast<size_t>(iRead))) break;
        }
        if (sError.empty() && !writer.commit()) sError = writer.errorText();
    }
    else
    {
        sError = writer.errorText();
    }
    ::close(iFd);
    return sError;
}

// Carries what the folder "from" holds and "into" does not into "into"
// (see addFolder); empty, or why an entry could not be carried, with the
// entry in *psEntry.
std::string fileGroupCarryOver(const std::string& from, const std::string& into, std::string* psEntry)
{
    std::vector<std::string> names;
    if (DIR* pDir = ::opendir(from.c_str()))
    {
        while (const dirent* pEntry = ::readdir(pDir))
        {
            const std::string name = pEntry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(pDir);
    }
    else
    {
        *psEntry = from;
        return FileWriter::systemText(errno);
    }
    for (const std::string& name : names)
    {
        const std::string source = from + "/" + name;
        const std::string target = into + "/" + name;
        struct stat sourceStatus;
        struct stat targetStatus;
        if (::lstat(source.c_str(), &sourceStatus) != 0) continue;
        const bool bTargetThere = ::lstat(target.c_str(), &targetStatus) == 0;
        std::string sError;
        if (S_ISDIR(sourceStatus.st_mode))
        {
            // A folder of the new one takes on what the old one held besides.
            if (bTargetThere && !S_ISDIR(targetStatus.st_mode)) continue;
            if (!bTargetThere && ::mkdir(target.c_str(), sourceStatus.st_mode & 07777) != 0)
                sError = FileWriter::systemText(errno);
            if (sError.empty())
            {
                sError = fileGroupCarryOver(source, target, psEntry);
                if (!sError.empty()) return sError;
            }
        }
        else if (bTargetThere)
        {
            continue;
        }
        else if (S_ISREG(sourceStatus.st_mode))
        {
            if (::link(source.c_str(), target.c_str()) != 0) sError = fileGroupCopy(source, target);
        }
        else if (S_ISLNK(sourceStatus.st_mode))
        {
            std::vector<char> link(static_cast<size_t>(sourceStatus.st_size > 0 ? sourceStatus.st_size : 0) + 256);
            const ssize_t iLength = ::readlink(source.c_str(), link.data(), link.size());
            if (iLength < 0 || ::symlink(std::string(link.data(), static_cast<size_t>(iLength)).c_str(),
                                         target.c_str()) != 0)
                sError = FileWriter::systemText(errno);
        }
        if (!sError.empty())
        {
            *psEntry = target;
            return sError;
        }
    }
    return std::string();
}

} // namespace

FileWriteGroup::~FileWriteGroup()
{
    discard();
}

void FileWriteGroup::setError(const std::string& sTarget, const std::string& sReason)
{
    if (!m_sError.empty()) return;
    m_sError = sReason.empty() ? std::string("Unknown error") : sReason;
    m_sErrorTarget = sTarget;
}

const FileWriteGroup::Member* FileWriteGroup::failedMember() const
{
    for (const Member& member : m_members)
        if (member.writer && member.writer->failed()) return &member;
    return nullptr;
}

const std::string& FileWriteGroup::errorText() const
{
    const Member* pFailed = m_sError.empty() ? failedMember() : nullptr;
    return pFailed ? pFailed->writer->errorText() : m_sError;
}

const std::string& FileWriteGroup::errorTarget() const
{
    const Member* pFailed = m_sError.empty() ? failedMember() : nullptr;
    return pFailed ? pFailed->target : m_sErrorTarget;
}

void FileWriteGroup::keepMemberFailure()
{
    // A member's failure stays the group's reason once the members go.
    if (const Member* pFailed = m_sError.empty() ? failedMember() : nullptr)
        setError(pFailed->target, pFailed->writer->errorText());
}

void FileWriteGroup::fail(const std::string& sTarget, const std::string& sReason)
{
    // A member whose write failed before holds the first reason.
    keepMemberFailure();
    setError(sTarget, sReason);
    discard();
}

FileWriter* FileWriteGroup::addFile(const std::string& targetPath)
{
    if (failed()) return nullptr;
    Member member;
    member.target = targetPath;
    member.writer.reset(new FileWriter);
    if (!member.writer->open(targetPath))
    {
        fail(targetPath, member.writer->errorText());
        return nullptr;
    }
    m_members.push_back(std::move(member));
    return m_members.back().writer.get();
}

std::string FileWriteGroup::addFolder(const std::string& targetFolder, bool keepOtherEntries, unsigned int mode)
{
    if (failed()) return std::string();
    const std::string target = fileGroupWithoutTrailingSlash(targetFolder);
    struct stat status;
    if (target.empty())
    {
        fail(targetFolder, "No folder name given");
        return std::string();
    }
    if (::lstat(target.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode))
    {
        fail(target, "'" + target + "' is not a folder");
        return std::string();
    }
    for (int iAttempt = 0; iAttempt < 100; ++iAttempt)
    {
        const std::string candidate = FileWriter::besideName(target, "tmp");
        if (::mkdir(candidate.c_str(), static_cast<mode_t>(mode)) == 0)
        {
            Member member;
            member.bFolder = true;
            member.bKeepOthers = keepOtherEntries;
            member.target = target;
            member.temporary = candidate;
            m_members.push_back(std::move(member));
            return candidate;
        }
        if (errno != EEXIST) break;
    }
    fail(target, FileWriter::systemText(errno));
    return std::string();
}

void FileWriteGroup::placeLast(const FileWriter* member)
{
    const auto found = std::find_if(m_members.begin(), m_members.end(),
                                    [member](const Member& m) { return m.writer.get() == member; });
    if (found != m_members.end()) std::rotate(found, found + 1, m_members.end());
}

bool FileWriteGroup::addWrittenFile(const std::string& temporaryPath, const std::string& targetPath)
{
    const std::string sRefusal = failed() ? std::string() : FileWriter::refusal(targetPath);
    if (failed() || !sRefusal.empty())
    {
        static_cast<void>(::unlink(temporaryPath.c_str()));
        if (!sRefusal.empty()) fail(targetPath, sRefusal);
        return false;
    }
    Member member;
    member.target = targetPath;
    member.temporary = temporaryPath;
    m_members.push_back(std::move(member));
    return true;
}

bool FileWriteGroup::addClosedFile(FileWriter& writer)
{
    std::string temporary;
    if (!writer.commitKeepingTemporary(&temporary))
    {
        fail(writer.targetPath(), writer.errorText());
        return false;
    }
    return addWrittenFile(temporary, writer.targetPath());
}

bool FileWriteGroup::makeFolders(const std::string& folder, unsigned int mode)
{
    if (failed()) return false;
    const std::string target = fileGroupWithoutTrailingSlash(folder);
    // Every prefix that ends before a separator, then the whole path.
    for (size_t uEnd = target.find('/', 1);; uEnd = target.find('/', uEnd + 1))
    {
        const std::string prefix = uEnd == std::string::npos ? target : target.substr(0, uEnd);
        if (::mkdir(prefix.c_str(), static_cast<mode_t>(mode)) == 0)
        {
            m_madeFolders.push_back(prefix);
        }
        else
        {
            const int iErrno = errno;
            struct stat status;
            if (iErrno != EEXIST || ::stat(prefix.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            {
                fail(prefix, iErrno == EEXIST ? "'" + prefix + "' is not a folder" : FileWriter::systemText(iErrno));
                return false;
            }
        }
        if (uEnd == std::string::npos) return true;
    }
}

bool FileWriteGroup::place(Member& member)
{
    struct stat status;
    if (::lstat(member.target.c_str(), &status) == 0)
    {
        member.backup = FileWriter::besideName(member.target, "old");
        member.bBackupLinked =
            !member.bFolder && S_ISREG(status.st_mode) && ::link(member.target.c_str(), member.backup.c_str()) == 0;
        if (!member.bBackupLinked && ::rename(member.target.c_str(), member.backup.c_str()) != 0)
        {
            setError(member.target, FileWriter::systemText(errno));
            member.backup.clear();
            return false;
        }
    }
    std::string sError;
    if (FileWriter::replace(member.temporary, member.target, &sError))
    {
        member.temporary.clear();
        member.bPlaced = true;
        return true;
    }
    setError(member.target, sError);
    // The target back as it was.
    if (!member.backup.empty())
    {
        if (member.bBackupLinked)
            static_cast<void>(::unlink(member.backup.c_str()));
        else
            static_cast<void>(::rename(member.backup.c_str(), member.target.c_str()));
        member.backup.clear();
    }
    return false;
}

void FileWriteGroup::takeBack(Member& member)
{
    if (!member.bPlaced) return;
    member.bPlaced = false;
    if (member.backup.empty())
    {
        fileGroupRemoveTree(member.target);
        return;
    }
    if (member.bFolder)
    {
        // A folder cannot be renamed over one that holds anything: the
        // member goes aside first.
        const std::string aside = FileWriter::besideName(member.target, "tmp");
        if (::rename(member.target.c_str(), aside.c_str()) == 0) fileGroupRemoveTree(aside);
    }
    static_cast<void>(::rename(member.backup.c_str(), member.target.c_str()));
    member.backup.clear();
}

bool FileWriteGroup::commit()
{
    if (failed())
    {
        discard();
        return false;
    }
    for (Member& member : m_members)
    {
        if (member.bFolder)
        {
            struct stat status;
            if (!member.bKeepOthers || ::lstat(member.target.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
                continue;
            std::string entry;
            const std::string sError = fileGroupCarryOver(member.target, member.temporary, &entry);
            if (!sError.empty())
            {
                fail(entry, sError);
                return false;
            }
            continue;
        }
        if (!member.writer) continue;
        if (!member.writer->commitKeepingTemporary(&member.temporary))
        {
            fail(member.target, member.writer->errorText());
            return false;
        }
    }
    for (size_t i = 0; i < m_members.size(); ++i)
    {
        if (!place(m_members[i]))
        {
            for (size_t j = i; j-- > 0;) takeBack(m_members[j]);
            discard();
            return false;
        }
    }
    for (Member& member : m_members) fileGroupRemoveTree(member.backup);
    m_members.clear();
    m_madeFolders.clear();
    return true;
}

void FileWriteGroup::discard()
{
    keepMemberFailure();
    for (Member& member : m_members)
    {
        if (member.writer) member.writer->discard();
        // A closed member file or a member folder not yet in place.
        fileGroupRemoveTree(member.temporary);
    }
    m_members.clear();
    for (size_t i = m_madeFolders.size(); i-- > 0;) static_cast<void>(::rmdir(m_madeFolders[i].c_str()));
    m_madeFolders.clear();
}

} // namespace zvl
