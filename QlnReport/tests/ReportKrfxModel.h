#pragma once

// A small KRFx model for the report tests and the office template harness:
// a main document with one case whose case document names a stored
// snapshot picture, as a KRFx snapshot's model holds one. Without the test
// framework, so that the harness can use it.

#include "qlnUgKRFxMemoryFile.h"

#include "DataModel/KROImage.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "qlnPtrRef.h"

#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <vector>

namespace reptestmodel {

// The model with a picture of width x height whose pixels come from the
// seed; null when it cannot be written.
inline qln::PtrRef<qln::ug::KRFxMemoryFile> krfxModel(unsigned int width, unsigned int height, int seed)
{
    qln::PtrRef<qln::ug::KRFxMemoryFile> model(new qln::ug::KRFxMemoryFile());
    KRFxAccess access;
    if (!access.Open(model->internal_krfxZipMemFile(), KR_ZIP_CREATE)) return qln::PtrRef<qln::ug::KRFxMemoryFile>();
    zvl::ref<zvl::XmlDocument> main = KRFxAccess::CreateMainDocument(KRString(L"tests"), nullptr);
    zvl::XmlElement* entry = KRFxAccess::GetCaseRoot(main.p())->addChildElement(zvl::String("Case"), zvl::String());
    entry->setAttributeInt(zvl::String("ID"), 1);
    entry->setAttributeString(zvl::String("Name"), zvl::String("Case"));
    entry->setAttributeString(zvl::String("Folder"), zvl::String("Case1"));
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String())
        ->addChildElement(zvl::String("Snapshot"), zvl::String("Snapshot.jpg"));
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(seed * 40 + (i * 7) % 200);
    KRRGBImage image;
    const bool bWritten = image.SetRGBData(rgb.data(), static_cast<int>(width), static_cast<int>(height)) &&
                          access.WriteImage(KRString(L"Case1\\Snapshot.jpg"), image) &&
                          access.WriteXmlFile(KRString(L"Case1\\Case.xml"), *caseDoc, true) &&
                          access.WriteMainDocumentFile(*main);
    if (!access.Close() || !bWritten) return qln::PtrRef<qln::ug::KRFxMemoryFile>();
    return model;
}

} // namespace reptestmodel
