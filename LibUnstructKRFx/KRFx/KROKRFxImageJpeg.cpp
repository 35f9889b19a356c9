// JPEG coding over libjpeg through one table of I/O functions, so files and
// memory blocks share one decoder and one encoder.
//
// libjpeg reports a fatal error by calling our error_exit, which leaves by
// longjmp back to the setjmp in KRFxJpegRunDecode or KRFxJpegRunEncode. Every
// frame between those two points is C: libjpeg's own, our source and
// destination managers and the I/O functions, none of which holds a C++
// object with a destructor (the memory writer grows its block with realloc,
// not with a vector, so nothing can throw either). The two run functions keep
// only plain data whose lifetime spans the setjmp, and every value they
// change after it and read after a jump is volatile. C++ work (allocating the
// image, copying out the bytes) happens outside the jump's reach: before the
// run, after it, or between libjpeg calls that cannot jump.
//
// Rows are turned over while they are copied: scanline s of the JPEG goes
// straight to row height - 1 - s of the image, and the encoder hands libjpeg
// the image's rows from the last to the first, so no turned copy is made.
//
// A JPEG of several scans is read whole by jpeg_start_decompress into
// libjpeg's buffer of every block's coefficients, one pass over the blocks
// per scan. Before that starts the buffer's size is held against the cap
// and against the scan data (counted beforehand, a bit at least for each
// block), libjpeg's memory is capped (it answers more with an error, having
// no backing store), and a progress monitor counts the scans as they come,
// leaving by the error exit past MAX_SCANS. Each bound that refuses notes
// itself in the job, and the caller's refusal text is made from that once
// the jump is over.

#include "KRFx/KROKRFxImageJpeg.h"

#include "DataModel/KROImage.h"
#include "zvlAssert.h"
#include "zvlFile.h"
#include "zvlFileWriter.h"
#include "zvlString.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The I/O function table: one handle, four functions in the manner of
// fread/fwrite/fseek/ftell, and for sources already in memory a fifth that
// lends the rest of the bytes without copying them (null for files).
struct KRFxJpegIO
{
    size_t (*read)(void* pBuffer, size_t nBytes, void* pHandle);
    size_t (*write)(const void* pBuffer, size_t nBytes, void* pHandle);
    int (*seek)(void* pHandle, long lOffset, int iOrigin);
    long (*tell)(void* pHandle);
    const unsigned char* (*lend)(void* pHandle, size_t* pnBytes);
};

// ---- Files -----------------------------------------------------------------

size_t KRFxJpegFileRead(void* pBuffer, size_t nBytes, void* pHandle)
{
    return fread(pBuffer, 1, nBytes, static_cast<FILE*>(pHandle));
}

size_t KRFxJpegFileWrite(const void* pBuffer, size_t nBytes, void* pHandle)
{
    return fwrite(pBuffer, 1, nBytes, static_cast<FILE*>(pHandle));
}

int KRFxJpegFileSeek(void* pHandle, long lOffset, int iOrigin)
{
    return fseek(static_cast<FILE*>(pHandle), lOffset, iOrigin);
}

long KRFxJpegFileTell(void* pHandle)
{
    return ftell(static_cast<FILE*>(pHandle));
}

const KRFxJpegIO sg_krfxJpegFileIO = {KRFxJpegFileRead, KRFxJpegFileWrite, KRFxJpegFileSeek, KRFxJpegFileTell,
                                     nullptr};

// ---- Memory ----------------------------------------------------------------

// Reading works on the caller's bytes; writing appends to a block that grows
// by doubling (realloc, so a failure is a short count, not an exception).
struct KRFxJpegMemory
{
    const unsigned char* pubRead;
    unsigned char* pubWrite;
    size_t nSize;
    size_t nCapacity;
    size_t nPos;
};

size_t KRFxJpegMemRead(void* pBuffer, size_t nBytes, void* pHandle)
{
    KRFxJpegMemory* pMem = static_cast<KRFxJpegMemory*>(pHandle);
    const size_t nLeft = pMem->nPos < pMem->nSize ? pMem->nSize - pMem->nPos : 0;
    const size_t n = nBytes < nLeft ? nBytes : nLeft;
    if (n > 0) memcpy(pBuffer, pMem->pubRead + pMem->nPos, n);
    pMem->nPos += n;
    return n;
}

size_t KRFxJpegMemWrite(const void* pBuffer, size_t nBytes, void* pHandle)
{
    KRFxJpegMemory* pMem = static_cast<KRFxJpegMemory*>(pHandle);
    if (nBytes > ((size_t)-1) / 2 - pMem->nPos) return 0;
    const size_t nEnd = pMem->nPos + nBytes;
    if (nEnd > pMem->nCapacity)
    {
        size_t nCapacity = pMem->nCapacity ? pMem->nCapacity : 65536;
        while (nCapacity < nEnd) nCapacity *= 2;
        unsigned char* pubGrown = static_cast<unsigned char*>(realloc(pMem->pubWrite, nCapacity));
        if (!pubGrown) return 0;
        pMem->pubWrite = pubGrown;
        pMem->nCapacity = nCapacity;
    }
    memcpy(pMem->pubWrite + pMem->nPos, pBuffer, nBytes);
    pMem->nPos = nEnd;
    if (nEnd > pMem->nSize) pMem->nSize = nEnd;
    return nBytes;
}

int KRFxJpegMemSeek(void* pHandle, long lOffset, int iOrigin)
{
    KRFxJpegMemory* pMem = static_cast<KRFxJpegMemory*>(pHandle);
    const long lBase = iOrigin == SEEK_SET ? 0 : iOrigin == SEEK_CUR ? static_cast<long>(pMem->nPos)
                                                                    : static_cast<long>(pMem->nSize);
    if (lOffset < -lBase) return -1;
    pMem->nPos = static_cast<size_t>(lBase + lOffset);
    return 0;
}

long KRFxJpegMemTell(void* pHandle)
{
    return static_cast<long>(static_cast<KRFxJpegMemory*>(pHandle)->nPos);
}

const unsigned char* KRFxJpegMemLend(void* pHandle, size_t* pnBytes)
{
    KRFxJpegMemory* pMem = static_cast<KRFxJpegMemory*>(pHandle);
    const size_t nLeft = pMem->pubRead && pMem->nPos < pMem->nSize ? pMem->nSize - pMem->nPos : 0;
    *pnBytes = nLeft;
    const unsigned char* pubRest = nLeft > 0 ? pMem->pubRead + pMem->nPos : nullptr;
    pMem->nPos += nLeft;
    return pubRest;
}

const KRFxJpegIO sg_krfxJpegMemIO = {KRFxJpegMemRead, KRFxJpegMemWrite, KRFxJpegMemSeek, KRFxJpegMemTell,
                                    KRFxJpegMemLend};

// ---- Error manager ---------------------------------------------------------

struct KRFxJpegError
{
    struct jpeg_error_mgr mgr;
    jmp_buf jump;
};

void KRFxJpegErrorExit(j_common_ptr pInfo)
{
    longjmp(reinterpret_cast<KRFxJpegError*>(pInfo->err)->jump, 1);
}

void KRFxJpegOutputMessage(j_common_ptr pInfo)
{
    // Formatted and dropped: the codec logs nothing.
    char szBuffer[JMSG_LENGTH_MAX];
    (*pInfo->err->format_message)(pInfo, szBuffer);
}

void KRFxJpegEmitMessage(j_common_ptr pInfo, int iLevel)
{
    // Warnings (level -1) do not stop the coding; trace messages are dropped.
    if (iLevel < 0) pInfo->err->num_warnings++;
}

// ---- Source manager --------------------------------------------------------

const size_t KRFX_JPEG_BUFFER_BYTES = 65536;

struct KRFxJpegSource
{
    struct jpeg_source_mgr mgr;
    const KRFxJpegIO* pIO;
    void* pHandle;
    JOCTET aBuffer[KRFX_JPEG_BUFFER_BYTES];
};

void KRFxJpegInitSource(j_decompress_ptr) {}

boolean KRFxJpegFillInputBuffer(j_decompress_ptr pInfo)
{
    KRFxJpegSource* pSrc = reinterpret_cast<KRFxJpegSource*>(pInfo->src);
    if (pSrc->pIO->lend)
    {
        // Bytes in memory are read where they lie.
        size_t nLent = 0;
        const unsigned char* pubLent = pSrc->pIO->lend(pSrc->pHandle, &nLent);
        if (nLent > 0)
        {
            pSrc->mgr.next_input_byte = pubLent;
            pSrc->mgr.bytes_in_buffer = nLent;
            return TRUE;
        }
    }
    size_t n = pSrc->pIO->lend ? 0 : pSrc->pIO->read(pSrc->aBuffer, KRFX_JPEG_BUFFER_BYTES, pSrc->pHandle);
    if (n == 0)
    {
        // A premature end: warn and give libjpeg an end marker, as its own
        // file source does; the missing rows come out grey.
        WARNMS(pInfo, JWRN_JPEG_EOF);
        pSrc->aBuffer[0] = 0xFF;
        pSrc->aBuffer[1] = JPEG_EOI;
        n = 2;
    }
    pSrc->mgr.next_input_byte = pSrc->aBuffer;
    pSrc->mgr.bytes_in_buffer = n;
    return TRUE;
}

void KRFxJpegSkipInputData(j_decompress_ptr pInfo, long lBytes)
{
    KRFxJpegSource* pSrc = reinterpret_cast<KRFxJpegSource*>(pInfo->src);
    while (lBytes > static_cast<long>(pSrc->mgr.bytes_in_buffer))
    {
        lBytes -= static_cast<long>(pSrc->mgr.bytes_in_buffer);
        KRFxJpegFillInputBuffer(pInfo);
    }
    if (lBytes > 0)
    {
        pSrc->mgr.next_input_byte += lBytes;
        pSrc->mgr.bytes_in_buffer -= static_cast<size_t>(lBytes);
    }
}

void KRFxJpegTermSource(j_decompress_ptr) {}

// ---- Destination manager ---------------------------------------------------

struct KRFxJpegDestination
{
    struct jpeg_destination_mgr mgr;
    const KRFxJpegIO* pIO;
    void* pHandle;
    JOCTET aBuffer[KRFX_JPEG_BUFFER_BYTES];
};

void KRFxJpegInitDestination(j_compress_ptr pInfo)
{
    KRFxJpegDestination* pDest = reinterpret_cast<KRFxJpegDestination*>(pInfo->dest);
    pDest->mgr.next_output_byte = pDest->aBuffer;
    pDest->mgr.free_in_buffer = KRFX_JPEG_BUFFER_BYTES;
}

boolean KRFxJpegEmptyOutputBuffer(j_compress_ptr pInfo)
{
    KRFxJpegDestination* pDest = reinterpret_cast<KRFxJpegDestination*>(pInfo->dest);
    if (pDest->pIO->write(pDest->aBuffer, KRFX_JPEG_BUFFER_BYTES, pDest->pHandle) != KRFX_JPEG_BUFFER_BYTES)
        ERREXIT(pInfo, JERR_FILE_WRITE);
    pDest->mgr.next_output_byte = pDest->aBuffer;
    pDest->mgr.free_in_buffer = KRFX_JPEG_BUFFER_BYTES;
    return TRUE;
}

void KRFxJpegTermDestination(j_compress_ptr pInfo)
{
    KRFxJpegDestination* pDest = reinterpret_cast<KRFxJpegDestination*>(pInfo->dest);
    const size_t n = KRFX_JPEG_BUFFER_BYTES - pDest->mgr.free_in_buffer;
    if (n > 0 && pDest->pIO->write(pDest->aBuffer, n, pDest->pHandle) != n) ERREXIT(pInfo, JERR_FILE_WRITE);
}

// ---- Decoding --------------------------------------------------------------

// Which bound refused a decoding before it started (the scan count is
// the progress monitor's), with the figures its text names.
enum KRFxJpegRefusal
{
    KRFX_JPEG_NOT_REFUSED = 0,
    KRFX_JPEG_TOO_MANY_PIXELS,
    KRFX_JPEG_COEFFICIENTS_BEYOND_CAP,
    KRFX_JPEG_COEFFICIENTS_BEYOND_DATA
};

// The scan count of the decoding, checked whenever libjpeg reports
// progress (before each step of reading the input).
struct KRFxJpegProgress
{
    struct jpeg_progress_mgr mgr;
    bool bTooManyScans;
};

void KRFxJpegProgressMonitor(j_common_ptr pInfo)
{
    if (reinterpret_cast<j_decompress_ptr>(pInfo)->input_scan_number <= KRFxImageJpeg::MAX_SCANS) return;
    reinterpret_cast<KRFxJpegProgress*>(pInfo->progress)->bTooManyScans = true;
    (*pInfo->err->error_exit)(pInfo);
}

// Everything the decoding run needs, kept outside its frame so nothing in
// it is lost by the jump. Phase 1 reads the header; the caller then sizes
// the image and phase 2 reads the rows into it.
struct KRFxJpegDecodeJob
{
    struct jpeg_decompress_struct info;
    KRFxJpegError error;
    KRFxJpegSource source;
    KRFxJpegProgress progress;
    bool bCreated;
    // The scan data of the source, counted before the decoding.
    unsigned long long ullScanBytes;
    KRFxJpegRefusal eRefusal;
    long long llPixelCap;
    unsigned long long ullCoefficientBytes;
};

// The bytes of coefficients libjpeg keeps for a JPEG of several scans:
// each component's blocks, rounded up to whole units of its sampling, 128
// bytes a block.
unsigned long long KRFxJpegCoefficientBytes(const struct jpeg_decompress_struct& info)
{
    unsigned long long ullBlocks = 0;
    for (int c = 0; c < info.num_components; ++c)
    {
        const jpeg_component_info& component = info.comp_info[c];
        const unsigned long long h = static_cast<unsigned long long>(component.h_samp_factor);
        const unsigned long long v = static_cast<unsigned long long>(component.v_samp_factor);
        const unsigned long long w = (component.width_in_blocks + h - 1) / h * h;
        const unsigned long long r = (component.height_in_blocks + v - 1) / v * v;
        ullBlocks += w * r;
    }
    return ullBlocks * sizeof(JBLOCK);
}

// Creates the decompressor and reads the header; false after a fatal error
// or for an image that is not 3 components or is too large. C frames only
// between the setjmp and any longjmp.
bool KRFxJpegReadHeader(KRFxJpegDecodeJob* pJob, const KRFxJpegIO* pIO, void* pHandle, long long llMaxPixels,
                        bool bRgba)
{
    pJob->info.err = jpeg_std_error(&pJob->error.mgr);
    pJob->error.mgr.error_exit = KRFxJpegErrorExit;
    pJob->error.mgr.output_message = KRFxJpegOutputMessage;
    pJob->error.mgr.emit_message = KRFxJpegEmitMessage;
    if (setjmp(pJob->error.jump)) return false;
    jpeg_create_decompress(&pJob->info);
    pJob->bCreated = true;
    // Beyond this libjpeg fails (it has no backing store to spill to): a
    // guard behind the coefficient cap, which leaves it room for its rows.
    pJob->info.mem->max_memory_to_use = static_cast<long>(KRFxImageJpeg::MAX_DECODER_BYTES);
    pJob->progress.mgr.progress_monitor = KRFxJpegProgressMonitor;
    pJob->info.progress = &pJob->progress.mgr;
    pJob->source.mgr.init_source = KRFxJpegInitSource;
    pJob->source.mgr.fill_input_buffer = KRFxJpegFillInputBuffer;
    pJob->source.mgr.skip_input_data = KRFxJpegSkipInputData;
    pJob->source.mgr.resync_to_restart = jpeg_resync_to_restart;
    pJob->source.mgr.term_source = KRFxJpegTermSource;
    pJob->source.mgr.next_input_byte = nullptr;
    pJob->source.mgr.bytes_in_buffer = 0;
    pJob->source.pIO = pIO;
    pJob->source.pHandle = pHandle;
    pJob->info.src = &pJob->source.mgr;
    jpeg_read_header(&pJob->info, TRUE);
    if (pJob->info.num_components != 3) return false;
    // Checked before libjpeg sizes its own buffers in start_decompress.
    if (static_cast<long long>(pJob->info.image_width) * pJob->info.image_height > llMaxPixels)
    {
        pJob->eRefusal = KRFX_JPEG_TOO_MANY_PIXELS;
        pJob->llPixelCap = llMaxPixels;
        return false;
    }
    if (jpeg_has_multiple_scans(&pJob->info))
    {
        pJob->ullCoefficientBytes = KRFxJpegCoefficientBytes(pJob->info);
        if (pJob->ullCoefficientBytes > KRFxImageJpeg::MAX_COEFFICIENT_BYTES)
        {
            pJob->eRefusal = KRFX_JPEG_COEFFICIENTS_BEYOND_CAP;
            return false;
        }
        if (pJob->ullCoefficientBytes / sizeof(JBLOCK) > 8 * pJob->ullScanBytes)
        {
            pJob->eRefusal = KRFX_JPEG_COEFFICIENTS_BEYOND_DATA;
            return false;
        }
    }
    pJob->info.scale_num = 1;
    pJob->info.scale_denom = 1;
    // Four bytes a pixel come from the same colour conversion, with an
    // opaque alpha byte after each pixel.
    if (bRgba) pJob->info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&pJob->info);
    return pJob->info.output_components == (bRgba ? 4 : 3);
}

// Reads every scanline into the rows of the pixel buffer, last row first.
bool KRFxJpegReadRows(KRFxJpegDecodeJob* pJob, unsigned char* pubPixels)
{
    if (setjmp(pJob->error.jump)) return false;
    const size_t nStride = static_cast<size_t>(pJob->info.output_width) * pJob->info.output_components;
    const JDIMENSION uiHeight = pJob->info.output_height;
    while (pJob->info.output_scanline < uiHeight)
    {
        JSAMPROW pRow = pubPixels + static_cast<size_t>(uiHeight - 1 - pJob->info.output_scanline) * nStride;
        if (jpeg_read_scanlines(&pJob->info, &pRow, 1) != 1) return false;
    }
    jpeg_finish_decompress(&pJob->info);
    return true;
}

// A caller's cap, never above the decoder's own.
long long KRFxJpegCap(long long llMaxPixels)
{
    return llMaxPixels < KRFxImageJpeg::MAX_PIXELS ? llMaxPixels : KRFxImageJpeg::MAX_PIXELS;
}

// A new job for a source of that much scan data: large (the source
// buffer), so on the heap; a plain struct, so the jump in it leaves nothing
// to destroy.
KRFxJpegDecodeJob* KRFxJpegNewJob(unsigned long long ullScanBytes)
{
    KRFxJpegDecodeJob* pJob = static_cast<KRFxJpegDecodeJob*>(calloc(1, sizeof(KRFxJpegDecodeJob)));
    if (pJob) pJob->ullScanBytes = ullScanBytes;
    return pJob;
}

// Why the job's decoding was refused, in plain words; empty when no bound
// refused it.
std::string KRFxJpegRefusalText(const KRFxJpegDecodeJob& job)
{
    const auto number = [](unsigned long long ullValue) { return std::to_string(ullValue); };
    if (job.progress.bTooManyScans) return "it has more than " + number(KRFxImageJpeg::MAX_SCANS) + " scans";
    switch (job.eRefusal)
    {
    case KRFX_JPEG_NOT_REFUSED: break;
    case KRFX_JPEG_TOO_MANY_PIXELS:
        return "its " + number(job.info.image_width) + " x " + number(job.info.image_height) +
               " pixels are more than " + number(static_cast<unsigned long long>(job.llPixelCap));
    case KRFX_JPEG_COEFFICIENTS_BEYOND_CAP:
        return "its scans would keep " + number(job.ullCoefficientBytes) + " bytes of coefficients, more than " +
               number(KRFxImageJpeg::MAX_COEFFICIENT_BYTES);
    case KRFX_JPEG_COEFFICIENTS_BEYOND_DATA:
        return "its " + number(job.ullCoefficientBytes / sizeof(JBLOCK)) + " blocks have fewer bits of scan data (" +
               number(job.ullScanBytes) + " bytes)";
    }
    return std::string();
}

// Releases the job, its refusal text first into *psRefusal when given.
void KRFxJpegEndJob(KRFxJpegDecodeJob* pJob, bool bOk, std::string* psRefusal)
{
    if (psRefusal) *psRefusal = bOk ? std::string() : KRFxJpegRefusalText(*pJob);
    if (pJob->bCreated) jpeg_destroy_decompress(&pJob->info);
    free(pJob);
}

bool FreeImageLoad(const KRFxJpegIO* pIO, void* pHandle, unsigned long long ullScanBytes, KRRGBImage* pImage,
                   long long llMaxPixels, std::string* psRefusal)
{
    if (psRefusal) psRefusal->clear();
    if (!pHandle || !pImage) return false;
    KRFxJpegDecodeJob* pJob = KRFxJpegNewJob(ullScanBytes);
    if (!pJob) return false;
    bool bOk = KRFxJpegReadHeader(pJob, pIO, pHandle, KRFxJpegCap(llMaxPixels), false);
    if (bOk)
    {
        // Not cleared: libjpeg writes every row of a decode that succeeds
        // (a premature end gives grey rows), and a failed one empties the
        // image below, so no unwritten byte is ever seen.
        bOk = pImage->Alloc(static_cast<int>(pJob->info.output_width), static_cast<int>(pJob->info.output_height),
                            false) &&
              pImage->GetImageDataPtr() != nullptr;
        if (bOk) bOk = KRFxJpegReadRows(pJob, pImage->GetImageDataPtr());
        if (!bOk) pImage->Delete();
    }
    KRFxJpegEndJob(pJob, bOk, psRefusal);
    return bOk;
}

// The decoding of FreeImageLoad into the RGBA room the caller's place
// gives once the header is read.
bool KRFxJpegLoadRgba(const KRFxJpegIO* pIO, void* pHandle, unsigned long long ullScanBytes,
                      KRFxImageJpeg::RgbaPlace fnPlace, void* pContext, long long llMaxPixels, std::string* psRefusal)
{
    if (psRefusal) psRefusal->clear();
    if (!pHandle || !fnPlace) return false;
    KRFxJpegDecodeJob* pJob = KRFxJpegNewJob(ullScanBytes);
    if (!pJob) return false;
    bool bOk = KRFxJpegReadHeader(pJob, pIO, pHandle, KRFxJpegCap(llMaxPixels), true);
    if (bOk)
    {
        unsigned char* pubRoom = fnPlace(pContext, static_cast<int>(pJob->info.output_width),
                                         static_cast<int>(pJob->info.output_height));
        bOk = pubRoom && KRFxJpegReadRows(pJob, pubRoom);
    }
    KRFxJpegEndJob(pJob, bOk, psRefusal);
    return bOk;
}

// The scan data of a file, read through from its start, which it is left
// at again.
unsigned long long KRFxJpegFileScanBytes(FILE* pFile)
{
    KRFxImageJpeg::ScanDataCounter counter;
    unsigned char aBuffer[16384];
    size_t n = 0;
    while ((n = fread(aBuffer, 1, sizeof(aBuffer), pFile)) > 0) counter.Add(aBuffer, n);
    rewind(pFile);
    return counter.ScanBytes();
}

// ---- Encoding --------------------------------------------------------------

struct KRFxJpegEncodeJob
{
    struct jpeg_compress_struct info;
    KRFxJpegError error;
    KRFxJpegDestination destination;
    bool bCreated;
};

// The pixels of an encoding: an image's RGB rows as they stand, or RGBA
// rows made RGB one row at a time into a row of the job's own.
struct KRFxJpegRows
{
    const unsigned char* pubPixels;
    int iComponents;
    unsigned char* pubRow;

    // Row iRow of the pixels, as RGB.
    JSAMPROW Get(int iWidth, int iRow) const
    {
        const unsigned char* pubSource = pubPixels + static_cast<size_t>(iRow) * static_cast<size_t>(iWidth) * iComponents;
        // libjpeg reads the row and never writes it.
        if (iComponents == 3) return const_cast<unsigned char*>(pubSource);
        unsigned char* pubOut = pubRow;
        for (int x = 0; x < iWidth; ++x, pubSource += 4, pubOut += 3)
        {
            pubOut[0] = pubSource[0];
            pubOut[1] = pubSource[1];
            pubOut[2] = pubSource[2];
        }
        return pubRow;
    }
};

bool KRFxJpegRunEncode(KRFxJpegEncodeJob* pJob, const KRFxJpegIO* pIO, void* pHandle, const KRFxJpegRows& rows,
                       int iWidth, int iHeight)
{
    pJob->info.err = jpeg_std_error(&pJob->error.mgr);
    pJob->error.mgr.error_exit = KRFxJpegErrorExit;
    pJob->error.mgr.output_message = KRFxJpegOutputMessage;
    pJob->error.mgr.emit_message = KRFxJpegEmitMessage;
    if (setjmp(pJob->error.jump)) return false;
    jpeg_create_compress(&pJob->info);
    pJob->bCreated = true;
    pJob->destination.mgr.init_destination = KRFxJpegInitDestination;
    pJob->destination.mgr.empty_output_buffer = KRFxJpegEmptyOutputBuffer;
    pJob->destination.mgr.term_destination = KRFxJpegTermDestination;
    pJob->destination.pIO = pIO;
    pJob->destination.pHandle = pHandle;
    pJob->info.dest = &pJob->destination.mgr;
    pJob->info.image_width = static_cast<JDIMENSION>(iWidth);
    pJob->info.image_height = static_cast<JDIMENSION>(iHeight);
    pJob->info.input_components = 3;
    pJob->info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&pJob->info);
    jpeg_set_quality(&pJob->info, 100, TRUE);
    jpeg_start_compress(&pJob->info, TRUE);
    while (pJob->info.next_scanline < pJob->info.image_height)
    {
        JSAMPROW pRow = rows.Get(iWidth, iHeight - 1 - static_cast<int>(pJob->info.next_scanline));
        jpeg_write_scanlines(&pJob->info, &pRow, 1);
    }
    jpeg_finish_compress(&pJob->info);
    return true;
}

// The job and the RGB row live in C memory, so that a long jump out of
// libjpeg leaves nothing to destroy.
bool KRFxJpegSave(const KRFxJpegIO* pIO, void* pHandle, const unsigned char* pubPixels, int iComponents, int iWidth,
                  int iHeight)
{
    KRFxJpegEncodeJob* pJob = static_cast<KRFxJpegEncodeJob*>(calloc(1, sizeof(KRFxJpegEncodeJob)));
    if (!pJob) return false;
    KRFxJpegRows rows = {pubPixels, iComponents, nullptr};
    if (iComponents != 3) rows.pubRow = static_cast<unsigned char*>(malloc(static_cast<size_t>(iWidth) * 3));
    const bool bOk = (iComponents == 3 || rows.pubRow) && KRFxJpegRunEncode(pJob, pIO, pHandle, rows, iWidth, iHeight);
    if (pJob->bCreated) jpeg_destroy_compress(&pJob->info);
    free(rows.pubRow);
    free(pJob);
    return bOk;
}

bool FreeImageSave(const KRFxJpegIO* pIO, const KRRGBImage* pImage, void* pHandle)
{
    if (!pImage || !pHandle) return false;
    if (pImage->GetNumComponents() != 3 || !pImage->GetImageDataPtr()) return false;
    return KRFxJpegSave(pIO, pHandle, pImage->GetImageDataPtr(), 3, pImage->GetSize().width, pImage->GetSize().height);
}

} // namespace

bool KRFxImageJpeg::loadImage(KRRGBImage* pImage, const zvl::String& sFileName)
{
    FILE* pFile = zvl::File::openForReading(sFileName);
    if (!pFile) return false;
    const bool bOk =
        FreeImageLoad(&sg_krfxJpegFileIO, pFile, KRFxJpegFileScanBytes(pFile), pImage, MAX_PIXELS, nullptr);
    fclose(pFile);
    return bOk;
}

bool KRFxImageJpeg::saveImage(const KRRGBImage* pImage, const zvl::String& sFileName, std::string* psError)
{
    zvl::FileWriter writer;
    const bool bSaved = writer.open(std::string(sFileName.toUtf8().ptr())) &&
                        FreeImageSave(&sg_krfxJpegFileIO, pImage, writer.stream());
    if (bSaved && writer.commit()) return true;
    writer.discard();
    if (psError) *psError = writer.failed() ? writer.errorText() : std::string("The picture cannot be encoded");
    return false;
}

bool KRFxImageJpeg::loadImageFromMemory(KRRGBImage* pImage, const zvl::Array<unsigned char>& data)
{
    return loadImageFromMemory(pImage, data, MAX_PIXELS, nullptr);
}

bool KRFxImageJpeg::loadImageFromMemory(KRRGBImage* pImage, const zvl::Array<unsigned char>& data,
                                        long long llMaxPixels, std::string* psRefusal)
{
    KRFxJpegMemory mem = {data.ptr(), nullptr, data.size(), 0, 0};
    return FreeImageLoad(&sg_krfxJpegMemIO, &mem, ScanDataBytes(data.ptr(), data.size()), pImage, llMaxPixels,
                         psRefusal);
}

bool KRFxImageJpeg::loadRgbaFromMemory(const zvl::Array<unsigned char>& data, RgbaPlace fnPlace, void* pContext,
                                       long long llMaxPixels, std::string* psRefusal)
{
    KRFxJpegMemory mem = {data.ptr(), nullptr, data.size(), 0, 0};
    return KRFxJpegLoadRgba(&sg_krfxJpegMemIO, &mem, ScanDataBytes(data.ptr(), data.size()), fnPlace, pContext,
                            llMaxPixels, psRefusal);
}

unsigned long long KRFxImageJpeg::MaxEncodedBytes(long long llPixels)
{
    return HEAD_BYTES + 64ull * static_cast<unsigned long long>(llPixels > 0 ? llPixels : 0);
}

KRFxImageJpeg::HeadFinding KRFxImageJpeg::ReadFrameSize(const unsigned char* pubBytes, size_t nBytes, int* piWidth,
                                                         int* piHeight)
{
    *piWidth = 0;
    *piHeight = 0;
    if (nBytes < 2) return nBytes == 1 && pubBytes[0] != 0xFF ? HEAD_NOT_JPEG : HEAD_INCOMPLETE;
    if (pubBytes[0] != 0xFF || pubBytes[1] != 0xD8) return HEAD_NOT_JPEG;
    size_t p = 2;
    for (;;)
    {
        // The next marker: other bytes skipped, then 0xFF and its fill.
        while (p < nBytes && pubBytes[p] != 0xFF) ++p;
        while (p < nBytes && pubBytes[p] == 0xFF) ++p;
        if (p >= nBytes) return HEAD_INCOMPLETE;
        const unsigned char ubMarker = pubBytes[p++];
        // A stuffed zero or a marker without a segment.
        if (ubMarker == 0x00 || ubMarker == 0x01 || (ubMarker >= 0xD0 && ubMarker <= 0xD7)) continue;
        // Another image start, the end or the scan before any frame.
        if (ubMarker == 0xD8 || ubMarker == 0xD9 || ubMarker == 0xDA) return HEAD_NOT_JPEG;
        if (nBytes - p < 2) return HEAD_INCOMPLETE;
        const size_t nLength = (static_cast<size_t>(pubBytes[p]) << 8) | pubBytes[p + 1];
        if (nLength < 2) return HEAD_NOT_JPEG;
        const bool bFrame = ubMarker >= 0xC0 && ubMarker <= 0xCF && ubMarker != 0xC4 && ubMarker != 0xC8 &&
                            ubMarker != 0xCC;
        if (bFrame)
        {
            // Length, precision, height, width.
            if (nLength < 8) return HEAD_NOT_JPEG;
            if (nBytes - p < 7) return HEAD_INCOMPLETE;
            const int iHeight = (pubBytes[p + 3] << 8) | pubBytes[p + 4];
            const int iWidth = (pubBytes[p + 5] << 8) | pubBytes[p + 6];
            if (iWidth == 0 || iHeight == 0) return HEAD_NOT_JPEG;
            *piWidth = iWidth;
            *piHeight = iHeight;
            return HEAD_SIZE;
        }
        if (nBytes - p < nLength) return HEAD_INCOMPLETE;
        p += nLength;
    }
}

bool KRFxImageJpeg::ScanDataCounter::CountToMarker(const unsigned char** pp, const unsigned char* pEnd,
                                                   unsigned long long* pullCount)
{
    const unsigned char* p = *pp;
    const unsigned char* pFF = static_cast<const unsigned char*>(memchr(p, 0xFF, static_cast<size_t>(pEnd - p)));
    const unsigned char* pStop = pFF ? pFF : pEnd;
    *pullCount += static_cast<unsigned long long>(pStop - p);
    *pp = pFF ? pFF + 1 : pEnd;
    return pFF != nullptr;
}

void KRFxImageJpeg::ScanDataCounter::StartMarker(unsigned char ubMarker)
{
    // The marker's 0xFF and its code are the rest's.
    m_ullOther += 2;
    // A stuffed zero outside scan data, a marker without a segment, or the
    // start or end of an image: no length follows.
    if (ubMarker == 0x00 || ubMarker == 0x01 || (ubMarker >= 0xD0 && ubMarker <= 0xD9))
    {
        m_eState = BETWEEN;
        return;
    }
    m_bScanHeader = ubMarker == 0xDA;
    m_eState = LENGTH_HIGH;
}

void KRFxImageJpeg::ScanDataCounter::Add(const unsigned char* pubBytes, size_t nBytes)
{
    const unsigned char* p = pubBytes;
    const unsigned char* const pEnd = pubBytes + nBytes;
    while (p < pEnd)
    {
        switch (m_eState)
        {
        case BETWEEN:
            if (CountToMarker(&p, pEnd, &m_ullOther)) m_eState = MARKER;
            break;
        case MARKER:
        {
            const unsigned char ubByte = *p++;
            // A fill byte before the marker (the 0xFF before it); the last
            // 0xFF is counted with the marker's code.
            if (ubByte == 0xFF) ++m_ullOther;
            else StartMarker(ubByte);
            break;
        }
        case LENGTH_HIGH:
            m_nSegmentLeft = static_cast<size_t>(*p++) << 8;
            ++m_ullOther;
            m_eState = LENGTH_LOW;
            break;
        case LENGTH_LOW:
        {
            const size_t nLength = m_nSegmentLeft | *p++;
            ++m_ullOther;
            m_nSegmentLeft = nLength >= 2 ? nLength - 2 : 0;
            m_eState = m_nSegmentLeft > 0 ? SEGMENT : (m_bScanHeader ? SCAN : BETWEEN);
            break;
        }
        case SEGMENT:
        {
            const size_t nTake = std::min(m_nSegmentLeft, static_cast<size_t>(pEnd - p));
            m_ullOther += nTake;
            m_nSegmentLeft -= nTake;
            p += nTake;
            if (m_nSegmentLeft == 0) m_eState = m_bScanHeader ? SCAN : BETWEEN;
            break;
        }
        case SCAN:
            if (CountToMarker(&p, pEnd, &m_ullScan)) m_eState = SCAN_MARKER;
            break;
        case SCAN_MARKER:
        {
            const unsigned char ubByte = *p++;
            if (ubByte == 0x00 || (ubByte >= 0xD0 && ubByte <= 0xD7))
            {
                // A stuffed zero or a restart marker: scan data.
                m_ullScan += 2;
                m_eState = SCAN;
            }
            else if (ubByte == 0xFF)
            {
                // A fill byte; the marker comes after the last one.
                ++m_ullOther;
            }
            else
            {
                StartMarker(ubByte);
            }
            break;
        }
        }
    }
}

unsigned long long KRFxImageJpeg::ScanDataBytes(const unsigned char* pubBytes, size_t nBytes)
{
    ScanDataCounter counter;
    if (pubBytes && nBytes > 0) counter.Add(pubBytes, nBytes);
    return counter.ScanBytes();
}

bool KRFxImageJpeg::saveImageToMemory(const KRRGBImage* pImage, zvl::Array<unsigned char>* pData)
{
    ZVL_ASSERT_RETURN(pData, false);
    KRFxJpegMemory mem = {nullptr, nullptr, 0, 0, 0};
    const bool bOk = FreeImageSave(&sg_krfxJpegMemIO, pImage, &mem);
    if (bOk)
    {
        pData->resize(mem.nSize);
        if (mem.nSize > 0) memcpy(pData->ptr(), mem.pubWrite, mem.nSize);
    }
    free(mem.pubWrite);
    return bOk;
}

bool KRFxImageJpeg::saveRgbaToMemory(const unsigned char* pubRgba, int iWidth, int iHeight,
                                     zvl::Array<unsigned char>* pData)
{
    ZVL_ASSERT_RETURN(pData, false);
    if (!pubRgba || iWidth <= 0 || iHeight <= 0) return false;
    KRFxJpegMemory mem = {nullptr, nullptr, 0, 0, 0};
    const bool bOk = KRFxJpegSave(&sg_krfxJpegMemIO, &mem, pubRgba, 4, iWidth, iHeight);
    if (bOk)
    {
        pData->resize(mem.nSize);
        if (mem.nSize > 0) memcpy(pData->ptr(), mem.pubWrite, mem.nSize);
    }
    free(mem.pubWrite);
    return bOk;
}
