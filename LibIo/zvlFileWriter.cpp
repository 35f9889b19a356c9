// The write rule's one implementation, and its test seam.
//
// The stream a writer writes to is a C stream over our own functions
// (fopencookie): its buffer gathers small writes as a plain stream's does,
// and each full buffer comes to writeDescriptor, which writes it to the
// descriptor in pieces, asking the seam before each piece. A failed piece
// fails the writer for good (the stream's later flushes write nothing), so
// the first reason stays the one reported. The close of the descriptor is
// our own as well, after the stream's, so that its failure is seen too.
//
// Temporary names carry the process id and a counter and are made with
// O_EXCL, so two writers of one target, in one process or two, never share
// a temporary file, and a stale leftover is stepped over.

#include "zvlFileWriter.h"

#include "zvlFileWriteFaults.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvl {

namespace {

// Stream buffer of a writer while the seam is off.
const size_t FILE_WRITER_BUFFER_BYTES = size_t(1) << 16;
// The most one write of the descriptor carries while the seam is off.
const size_t FILE_WRITER_MAX_PIECE = size_t(1) << 30;
// A new file that replaces another file or link has the disk writes of
// its pages started each time this much more was written (see writeBack);
// one whose target does not exist yet is left to the system. It waits
// for those started before the last such step.
const uint64_t FILE_WRITER_WRITE_BACK_BYTES = uint64_t(16) << 20;
const uint64_t FILE_WRITER_WRITE_BACK_LAG = 1;
// Attempts at a free temporary name before giving up.
const int FILE_WRITER_NAME_ATTEMPTS = 100;

struct FileWriteFaultState
{
    std::atomic<bool> armed{false};
    // The step kind to fail, or -1 to count only.
    std::atomic<int> step{-1};
    std::atomic<int> n{0};
    std::atomic<int> errorCode{0};
    std::atomic<bool> fired{false};
    std::atomic<int> counts[3] = {{0}, {0}, {0}};
};

FileWriteFaultState& fileWriteFaults()
{
    static FileWriteFaultState s_state;
    return s_state;
}

void fileWriteFaultsStart(int step, int n, int errorCode)
{
    FileWriteFaultState& state = fileWriteFaults();
    state.armed.store(false);
    for (std::atomic<int>& count : state.counts) count.store(0);
    state.step.store(step);
    state.n.store(n);
    state.errorCode.store(errorCode);
    state.fired.store(false);
    state.armed.store(true);
}

size_t fileWriterPiece()
{
    return FileWriteFaults::isArmed() ? FileWriteFaults::WRITE_UNIT : FILE_WRITER_MAX_PIECE;
}

// The target's kind: 0 when it may be written, else the refusal; *piMode
// gets the permission bits of a regular file there (-1 otherwise).
std::string fileWriterInspect(const std::string& target, int* piMode, bool* pbExists = nullptr)
{
    *piMode = -1;
    if (pbExists) *pbExists = false;
    if (target.empty()) return "No file name given";
    if (target.back() == '/') return "'" + target + "' is not a regular file";
    struct stat status;
    // A path that cannot be examined (a missing folder, one not readable)
    // is left to the creation of the temporary file to explain.
    if (::lstat(target.c_str(), &status) != 0) return std::string();
    if (pbExists) *pbExists = true;
    if (S_ISREG(status.st_mode))
    {
        *piMode = static_cast<int>(status.st_mode & 0777);
        return std::string();
    }
    if (S_ISLNK(status.st_mode)) return std::string();
    return "'" + target + "' is not a regular file";
}

// The rename of the rule, through the seam; the error code, or 0.
int fileWriterRename(const std::string& temporary, const std::string& target)
{
    int injected = 0;
    if (FileWriteFaults::failStep(FileWriteFaults::STEP_RENAME, &injected)) return injected;
    return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

} // namespace

// ---- The seam ----------------------------------------------------------------

void FileWriteFaults::arm(Step step, int n, int errorCode)
{
    fileWriteFaultsStart(static_cast<int>(step), n, errorCode);
}

void FileWriteFaults::count()
{
    fileWriteFaultsStart(-1, 0, 0);
}

void FileWriteFaults::disarm()
{
    fileWriteFaults().armed.store(false);
    fileWriteFaults().step.store(-1);
}

bool FileWriteFaults::isArmed()
{
    return fileWriteFaults().armed.load(std::memory_order_relaxed);
}

int FileWriteFaults::counted(Step step)
{
    return fileWriteFaults().counts[static_cast<int>(step)].load();
}

bool FileWriteFaults::fired()
{
    return fileWriteFaults().fired.load();
}

bool FileWriteFaults::failStep(Step step, int* errorCode)
{
    if (!isArmed()) return false;
    FileWriteFaultState& state = fileWriteFaults();
    const int number = state.counts[static_cast<int>(step)].fetch_add(1) + 1;
    if (state.step.load() != static_cast<int>(step) || number != state.n.load()) return false;
    state.fired.store(true);
    *errorCode = state.errorCode.load();
    return true;
}

// ---- The stream's side of the descriptor -----------------------------------

struct FileWriter::StreamIo
{
    // The byte count on success, 0 on failure: the stream then marks itself
    // failed, and fwrite and fflush report it.
    static ssize_t write(void* pCookie, const char* pData, size_t uCount)
    {
        FileWriter* pWriter = static_cast<FileWriter*>(pCookie);
        return pWriter->writeDescriptor(pData, uCount, false, 0) ? static_cast<ssize_t>(uCount) : 0;
    }
    static ssize_t read(void* pCookie, char* pData, size_t uCount)
    {
        FileWriter* pWriter = static_cast<FileWriter*>(pCookie);
        for (;;)
        {
            const ssize_t iRead = ::read(pWriter->m_iFd, pData, uCount);
            if (iRead < 0 && errno == EINTR) continue;
            return iRead;
        }
    }
    static int seek(void* pCookie, off64_t* pllOffset, int iWhence)
    {
        FileWriter* pWriter = static_cast<FileWriter*>(pCookie);
        const off_t position = ::lseek(pWriter->m_iFd, static_cast<off_t>(*pllOffset), iWhence);
        if (position < 0) return -1;
        *pllOffset = position;
        return 0;
    }
    // The descriptor is closed by the writer, where its failure is seen.
    static int close(void*) { return 0; }
};

// ---- Opening -----------------------------------------------------------------

FileWriter::~FileWriter()
{
    discard();
}

std::string FileWriter::systemText(int iErrno)
{
    return std::strerror(iErrno);
}

std::string FileWriter::besideName(const std::string& targetPath, const char* pszKind)
{
    static std::atomic<unsigned> s_uCounter(0);
    const size_t uSlash = targetPath.rfind('/');
    const std::string folder = uSlash == std::string::npos ? std::string() : targetPath.substr(0, uSlash + 1);
    std::string name = uSlash == std::string::npos ? targetPath : targetPath.substr(uSlash + 1);
    // Room for the decorations within a file name's 255 bytes.
    if (name.size() > 200) name.resize(200);
    return folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(s_uCounter.fetch_add(1)) +
           "." + pszKind;
}

std::string FileWriter::refusal(const std::string& targetPath)
{
    int iMode = -1;
    return fileWriterInspect(targetPath, &iMode);
}

void FileWriter::reset()
{
    m_eForm = FORM_REPLACE;
    m_iFd = -1;
    m_pStream = nullptr;
    m_sTarget.clear();
    m_sTemporary.clear();
    m_iKeptMode = -1;
    m_llAppendStart = 0;
    m_ullUnwritten = 0;
    m_bWritesBack = false;
    m_iError = 0;
    m_sError.clear();
}

bool FileWriter::fail(int iErrno)
{
    if (m_sError.empty())
    {
        m_iError = iErrno;
        m_sError = systemText(iErrno);
    }
    return false;
}

bool FileWriter::refuse(const std::string& sReason)
{
    if (m_sError.empty())
    {
        m_iError = 0;
        m_sError = sReason;
    }
    return false;
}

bool FileWriter::start(Form eForm, int iFd, const std::string& target, const std::string& temporary)
{
    m_eForm = eForm;
    m_iFd = iFd;
    m_sTarget = target;
    m_sTemporary = temporary;
    const cookie_io_functions_t functions = {StreamIo::read, StreamIo::write, StreamIo::seek, StreamIo::close};
    m_pStream = ::fopencookie(this, "w+", functions);
    if (!m_pStream)
    {
        const int iErrno = errno ? errno : ENOMEM;
        discard();
        return fail(iErrno);
    }
    // A buffer of our own: given none, the C library picks its own size.
    m_buffer.resize(FileWriteFaults::isArmed() ? FileWriteFaults::WRITE_UNIT : FILE_WRITER_BUFFER_BYTES);
    std::setvbuf(m_pStream, m_buffer.data(), _IOFBF, m_buffer.size());
    return true;
}

bool FileWriter::open(const std::string& targetPath)
{
    discard();
    reset();
    m_sTarget = targetPath;
    bool bReplaces = false;
    const std::string sRefusal = fileWriterInspect(targetPath, &m_iKeptMode, &bReplaces);
    if (!sRefusal.empty()) return refuse(sRefusal);
    for (int iAttempt = 0; iAttempt < FILE_WRITER_NAME_ATTEMPTS; ++iAttempt)
    {
        const std::string candidate = besideName(targetPath, "tmp");
        // Read and write: the zip kit reads entries back from the file.
        const int iFd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (iFd < 0)
        {
            if (errno == EEXIST) continue;
            return fail(errno);
        }
        // The replaced file's readers keep their access, and no one else
        // reads the new one meanwhile who could not read the old one.
        if (m_iKeptMode >= 0) static_cast<void>(::fchmod(iFd, static_cast<mode_t>(m_iKeptMode)));
        if (!start(FORM_REPLACE, iFd, targetPath, candidate)) return false;
        m_bWritesBack = bReplaces;
        return true;
    }
    return fail(EEXIST);
}

bool FileWriter::openNew(const std::string& path)
{
    discard();
    reset();
    m_sTarget = path;
    if (path.empty()) return refuse("No file name given");
    if (path.back() == '/') return refuse("'" + path + "' is not a regular file");
    // O_EXCL refuses anything at the path, a link (dangling or not) included.
    const int iFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (iFd < 0) return fail(errno);
    return start(FORM_NEW, iFd, path, path);
}

bool FileWriter::openAppend(const std::string& path)
{
    discard();
    reset();
    m_sTarget = path;
    if (path.empty()) return refuse("No file name given");
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return refuse("'" + path + "' is not a regular file");
    // Not blocking, so that a fifo put at the path meanwhile cannot hold the
    // open up.
    const int iFd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (iFd < 0) return fail(errno);
    if (::fstat(iFd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(iFd);
        return refuse("'" + path + "' is not a regular file");
    }
    const int iFlags = ::fcntl(iFd, F_GETFL);
    if (iFlags >= 0) static_cast<void>(::fcntl(iFd, F_SETFL, iFlags & ~O_NONBLOCK));
    m_llAppendStart = static_cast<long long>(status.st_size);
    return start(FORM_APPEND, iFd, path, path);
}

// ---- Writing -----------------------------------------------------------------

bool FileWriter::writeDescriptor(const char* pData, size_t uCount, bool bAt, uint64_t ullOffset)
{
    if (failed()) return false;
    const size_t uPiece = fileWriterPiece();
    while (uCount > 0)
    {
        const size_t uNow = uCount < uPiece ? uCount : uPiece;
        int iInjected = 0;
        if (FileWriteFaults::failStep(FileWriteFaults::STEP_WRITE, &iInjected)) return fail(iInjected);
        const ssize_t iWritten = bAt ? ::pwrite(m_iFd, pData, uNow, static_cast<off_t>(ullOffset))
                                     : ::write(m_iFd, pData, uNow);
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten < 0) return fail(errno);
        // No progress and no error: nothing more fits.
        if (iWritten == 0) return fail(ENOSPC);
        pData += iWritten;
        uCount -= static_cast<size_t>(iWritten);
        ullOffset += static_cast<uint64_t>(iWritten);
        if (bAt) continue;
        m_ullUnwritten += static_cast<uint64_t>(iWritten);
        if (m_ullUnwritten >= FILE_WRITER_WRITE_BACK_BYTES) writeBack();
    }
    return true;
}

void FileWriter::writeBack()
{
    // The range just written: the bytes since the last step, ending at the
    // descriptor's position (a seek in between only leaves some pages to
    // the rename).
    const uint64_t ullCount = m_ullUnwritten;
    m_ullUnwritten = 0;
    if (!m_bWritesBack) return;
    const off_t position = ::lseek(m_iFd, 0, SEEK_CUR);
    if (position < 0) return;
    const uint64_t ullEnd = static_cast<uint64_t>(position);
    const uint64_t ullStart = ullEnd > ullCount ? ullEnd - ullCount : 0;
    // Only a start: the pages go to the disk while the caller goes on.
    // Neither call changes a byte of the file nor when the rename may
    // happen, and either may fail (a file system without writeback): the
    // pages then go out as before.
    static_cast<void>(::sync_file_range(m_iFd, static_cast<off_t>(ullStart), static_cast<off_t>(ullEnd - ullStart),
                                        SYNC_FILE_RANGE_WRITE));
    // Waiting for older writes keeps what is on its way to the disk within
    // two steps, however fast the caller writes (pages already written
    // cost the wait nothing).
    const uint64_t ullLag = FILE_WRITER_WRITE_BACK_LAG * FILE_WRITER_WRITE_BACK_BYTES;
    if (ullStart > ullLag)
        static_cast<void>(::sync_file_range(m_iFd, 0, static_cast<off_t>(ullStart - ullLag), SYNC_FILE_RANGE_WAIT_BEFORE));
}

bool FileWriter::write(const void* pData, size_t uCount)
{
    if (!m_pStream) return fail(EBADF);
    if (failed()) return false;
    if (uCount == 0) return true;
    return std::fwrite(pData, 1, uCount, m_pStream) == uCount && !failed();
}

bool FileWriter::writeAt(uint64_t ullOffset, const void* pData, size_t uCount)
{
    if (!m_pStream) return fail(EBADF);
    if (std::fflush(m_pStream) != 0) return fail(EIO);
    return writeDescriptor(static_cast<const char*>(pData), uCount, true, ullOffset);
}

long long FileWriter::readAt(uint64_t ullOffset, void* pData, size_t uCount)
{
    if (!m_pStream || std::fflush(m_pStream) != 0) return -1;
    for (;;)
    {
        const ssize_t iRead = ::pread(m_iFd, pData, uCount, static_cast<off_t>(ullOffset));
        if (iRead < 0 && errno == EINTR) continue;
        return iRead;
    }
}

long long FileWriter::length()
{
    if (!m_pStream || std::fflush(m_pStream) != 0) return -1;
    struct stat status;
    if (::fstat(m_iFd, &status) != 0) return -1;
    return static_cast<long long>(status.st_size);
}

// ---- Finishing ---------------------------------------------------------------

bool FileWriter::finish()
{
    bool bOk = !failed();
    if (m_pStream)
    {
        // A failed flush has its reason from the descriptor's write.
        if (bOk && std::fflush(m_pStream) != 0) bOk = fail(EIO);
        if (!bOk) __fpurge(m_pStream);
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
    if (m_iFd >= 0)
    {
        int iInjected = 0;
        const bool bInjected = bOk && FileWriteFaults::failStep(FileWriteFaults::STEP_CLOSE, &iInjected);
        // Closed once whatever close says: retrying could close another
        // thread's new descriptor.
        const int iClosed = ::close(m_iFd);
        const int iCloseErrno = errno;
        m_iFd = -1;
        if (bOk && bInjected) bOk = fail(iInjected);
        else if (bOk && iClosed != 0 && iCloseErrno != EINTR) bOk = fail(iCloseErrno);
    }
    return bOk;
}

void FileWriter::undo()
{
    if (m_sTemporary.empty()) return;
    if (m_eForm == FORM_APPEND)
        static_cast<void>(::truncate(m_sTemporary.c_str(), static_cast<off_t>(m_llAppendStart)));
    else
        static_cast<void>(::unlink(m_sTemporary.c_str()));
    m_sTemporary.clear();
}

bool FileWriter::commit()
{
    if (m_iFd < 0)
    {
        // A file that never opened keeps the reason it did not.
        return failed() ? false : fail(EBADF);
    }
    if (!finish())
    {
        undo();
        return false;
    }
    if (m_eForm != FORM_REPLACE)
    {
        m_sTemporary.clear();
        return true;
    }
    std::string sError;
    const std::string temporary = m_sTemporary;
    m_sTemporary.clear();
    if (replace(temporary, m_sTarget, &sError)) return true;
    m_iError = errno;
    m_sError = sError;
    return false;
}

bool FileWriter::commitKeepingTemporary(std::string* psTemporary)
{
    if (m_iFd < 0) return failed() ? false : fail(EBADF);
    if (m_eForm != FORM_REPLACE)
    {
        discard();
        return fail(EINVAL);
    }
    if (!finish())
    {
        undo();
        return false;
    }
    *psTemporary = m_sTemporary;
    m_sTemporary.clear();
    return true;
}

void FileWriter::discard()
{
    if (m_pStream)
    {
        // Nothing buffered goes out to a file that is dropped.
        __fpurge(m_pStream);
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
    if (m_iFd >= 0)
    {
        ::close(m_iFd);
        m_iFd = -1;
    }
    undo();
}

bool FileWriter::replace(const std::string& temporaryPath, const std::string& targetPath, std::string* psError)
{
    // Checked again: something may have been put at the target since the
    // writing began.
    int iMode = -1;
    const std::string sRefusal = fileWriterInspect(targetPath, &iMode);
    int iErrno = 0;
    if (sRefusal.empty()) iErrno = fileWriterRename(temporaryPath, targetPath);
    if (sRefusal.empty() && iErrno == 0) return true;
    static_cast<void>(::unlink(temporaryPath.c_str()));
    if (psError) *psError = sRefusal.empty() ? systemText(iErrno) : sRefusal;
    errno = sRefusal.empty() ? iErrno : 0;
    return false;
}

bool FileWriter::writeWhole(const std::string& path, const void* pData, size_t uCount, std::string* psError)
{
    FileWriter writer;
    const bool bOk = writer.open(path) && writer.write(pData, uCount) && writer.commit();
    if (!bOk)
    {
        writer.discard();
        if (psError) *psError = writer.errorText();
    }
    return bOk;
}

} // namespace zvl
