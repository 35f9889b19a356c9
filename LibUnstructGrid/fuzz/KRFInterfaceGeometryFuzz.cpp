// Fuzz harness of the native interface's geometry: the input goes to a
// temporary file, which the interface opens; then the geometry of every state
// of its step table (the first 64) is read through the request the database
// makes, and every element and face-set block (the first 64 of each) is made
// into a part on its own, with its beam expansions and element properties.
// A failed read must leave the geometry without parts.
//
// Built twice, as the parse-file harnesses: KRFInterfaceGeometryTextFuzz
// keeps the input a text file, KRFInterfaceGeometryBinaryFuzz takes it as it
// is; both start from the parse-file harnesses' seeds.
//
// Assertions continue, as in a host that does not stop on them: the code
// after every assertion that file data can reach must stay memory-safe, which
// the sanitizers check. With KRF_FUZZ_THROW_ON_ASSERT set in the environment
// they throw instead.

#include "KRFFuzzFiles.h"

#include "KRODataFEMGeometry.h"
#include "KRODataFEMPart.h"
#include "KRODataKRFInterface.h"
#include "KROError.h"
#include "KROFEMGeometrySpec.h"
#include "KROKRFElementBlock.h"
#include "KROKRFIndexedFaceSetBlock.h"
#include "KROKRFParser.h"
#include "KROStringArray.h"

#include "zvlRef.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const int MAX_ITEMS = 64;

// The interface with its parser in reach, to make parts of single blocks.
class ExposedInterface : public KRDataKRFInterface
{
public:
    KRFParser& Parser() { return *m_pParser; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    static const bool s_bSetup = krffuzz::Setup();
    static const std::string s_inputPath = krffuzz::TempPath("krf-geometry-fuzz") + ".krf";
    (void)s_bSetup;

    std::vector<uint8_t> bytes(pData, pData + uiSize);
#ifdef KRF_FUZZ_TEXT
    krffuzz::MakeText(bytes);
#endif
    if (!krffuzz::WriteFile(s_inputPath, bytes))
        return 0;

    ExposedInterface interface;
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(s_inputPath.c_str()));
    KRError error;
    if (!interface.Open(asFiles, nullptr, &error))
        return 0;
    const int iNumStates = static_cast<int>(interface.GetStateInfos().size());
    for (int i = 0; i < iNumStates && i < MAX_ITEMS; ++i)
    {
        const int iStateID = interface.GetStateInfos()[static_cast<size_t>(i)].m_iStateID;
        KRFEMGeometrySpec spec;
        spec.SetStateID(iStateID);
        spec.SetModelID(0);
        spec.SetGeometryID(interface.GetGeometryID(interface.GetStepIndex(iStateID)));
        zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
        if (!interface.GetGeometry(spec, geometry.p(), nullptr, &error) && geometry->GetNumParts() != 0)
            std::abort();
    }
    KRFParser& parser = interface.Parser();
    for (int i = 0; i < parser.GetNumBlocks(KRF_ELEMENTS) && i < MAX_ITEMS; ++i)
    {
        if (auto* pBlock = dynamic_cast<KRFElementBlock*>(parser.GetBlockByIndex(KRF_ELEMENTS, i)))
            std::unique_ptr<KRDataFEMPart>(interface.CreateFEMPart(pBlock, 1, &error));
    }
    for (int i = 0; i < parser.GetNumBlocks(KRF_INDEXEDFACESET) && i < MAX_ITEMS; ++i)
    {
        if (auto* pBlock = dynamic_cast<KRFIndexedFaceSetBlock*>(parser.GetBlockByIndex(KRF_INDEXEDFACESET, i)))
            std::unique_ptr<KRDataFEMPart>(interface.CreateFEMPart(pBlock, 1, &error));
    }
    return 0;
}
