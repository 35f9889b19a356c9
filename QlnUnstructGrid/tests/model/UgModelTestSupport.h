#pragma once

// Support for the model tests: the grid component is initialized once for
// the whole executable (the model refuses to update without it), sources of
// the three kinds the model is driven with (a host reader, a native-format
// file, a memory source) and a host progress object that records what it is
// told.

#include "../UgKRFTestSource.h"
#include "../UgTestReaders.h"
#include "../UgTestSupport.h"

#include "../../../LibUnstructGrid/tests/KRF/KRFBlockTestSupport.h"
#include "../../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../../LibUnstructGrid/tests/KRFInterface/KRFStatesModelSupport.h"

#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgError.h"
#include "qlnUgProgress.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPtrRef.h"

#include "KROColorLegend.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"

#include <set>
#include <string>
#include <vector>

namespace ugtest {

// The host's progress: every percentage it is given, and an abort answer
// that turns true after a number of questions (never by default).
class UgRecordingProgress : public qln::ug::Progress
{
public:
    void setProgress(int percentage) override { reported.push_back(percentage); }
    bool isAbortRequested() override { return ++questions > abortAfterQuestions; }

    std::vector<int> reported;
    int questions = 0;
    int abortAfterQuestions = 1 << 30;
};

// The level colours (0xRRGGBB) of the legend of the model's fringes result;
// none without one.
inline std::set<unsigned int> ugFringeLegendLevelColours(qln::ug::UnstructGridModel* model)
{
    std::set<unsigned int> levels;
    KRFrameSet* fs = model->internal_krFrameSet();
    const KRColorLegend* legend = fs->GetColorLegend(KRLegendType(0), fs->GetGenerator()->GetFringeResultID());
    for (int i = 0; legend && i < legend->GetNumLevels(); ++i)
    {
        const KRByteColor& c = legend->GetLevel(i).GetColor();
        levels.insert((unsigned(c.r) << 16) | (unsigned(c.g) << 8) | c.b);
    }
    return levels;
}

// A model over a host-reader source of the counting reader (states 1, 2, 3
// of two parts of two hexahedra unless told otherwise).
struct UgReaderModel
{
    explicit UgReaderModel(std::vector<int> stateIds = {1, 2, 3}, size_t partCount = 2, size_t hexasPerPart = 2)
        : reader(new UgCountingReader), source(new qln::ug::DataSourceReader(7, reader.p())),
          model(new qln::ug::UnstructGridModel)
    {
        reader->stateIds = stateIds;
        reader->partCount = partCount;
        reader->hexasPerPart = hexasPerPart;
        EXPECT_TRUE(source->open("model.dat", nullptr));
        model->setDataSource(source.p());
    }
    bool update(qln::ug::UnstructGridModel::UpdateAction action = qln::ug::UnstructGridModel::FULL_UPDATE,
                qln::ug::Progress* progress = nullptr, qln::ug::Error* error = nullptr)
    {
        return model->updateVisualization(action, progress, error);
    }
    qln::PtrRef<UgCountingReader> reader;
    qln::PtrRef<qln::ug::DataSourceReader> source;
    qln::PtrRef<qln::ug::UnstructGridModel> model;
};

// A native-format file of the states model (6 nodes, 2 quads; scalars 1 per
// node and 2 per element, vector 3, displacement 4; states 1..n), written
// once per name.
inline std::string ugModelKrfFile(const std::string& name, int stateCount)
{
    const std::string path = krftest::TempPath(name + ".krfb");
    krftest::WriteFile(path, krftest::WrittenFile(name + "-written", true, false, [&](KRFParser& writer) {
                           krftest::WriteModel(writer, krfres::StatesResultModel(stateCount));
                       }));
    return path;
}

// The native-format interface counting the reads a load makes of it.
class UgCountingKRFInterface : public KRDataKRFInterface
{
public:
    bool GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry, KRProgress* pProgress,
                     KRError* pError) override
    {
        ++reads;
        return KRDataKRFInterface::GetGeometry(spec, pGeometry, pProgress, pError);
    }
    bool GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult, KRProgress* pProgress,
                   KRError* pError) override
    {
        ++reads;
        return KRDataKRFInterface::GetScalar(spec, pResult, pProgress, pError);
    }
    bool GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress* pProgress,
                   KRError* pError) override
    {
        ++reads;
        return KRDataKRFInterface::GetVector(spec, pResult, pProgress, pError);
    }
    bool GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult, KRProgress* pProgress,
                         KRError* pError) override
    {
        ++reads;
        return KRDataKRFInterface::GetDisplacement(spec, pResult, pProgress, pError);
    }
    int reads = 0;
};

// A database-backed source over the counting interface.
class UgCountingKRFSource : public qln::ug::DataSourceInterface
{
public:
    explicit UgCountingKRFSource(int id) : qln::ug::DataSourceInterface(id) {}
    bool open(const qln::Str& filename, qln::ug::Error*) override
    {
        counting = new UgCountingKRFInterface;
        zvl::ref<KRDatabase> database(new KRDatabase(counting));
        database->SetID(id());
        database->SetFilename(qln::ug::Convert::toKRString(filename));
        if (!database->Open(nullptr, nullptr)) return false;
        internal_setDatabase(database.p());
        updateDirectoryFromDatabase();
        return true;
    }
    void close() override {}
    UgCountingKRFInterface* counting = nullptr;
};

} // namespace ugtest
