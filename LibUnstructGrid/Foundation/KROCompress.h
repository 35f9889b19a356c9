#pragma once

// Block compression with bzip2. The compressed form is the bare bzip2 stream
// (block size 9); the caller keeps the uncompressed size and passes it back
// for decompression.

class KRUbyteArray;

// Compresses uiSourceLen bytes into pDest; *puiDestLen is the capacity on
// entry and the bytes written on success. pbBufferFull, when given, becomes
// true exactly when the output did not fit (a larger destination would help).
[[nodiscard]] bool KRCompress(char* pDest, unsigned int* puiDestLen, char* pSource, unsigned int uiSourceLen,
                              bool* pbBufferFull = nullptr);
// Decompresses into pDest; *puiDestLen is the capacity on entry and the bytes
// written on success. Fails when the output does not fit or the data is bad.
[[nodiscard]] bool KRDecompress(char* pDest, unsigned int* puiDestLen, char* pSource, unsigned int uiSourceLen);

// Compresses the source's items into *paubDest (capacity four times the
// source, at least 64 bytes; no retry). On success the destination's items
// are the compressed bytes; on failure it keeps the capacity as items.
// Sources of 2^29 bytes or more are refused.
[[nodiscard]] bool KRCompress(const KRUbyteArray& aubSource, KRUbyteArray* paubDest);
// Decompresses the source into *paubDest, which ends up holding exactly
// iOriginalSize bytes. False (and an empty destination) when the data is bad
// or truncated, or decodes to a size other than iOriginalSize, or the size is
// negative. Size 0 with an empty source gives an empty destination and true.
[[nodiscard]] bool KRDecompress(const KRUbyteArray& aubSource, KRUbyteArray* paubDest, int iOriginalSize);
// The same in place.
[[nodiscard]] bool KRDecompress(KRUbyteArray* pubData, int iOriginalSize);

// The most bytes that any bzip2 stream of iCompressedSize bytes can decode
// to. A size declared beside a stream beyond it is forged.
long long KRMaxDecompressedSize(long long iCompressedSize);
