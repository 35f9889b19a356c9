/*
 * Gives libzip an archive on disk as a source, answering its commands through one callback.
 * ZipFileSourceCreate opens and measures the file, then hands a state object to libzip, which
 * passes it back with each command until ZIP_SOURCE_FREE deletes it. Reads come from the
 * descriptor opened at the start, while writes go to a separate CZipFile, so the old archive stays
 * readable while the new one is made.
 */
#include "ZipFileSource.h"

#include "ZipFile.h"

#include "zvlFile.h"

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// Owned by libzip once the source exists; error holds the last failure for ZIP_SOURCE_ERROR to
// fetch.
struct ZipFileSourceState
{
    std::string sPath;
    int iFd = -1;
    uint64_t ullSize = 0;
    time_t mtime = 0;
    uint64_t ullPosition = 0;
    // The new archive while libzip writes one.
    std::unique_ptr<CZipFile> pWritten;
    zip_error_t error;

    ZipFileSourceState() { zip_error_init(&error); }
    ~ZipFileSourceState()
    {
        if (iFd >= 0) ::close(iFd);
        zip_error_fini(&error);
    }
};

// libzip's error of a failed step of the new archive: its code, with the
// system's error code behind the kit file's words.
zip_int64_t ZipFileSourceWriteFailed(ZipFileSourceState& state, int iZipError)
{
    // The system code is taken from pWritten, so callers must not reset it before coming here.
    zip_error_set(&state.error, iZipError, state.pWritten ? state.pWritten->GetErrorCode() : 0);
    return -1;
}

zip_int64_t ZipFileSourceCallback(void* pUserData, void* pData, zip_uint64_t ullLength, zip_source_cmd_t eCommand)
{
    ZipFileSourceState& state = *static_cast<ZipFileSourceState*>(pUserData);
    switch (eCommand)
    {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_OPEN:
        state.ullPosition = 0;
        return 0;
    case ZIP_SOURCE_READ:
    {
        // Clamped to the size measured at creation: at position 90 of 100, a request for 64 bytes
        // becomes 10. At or past the end it becomes 0, and the read returns 0 for end of file.
        const uint64_t ullLeft = state.ullPosition < state.ullSize ? state.ullSize - state.ullPosition : 0;
        const size_t uWanted = static_cast<size_t>(ullLength < ullLeft ? ullLength : ullLeft);
        for (;;)
        {
            // pread takes the offset itself, so ullPosition is the only read position; a call
            // interrupted by a signal is repeated.
            const ssize_t iRead = ::pread(state.iFd, pData, uWanted, static_cast<off_t>(state.ullPosition));
            if (iRead < 0 && errno == EINTR) continue;
            if (iRead < 0)
            {
                zip_error_set(&state.error, ZIP_ER_READ, errno);
                return -1;
            }
            state.ullPosition += static_cast<uint64_t>(iRead);
            return iRead;
        }
    }
    case ZIP_SOURCE_CLOSE:
        // The descriptor stays open for a later ZIP_SOURCE_OPEN, which only rewinds; the state's
        // destructor closes it.
        return 0;
    case ZIP_SOURCE_STAT:
    {
        zip_stat_t* pStat = ZIP_SOURCE_GET_ARGS(zip_stat_t, pData, ullLength, &state.error);
        if (!pStat) return -1;
        zip_stat_init(pStat);
        pStat->size = state.ullSize;
        pStat->mtime = state.mtime;
        pStat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_SEEK:
    {
        // Resolves the offset against start, position or end, and sets the error itself when the
        // result falls outside the file.
        const zip_int64_t iOffset =
            zip_source_seek_compute_offset(state.ullPosition, state.ullSize, pData, ullLength, &state.error);
        if (iOffset < 0) return -1;
        state.ullPosition = static_cast<uint64_t>(iOffset);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(state.ullPosition);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&state.error, pData, ullLength);
    case ZIP_SOURCE_FREE:
        delete &state;
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
        state.pWritten.reset(new CZipFile);
        if (state.pWritten->Open(state.sPath, CZipFile::modeWriteCreate)) return 0;
        return ZipFileSourceWriteFailed(state, ZIP_ER_TMPOPEN);
    case ZIP_SOURCE_WRITE:
        if (!state.pWritten || !state.pWritten->Write(pData, static_cast<size_t>(ullLength)))
            return ZipFileSourceWriteFailed(state, ZIP_ER_WRITE);
        return static_cast<zip_int64_t>(ullLength);
    case ZIP_SOURCE_SEEK_WRITE:
    {
        zip_source_args_seek_t* pSeek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, pData, ullLength, &state.error);
        if (!pSeek) return -1;
        if (!state.pWritten || !state.pWritten->SeekWrite(pSeek->offset, pSeek->whence))
            return ZipFileSourceWriteFailed(state, ZIP_ER_SEEK);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
    {
        const long long llPosition = state.pWritten ? state.pWritten->TellWrite() : -1;
        if (llPosition < 0) return ZipFileSourceWriteFailed(state, ZIP_ER_TELL);
        return llPosition;
    }
    case ZIP_SOURCE_COMMIT_WRITE:
    {
        // Close renames the new archive over the path. pWritten is reset only after it succeeds,
        // since a failure still needs its error code.
        if (!state.pWritten || !state.pWritten->Close()) return ZipFileSourceWriteFailed(state, ZIP_ER_WRITE);
        state.pWritten.reset();
        return 0;
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
        // Discard has to come first: destroying an open CZipFile closes it, which would rename the
        // unfinished archive over the path.
        if (state.pWritten) state.pWritten->Discard();
        state.pWritten.reset();
        return 0;
    case ZIP_SOURCE_REMOVE:
        return 0;
    default:
        zip_error_set(&state.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_source* ZipFileSourceCreate(const std::string& sPath, zip_error* pError)
{
    std::unique_ptr<ZipFileSourceState> state(new ZipFileSourceState);
    state->sPath = sPath;
    // A fifo at the path cannot hold the open up, and only a regular file
    // is taken (a folder gives EISDIR, any other kind EINVAL).
    state->iFd = zvl::File::openDescriptorForReading(sPath);
    if (state->iFd < 0)
    {
        // A missing file gets its own code, so the caller can tell it from one that would not
        // open.
        if (errno == ENOENT)
            zip_error_set(pError, ZIP_ER_NOENT, 0);
        else
            zip_error_set(pError, ZIP_ER_OPEN, errno);
        return nullptr;
    }
    struct stat status;
    if (::fstat(state->iFd, &status) != 0)
    {
        zip_error_set(pError, ZIP_ER_OPEN, errno);
        return nullptr;
    }
    state->ullSize = static_cast<uint64_t>(status.st_size);
    state->mtime = status.st_mtime;
    zip_source* pSource = zip_source_function_create(ZipFileSourceCallback, state.get(), pError);
    // From here ZIP_SOURCE_FREE deletes the state; when creation fails, the unique_ptr still owns
    // it and its destructor closes the descriptor.
    if (pSource) state.release();
    return pSource;
}
