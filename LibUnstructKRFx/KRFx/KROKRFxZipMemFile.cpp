/*
 * Moves a whole archive between byte arrays, disk files and the zip kit's memory file, which this
 * object creates once and deletes with itself. A file is read in full before its buffer replaces
 * the earlier bytes, so a failed load leaves them in place. Reads and writes of byte arrays start
 * by moving the memory file's position to 0, a position shared with whoever uses GetMemFile.
 */
#include "KRFx/KROKRFxZipMemFile.h"

#include "Foundation/KROString.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "ZipException.h"
#include "ZipFile.h"
#include "ZipMemFile.h"

#include "zvlString.h"

#include <cstdlib>
#include <string>

KRFxZipMemFile::KRFxZipMemFile() : m_pMemFile(new CZipMemFile(1024)) {}

KRFxZipMemFile::~KRFxZipMemFile()
{
    delete m_pMemFile;
}

bool KRFxZipMemFile::CopyData(const KRUbyteArray& aubData)
{
    try
    {
        m_pMemFile->Seek(0);
        const int iNumItems = aubData.GetNumItems();
        if (iNumItems > 0) m_pMemFile->Write(aubData.GetDataPtr(), static_cast<size_t>(iNumItems));
        return true;
    }
    catch (const CZipException&)
    {
        return false;
    }
}

void KRFxZipMemFile::SetData(unsigned char* pubBuffer, int iSize)
{
    m_pMemFile->Attach(pubBuffer, iSize > 0 ? static_cast<size_t>(iSize) : 0, 0);
}

bool KRFxZipMemFile::GetData(KRUbyteArray* paubData) const
{
    if (!paubData) return false;
    const size_t uLength = m_pMemFile->GetLength();
    // The array takes its size as an int, so a longer archive is refused before the array is
    // touched.
    if (uLength > 2147483647u) return false;
    if (uLength == 0)
    {
        paubData->Free();
        return true;
    }
    paubData->Alloc(static_cast<int>(uLength), -1, true);
    m_pMemFile->Seek(0);
    m_pMemFile->Read(paubData->GetDataPtr(), uLength);
    return true;
}

bool KRFxZipMemFile::Save(const KRString& sFileName, std::string* psError) const
{
    return CZipFile::WriteWhole(KRZvlConvertApi::toUtf8StdString(sFileName), m_pMemFile->GetData(),
                                m_pMemFile->GetLength(), psError);
}

bool KRFxZipMemFile::Load(const KRString& sFileName)
{
    CZipFile file;
    if (!file.Open(KRZvlConvertApi::toUtf8StdString(sFileName), CZipFile::modeRead)) return false;
    const long long iLength = file.GetLength();
    if (iLength < 0) return false;
    // malloc(0) may answer null, which would pass for a failure, so an empty file asks for one
    // byte.
    unsigned char* pBuffer = static_cast<unsigned char*>(std::malloc(iLength > 0 ? static_cast<size_t>(iLength) : 1));
    if (!pBuffer) return false;
    const size_t uRead = file.Read(pBuffer, static_cast<size_t>(iLength));
    if (uRead != static_cast<size_t>(iLength) || file.HasError())
    {
        std::free(pBuffer);
        return false;
    }
    // The memory file owns the buffer from here on, so it is not freed in this method.
    m_pMemFile->AttachOwned(pBuffer, uRead);
    return true;
}
