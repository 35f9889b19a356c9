#pragma once

// A whole KRFx archive held in memory, shared through counted references, so
// archives are created, read and handed between components without a disk
// file. The bytes live in the zip kit's memory file.

#include "Foundation/KROBaseAPI.h"

#include <string>

class CZipMemFile;
class KRString;
class KRUbyteArray;

class KRFxZipMemFile : public KRRefCountClass
{
public:
    KRFxZipMemFile();
    ~KRFxZipMemFile() override;
    KRFxZipMemFile(const KRFxZipMemFile&) = delete;
    KRFxZipMemFile& operator=(const KRFxZipMemFile&) = delete;

    // Writes the bytes from the start (a longer content is not shortened).
    [[nodiscard]] bool CopyData(const KRUbyteArray& aubData);
    // Uses the caller's buffer as the archive bytes: not copied, not freed,
    // never grown; it must outlive its use.
    void SetData(unsigned char* pubBuffer, int iSize);
    [[nodiscard]] bool GetData(KRUbyteArray* paubData) const;
    // Written beside the file and renamed over it when complete (the kit's
    // write rule); false with the reason in *psError when given.
    [[nodiscard]] bool Save(const KRString& sFileName, std::string* psError = nullptr) const;
    [[nodiscard]] bool Load(const KRString& sFileName);

    // The kit's memory file; archives opened on this object write into it.
    CZipMemFile* GetMemFile() const { return m_pMemFile; }

private:
    CZipMemFile* m_pMemFile;
};
