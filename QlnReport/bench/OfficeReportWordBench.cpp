// Speed of word-processor reports and of the field values generator, each
// figure with its anchor in the same run:
// - a report of N (100, 400) picture snapshots of 1280 x 720 through one
//   group (title, text, picture), against its floor: JPEG-encoding the N
//   pictures as the report encodes them and writing the finished report's
//   parts once as a new package (the same entries, the zip layer's
//   compression);
// - getFieldValuesFromModel on a model of 1,000 parts, 100 results (60
//   scalars, 30 vectors, 10 displacements; the model spec shows the
//   fringes, 10 vectors and a displacement) and 10 features: the time of
//   one call, and the keys it makes.

#include "qlnRepFieldValuesGenerator.h"
#include "qlnRepReportComponent.h"
#include "qlnRepReportCreatorWord.h"
#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"

#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "qlnUgConvert_p.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsovolume.h"
#include "qlnUgModelSpec.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnImage.h"
#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROUbyteArray.h"
#include "KRFx/KROKRFxImageJpeg.h"

#include "OfficeFolderZip.h"
#include "QlnBenchTempFiles.h"

#include "zvlArray.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string WordReportBenchTemp(const std::string& name)
{
    const std::filesystem::path dir = krbench::ProcessTempFolder("office-report-bench-word");
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The instance is a static, so one serves the whole process and outlives the benchmarks; it is
// made on the first call. Repeated calls hand the same instance to both components again. This
// must run before a report creator is used.
void WordReportBenchInitialize()
{
    static qln::Instance instance{qln::InitializationOptions(), qln::Instance::CURRENT_VERSION};
    if (!qln::rep::ReportComponent::initialize(&instance) || !qln::ug::UnstructGridComponent::initialize(&instance))
        std::abort();
}

std::string WordReportBenchSdt(const std::string& tag, const std::string& content)
{
    return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag + "\"/><w:id w:val=\"1\"/></w:sdtPr><w:sdtContent>" + content +
           "</w:sdtContent></w:sdt>";
}

// The report document whose body is one group of a title, a text and a
// picture.
const std::string& WordReportBenchTemplate()
{
    // Built on the first use and then shared: the report creators take it as their template and
    // write to other paths. Just word/document.xml is replaced in the zipped folder, so rId2 in
    // the picture control is looked up among the relationships the folder brings.
    static const std::string path = [] {
        const std::string out = WordReportBenchTemp("group.docx");
        if (!officezip::zipFolder(std::filesystem::path(QLN_OFFICE_PACKAGES) / "report-document", out)) std::abort();
        // The extent is in English Metric Units, 914,400 to the inch, so 1828800 x 1371600 is 2 x
        // 1.5 inches: a 4:3 frame for pictures of 16:9. The same extent stands twice, in the
        // inline and in the shape properties.
        const std::string picture =
            "<w:sdt><w:sdtPr><w:tag w:val=\"SIT_PICTURE\"/><w:picture/></w:sdtPr><w:sdtContent><w:p><w:r><w:drawing>"
            "<wp:inline><wp:extent cx=\"1828800\" cy=\"1371600\"/><wp:docPr id=\"1\" name=\"Picture 1\"/><a:graphic>"
            "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
            "<pic:cNvPr id=\"0\" name=\"p\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId2\"/>"
            "</pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"1371600\"/></a:xfrm>"
            "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p></w:sdtContent></w:sdt>";
        const std::string xml =
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
            "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>"
            "<w:sdt><w:sdtPr><w:tag w:val=\"G\"/><w:group/></w:sdtPr><w:sdtContent>" +
            WordReportBenchSdt("SIT_TITLE", "<w:p><w:r><w:t>Title</w:t></w:r></w:p>") +
            WordReportBenchSdt("SIT_TEXT", "<w:p><w:r><w:t>Text</w:t></w:r></w:p>") + picture +
            "</w:sdtContent></w:sdt><w:sectPr/></w:body></w:document>";
        XBZipArchive archive;
        if (!archive.Open(KRString(out.c_str()), XB_ZIP_OPEN) ||
            !archive.WriteDataRaw(KRString(L"word/document.xml"), xml.data(), static_cast<unsigned int>(xml.size()),
                                  true) ||
            !archive.Close())
            std::abort();
        return out;
    }();
    return path;
}

// N snapshots of 1280 x 720 pictures, no two alike.
qln::PtrRef<qln::rep::Repository> WordReportBenchRepository(int iCount)
{
    qln::PtrRef<qln::rep::Repository> repository(new qln::rep::Repository());
    const unsigned int uWidth = 1280, uHeight = 720;
    std::vector<uint8_t> rgb(static_cast<size_t>(uWidth) * uHeight * 3);
    for (int s = 0; s < iCount; ++s)
    {
        for (unsigned int y = 0; y < uHeight; ++y)
            for (unsigned int x = 0; x < uWidth; ++x)
            {
                uint8_t* p = &rgb[(static_cast<size_t>(y) * uWidth + x) * 3];
                // The mask keeps the low eight bits. For x = 300, y = 10 and s = 2 the bytes are
                // 314 & 255 = 58, 20 + 2 = 22 and (294 + 26) & 255 = 64. The ramps and the x ^ y
                // pattern give the encoder more to do than a flat colour.
                p[0] = static_cast<uint8_t>((x + static_cast<unsigned int>(s) * 7) & 255);
                p[1] = static_cast<uint8_t>((y * 2 + static_cast<unsigned int>(s)) & 255);
                p[2] = static_cast<uint8_t>(((x ^ y) + static_cast<unsigned int>(s) * 13) & 255);
            }
        qln::PtrRef<qln::Image> image(new qln::Image());
        image->setFromRgb(rgb.data(), uWidth, uHeight);
        qln::PtrRef<qln::rep::Snapshot> snapshot(new qln::rep::Snapshot(qln::rep::Snapshot::IMAGE));
        // The title counts from 1 and TIME from 0: the third snapshot is Snapshot 3 with TIME set
        // to 2 s. Title and description both carry the placeholder, so the field values take part
        // in the report.
        snapshot->setTitle(qln::Str("Snapshot " + std::to_string(s + 1) + " at $(TIME)"));
        snapshot->setDescription(qln::Str("The <b>stress</b> at $(TIME)"));
        snapshot->setFieldValues({{qln::Str("TIME"), qln::Str(std::to_string(s) + " s")}});
        snapshot->setImage(image.p());
        repository->addSnapshot(snapshot.p());
    }
    return repository;
}

void BM_WordReport(benchmark::State& state)
{
    WordReportBenchInitialize();
    const qln::PtrRef<qln::rep::Repository> repository = WordReportBenchRepository(static_cast<int>(state.range(0)));
    const std::string output = WordReportBenchTemp("report.docx");
    qln::rep::ReportCreatorWord creator(repository.p(), qln::Str(WordReportBenchTemplate()));
    for (auto _ : state)
        if (!creator.generate(qln::Str(output))) state.SkipWithError("generate failed");
    state.counters["snapshots"] = static_cast<double>(state.range(0));
}

// The entries of a finished report, read once.
std::vector<std::pair<std::string, std::string>> WordReportBenchEntries(const std::string& package)
{
    std::vector<std::pair<std::string, std::string>> entries;
    XBZipArchive archive;
    KRStringArray names;
    if (!archive.Open(KRString(package.c_str()), XB_ZIP_OPEN_READ_ONLY) ||
        !archive.FindFiles(KRString(L""), true, &names))
        std::abort();
    for (int i = 0; i < names.GetNumItems(); ++i)
    {
        XBZipMemFile mem;
        const int iIndex = archive.FindFile(names.Get(i));
        KRUbyteArray bytes;
        if (iIndex < 0 || !archive.ExtractFile(iIndex, &mem) || !mem.GetData(&bytes)) std::abort();
        const char* psz = names.Get(i).ShortChar();
        // The length is given explicitly, because binary entries such as the pictures can contain
        // zero bytes.
        entries.emplace_back(psz ? psz : "",
                             std::string(reinterpret_cast<const char*>(bytes.GetDataPtr()),
                                         static_cast<size_t>(bytes.GetNumItems())));
    }
    return entries;
}

// A complete report is generated first, untimed, and taken apart; each pass then encodes all the
// pictures and writes the entries back as a new package. The fresh JPEG data is dropped: the
// pictures written are those already in the report, so the package has the report's own bytes.
void BM_WordReportFloor(benchmark::State& state)
{
    WordReportBenchInitialize();
    const int iCount = static_cast<int>(state.range(0));
    const qln::PtrRef<qln::rep::Repository> repository = WordReportBenchRepository(iCount);
    const std::string report = WordReportBenchTemp("floor-report.docx");
    qln::rep::ReportCreatorWord creator(repository.p(), qln::Str(WordReportBenchTemplate()));
    if (!creator.generate(qln::Str(report))) std::abort();
    const std::vector<std::pair<std::string, std::string>> entries = WordReportBenchEntries(report);
    // Converted ahead of the loop into the form the encoder takes, so the conversion does not
    // count towards the floor.
    std::vector<KRRGBImage> pictures(static_cast<size_t>(iCount));
    for (int s = 0; s < iCount; ++s)
        qln::ug::Convert::toKRRGBImage(*repository->snapshot(static_cast<size_t>(s))->image(), &pictures[static_cast<size_t>(s)]);
    const std::string output = WordReportBenchTemp("floor.docx");
    for (auto _ : state)
    {
        for (const KRRGBImage& picture : pictures)
        {
            zvl::Array<unsigned char> jpeg;
            if (!KRFxImageJpeg::saveImageToMemory(&picture, &jpeg)) std::abort();
            benchmark::DoNotOptimize(jpeg.ptr());
        }
        // Removing a file that does not exist is no error, so the first pass is covered too; later
        // passes start without the old package.
        std::filesystem::remove(output);
        XBZipArchive archive;
        if (!archive.Open(KRString(output.c_str()), XB_ZIP_CREATE)) std::abort();
        for (const auto& entry : entries)
            if (!officezip::addBytes(archive, entry.first, entry.second)) std::abort();
        if (!archive.Close()) std::abort();
    }
    state.counters["snapshots"] = static_cast<double>(iCount);
}

// One report per repetition, each reported: the first repetition of a fresh
// process is the cold figure, the others warm.
BENCHMARK(BM_WordReport)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
// Repetitions call the whole function again, so the preparatory report is generated each time,
// outside the measured loop. Real time is reported, as for the report itself.
BENCHMARK(BM_WordReportFloor)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// One state of 1,000 parts of one hexahedron each, with the results.
struct WordFieldBenchModel
{
    // The steps build on each other: the state gets its geometry, then the results for it, then
    // joins the source; the directory is made from the states before the model takes the source,
    // and the result ids and features are set before the visualization is updated.
    WordFieldBenchModel() : source(new qln::ug::DataSourceMemory(31, 1)), model(new qln::ug::UnstructGridModel)
    {
        using namespace qln::ug;
        WordReportBenchInitialize();
        qln::PtrRef<DataState> state = new DataState(1, 1);
        qln::PtrRef<DataGeometry> geometry = new DataGeometry;
        std::vector<qln::PtrRef<DataPart>> parts;
        // Part ids are 1 to 1000. The part at p is a unit cube from x = p to p + 1, so the parts
        // form a row along x.
        for (int p = 0; p < 1000; ++p)
        {
            qln::PtrRef<DataPart> part = new DataPart(p + 1);
            qln::PtrRef<DataNodes> nodes = new DataNodes(false);
            std::vector<qln::Vec3d> positions;
            // The bits of n select the corner: for p = 3 and n = 5 the node is (3 + 1, 0, 1) = (4,
            // 0, 1).
            for (unsigned int n = 0; n < 8; ++n) positions.push_back(qln::Vec3d(p + n % 2, (n / 2) % 2, n / 4));
            nodes->setNodes(positions);
            qln::PtrRef<DataElements> elements = new DataElements(false, 0);
            // Nodes 2 and 3 change places, as do 6 and 7, so that the corners go round each face:
            // (0,0), (1,0), (1,1), (0,1) at z = 0 and then the same at z = 1.
            elements->addElement(Element::HEXAHEDRONS, {0, 1, 3, 2, 4, 5, 7, 6});
            part->setNodes(nodes.p());
            part->setElements(elements.p());
            geometry->addPart(part.p());
        }
        state->setGeometry(0, geometry.p());
        DataResultGroup* results = state->results(geometry.p());
        // Eight values, one for each node of a part, as PER_NODE results need. All are equal, so
        // the load comes from the number of parts and results and not from the data.
        const std::vector<double> scalars(8, 1.5);
        const std::vector<qln::Vec3d> vectors(8, qln::Vec3d(1, 2, 3));
        for (int r = 0; r < 60; ++r)
        {
            // Result ids go by kind: scalars 1 to 60, vectors 101 to 130, displacements 201 to
            // 210. The model spec and the features below pick results by these numbers, so they
            // must change together.
            qln::PtrRef<DataResultScalar> scalar = new DataResultScalar(r + 1, PER_NODE);
            for (int p = 0; p < 1000; ++p)
            {
                qln::PtrRef<DataPartScalar> values = new DataPartScalar;
                values->setValues(scalars);
                scalar->addPart(values.p());
            }
            results->addScalar(scalar.p());
        }
        for (int r = 0; r < 30; ++r)
        {
            qln::PtrRef<DataResultVector> vector = new DataResultVector(r + 101, PER_NODE);
            for (int p = 0; p < 1000; ++p)
            {
                qln::PtrRef<DataPartVector> values = new DataPartVector;
                values->setValues(vectors);
                vector->addPart(values.p());
            }
            results->addVector(vector.p());
        }
        for (int r = 0; r < 10; ++r)
        {
            qln::PtrRef<DataResultDisplacement> displacement = new DataResultDisplacement(r + 201);
            for (int p = 0; p < 1000; ++p)
            {
                qln::PtrRef<DataPartDisplacement> values = new DataPartDisplacement;
                std::vector<qln::Vec3d> displaced;
                // The values are whole displaced positions, not offsets: each node keeps x and y
                // and is raised by 0.1. n / 4 is an integer division, so z is 0.1 or 1.1.
                for (unsigned int n = 0; n < 8; ++n) displaced.push_back(qln::Vec3d(p + n % 2, (n / 2) % 2, n / 4 + 0.1));
                values->setValues(displaced);
                displacement->addPart(values.p());
            }
            results->addDisplacement(displacement.p());
        }
        if (!source->addState(state.p())) std::abort();
        source->updateDirectoryFromStates();
        model->setDataSource(source.p());
        ModelSpec& spec = model->modelSpec();
        spec.setStateIds({1});
        spec.setFringesResultId(60);
        std::vector<int> shown;
        // Ids 121 to 130 are the last ten vectors; 60 above and 210 below are likewise the last
        // scalar and the last displacement.
        for (int r = 0; r < 10; ++r) shown.push_back(121 + r);
        spec.setVectorResultIds(shown);
        spec.setDisplacementResultId(210);
        for (int f = 0; f < 4; ++f)
        {
            qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
            // The planes stand at x = 0.5, 100.5, 200.5 and 300.5 and each cuts one cube through
            // its middle, the parts with ids 1, 101, 201 and 301. They map scalars 50 to 53 and
            // vectors 125 to 128, and these vectors are among those shown.
            plane->setPoint(qln::Vec3d(f * 100 + 0.5, 0.5, 0.5));
            plane->setNormal(qln::Vec3d(1, 0, 0));
            plane->setMapScalarResultId(50 + f);
            plane->setMapVectorResultId(125 + f);
            model->addCuttingPlane(plane.p());
        }
        for (int f = 0; f < 3; ++f)
        {
            qln::PtrRef<Isosurface> surface = new Isosurface;
            surface->setIsoScalarResultId(40 + f);
            // Each scalar is 1.5 everywhere, so the iso value equals the data and the volume's
            // range from 1 to 2 holds all of it.
            surface->setIsoValue(1.5);
            surface->setMapScalarResultId(30 + f);
            model->addIsosurface(surface.p());
            qln::PtrRef<Isovolume> volume = new Isovolume;
            volume->setIsoScalarResultId(20 + f);
            volume->setMinimumIsoValue(1);
            volume->setMaximumIsoValue(2);
            volume->setMapVectorResultId(110 + f);
            model->addIsovolume(volume.p());
        }
        // Comes last, so that the update sees the data source, the spec and the ten features (4
        // planes, 3 surfaces, 3 volumes).
        if (!model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr)) std::abort();
    }
    qln::PtrRef<qln::ug::DataSourceMemory> source;
    qln::PtrRef<qln::ug::UnstructGridModel> model;
};

void BM_FieldValuesFromModel(benchmark::State& state)
{
    // The benchmark library may call this function several times to settle the number of passes;
    // as a static, the model is built once, before the timed loop.
    static WordFieldBenchModel s_model;
    size_t uKeys = 0;
    for (auto _ : state)
    {
        const std::map<qln::Str, qln::Str> values = qln::rep::FieldValuesGenerator::getFieldValuesFromModel(s_model.model.p());
        uKeys = values.size();
        benchmark::DoNotOptimize(uKeys);
    }
    state.counters["keys"] = static_cast<double>(uKeys);
}

BENCHMARK(BM_FieldValuesFromModel)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
