// The word-processor report creator: the public forwarding and the
// generation. A generation copies the template beside the output, opens
// the copy as a word-processor package, unrolls the generic groups once per
// generic snapshot (pictures, tables, 3D models and charts each for the
// snapshots of their kind, every other group for all generic snapshots),
// reads the document's tags once and fills them snapshot by snapshot, the
// main repository's and then the reference repository's; then it closes the
// package, embeds the KRFx files the 3D controls refer to, deletes its
// temporary files and drops the chart parts the document no longer uses.
//
// A pass stops at the first snapshot it cannot fill (its error logged), so
// later snapshots of that list stay unfilled; the package is still closed,
// embedded and cleaned up, and the generation then answers false: a report
// with unfilled tags is no report the host should take for written, and it
// does not take the output's place. The template is copied to a working
// package beside the output, which only a report made without a failure
// puts there, with the KRFx files it names beside it (KROReportOutput.h).
//
// A package whose main document does not read as a document is refused as
// a package that does not open: filling it would fill nothing and answer
// true for a copy of the template.
//
// Temporary files (a JPEG per snapshot that shows a picture, a KRFx file per
// model to embed) are created exclusively in the temporary folder
// (KROReportTempFiles.h): two reports at once never share one. A snapshot
// writes its JPEG once, for every tag that shows it.
//
// Titles, descriptions and field values become document text: the
// character references that HTML-like text and expanded field values hold
// are turned back into their characters.

#include "qlnRepReportCreatorWord.h"
#include "qlnRepReportCreatorWord_p.h"

#include "impl/KROFormattedText.h"
#include "impl/KROOpenXMLWordArchive.h"
#include "impl/KROReportLog.h"
#include "impl/KROReportOutput.h"
#include "impl/KROReportTempFiles.h"
#include "impl/qlnRepUtils.h"

#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "qlnUgConvert_p.h"
#include "qlnUgKRFxMemoryFile.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"

#include "Foundation/KROFile.h"
#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <map>
#include <string>
#include <vector>

namespace qln {
namespace rep {

namespace {

const char* const s_wordTempPrefix = "Quillon_Report_Tmp_";

void WordGenError(const char* pszMessage, const zvl::CodeLocation& location)
{
    KRReportLog::Error(zvl::String(pszMessage), location);
}

// prefix, number and kind word: SIT3_TITLE, REF_SIT3_PICTURE.
KRString WordGenTag(const KRString& sPrefix, int iNumber, const wchar_t* pszKind)
{
    return sPrefix + KRString::Make(iNumber) + KRString(L"_") + KRString(pszKind);
}

// The temporary files of one snapshot: the JPEG of its picture (the image,
// or a model's preview), written on first use and then shared by every tag
// that shows it, and the KRFx file of a model to embed. Every file is
// listed in the report's temporary files as soon as it exists.
class WordGenSnapshotFiles
{
public:
    // The files go to the report's output, when there is one: a failure to
    // write them fails the report with the reason.
    WordGenSnapshotFiles(KRStringArray& tempFiles, KRReportOutput* pOutput) : m_tempFiles(tempFiles), m_pOutput(pOutput)
    {
    }

    // The model as the KRFx file at the path: beside the report (bBeside)
    // or a temporary file to embed.
    bool SaveModel(const KRFxZipMemFile& model, const KRString& sPath, bool bBeside)
    {
        return m_pOutput ? m_pOutput->SaveModel(model, sPath, bBeside) : model.Save(sPath);
    }

    // The picture's JPEG; false (nothing logged here) when the file cannot
    // be created or written (the report then fails with the reason).
    bool Jpeg(const Image* pImage, KRString& sPath)
    {
        if (m_bJpegWritten)
        {
            sPath = m_sJpeg;
            return true;
        }
        KRString sNew;
        if (!NewFile(".jpg", sNew)) return false;
        // Saving needs an image: a snapshot without one has an empty one.
        const Image empty;
        const Image& image = pImage ? *pImage : empty;
        if (!(m_pOutput ? m_pOutput->SavePicture(image, sNew) : Utils::saveImageAsJpeg(image, ug::Convert::toStr(sNew))))
            return false;
        m_sJpeg = sNew;
        m_bJpegWritten = true;
        sPath = m_sJpeg;
        return true;
    }

    bool NewKrfx(KRString& sPath) { return NewFile(".krfx", sPath); }

private:
    bool NewFile(const char* pszSuffix, KRString& sPath)
    {
        std::string sCreated;
        if (!createExclusiveTempFile(Utils::tempPath().toStdString(), s_wordTempPrefix, pszSuffix, sCreated))
            return false;
        sPath = ug::Convert::toKRString(Str(sCreated));
        m_tempFiles.AddGrow(sPath);
        return true;
    }

    KRStringArray& m_tempFiles;
    KRReportOutput* m_pOutput;
    KRString m_sJpeg;
    bool m_bJpegWritten = false;
};

struct WordGenContentTags
{
    explicit WordGenContentTags(const KRWordDocumentContent& content)
        : title(content.m_aTitleTags), text(content.m_aTextTags), picture(content.m_aPictureTags),
          krfx(content.m_aKRFxTags), table(content.m_aTableTags), chart(content.m_aChartTags)
    {
    }
    WordTagLookup title, text, picture, krfx, table, chart;
};

// What filling one snapshot needs besides the snapshot.
struct WordGenFill
{
    KROpenXMLWordArchive& archive;
    const WordGenContentTags& tags;
    const KRString& sPrefix;
    int iNumber;
    const KRString& sUrl;
    WordGenSnapshotFiles& files;
};

// A picture tag (or, with bInKRFx, a 3D control that becomes the picture)
// shows the image.
bool WordGenSetPicture(WordGenFill& fill, const KRString& sTag, const Image* pImage, bool bInKRFx)
{
    KRString sJpeg;
    if (!fill.files.Jpeg(pImage, sJpeg))
    {
        WordGenError("Error creating temporary file.", ZVL_CODE_LOCATION);
        return false;
    }
    const int iWidth = pImage ? static_cast<int>(pImage->width()) : 0;
    const int iHeight = pImage ? static_cast<int>(pImage->height()) : 0;
    const KRString sPictureName = bInKRFx ? WordGenTag(fill.sPrefix, fill.iNumber, L"PICTURE") : KRString();
    if (!fill.archive.SetImage(sTag, sJpeg, iWidth, iHeight, bInKRFx, sPictureName, fill.sUrl))
    {
        WordGenError("Error adding image file to archive.", ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool WordGenImage(WordGenFill& fill, const Snapshot& snapshot)
{
    const KRString sPicture = WordGenTag(fill.sPrefix, fill.iNumber, L"PICTURE");
    if (fill.tags.picture.Has(sPicture) && !WordGenSetPicture(fill, sPicture, snapshot.image(), false))
        return false;
    const KRString sKrfx = WordGenTag(fill.sPrefix, fill.iNumber, L"KRFX");
    return !fill.tags.krfx.Has(sKrfx) || WordGenSetPicture(fill, sKrfx, snapshot.image(), true);
}

// The KRFx file of a model: a temporary one to be embedded, or one beside
// the output, named after it: report_SIT3-1.krfx.
bool WordGenKrfxPath(WordGenFill& fill, const KRString& sOutputPath, bool bEmbed, KRString& sPath)
{
    if (bEmbed) return fill.files.NewKrfx(sPath);
    // The output's folder is what comes before its last "/": the folder
    // alone, also when a folder of the path bears the output's file name.
    const KRString sPackage = fill.archive.GetFilename();
    sPath = KRGetFilePath(sPackage, true) + KRGetFileName(sOutputPath, false) + KRString(L"_") + fill.sPrefix +
            KRString::Make(fill.iNumber) + KRString(L"-1.krfx");
    return true;
}

bool WordGenKrfxModel(WordGenFill& fill, const Snapshot& snapshot, const KRString& sOutputPath, bool bEmbed,
                      bool bUse3dPlugin)
{
    const PtrRef<Image> preview(Utils::snapshotFromMemoryFile(snapshot.modelKRFx()));
    const KRString sKrfx = WordGenTag(fill.sPrefix, fill.iNumber, L"KRFX");
    if (fill.tags.krfx.Has(sKrfx))
    {
        if (!bUse3dPlugin)
        {
            if (preview && !WordGenSetPicture(fill, sKrfx, preview.p(), true)) return false;
        }
        else
        {
            KRString sModelPath;
            const ug::KRFxMemoryFile* pModel = snapshot.modelKRFx();
            if (!WordGenKrfxPath(fill, sOutputPath, bEmbed, sModelPath) || !pModel ||
                !fill.files.SaveModel(*pModel->internal_krfxZipMemFile(), sModelPath, !bEmbed))
            {
                WordGenError("Error saving KRFx file.", ZVL_CODE_LOCATION);
                return false;
            }
            KRString sJpeg;
            if (preview && !fill.files.Jpeg(preview.p(), sJpeg))
            {
                WordGenError("Error saving image to temp.", ZVL_CODE_LOCATION);
                return false;
            }
            bool bSet = fill.archive.SetKRFX(sKrfx, sModelPath, sJpeg);
            // Every 3D control written is committed before the next edit; a
            // package that does not open again takes no more edits.
            if (bSet)
            {
                fill.archive.Close();
                bSet = fill.archive.ReOpenFile();
            }
            if (!bSet)
            {
                WordGenError("Error adding KRFX file to archive.", ZVL_CODE_LOCATION);
                return false;
            }
        }
    }
    const KRString sPicture = WordGenTag(fill.sPrefix, fill.iNumber, L"PICTURE");
    return !preview || !fill.tags.picture.Has(sPicture) ||
           WordGenSetPicture(fill, sPicture, preview.p(), false);
}

bool WordGenTable(WordGenFill& fill, const Snapshot& snapshot)
{
    const Table* pTable = snapshot.table();
    const KRString sTable = WordGenTag(fill.sPrefix, fill.iNumber, L"TABLE");
    // A table snapshot without a table has nothing to show: a failure, as a
    // table the package refuses.
    if (fill.tags.table.Has(sTable) && (!pTable || !fill.archive.SetTable(sTable, *pTable)))
    {
        WordGenError("Error adding table to archive.", ZVL_CODE_LOCATION);
        return false;
    }
    const KRString sChart = WordGenTag(fill.sPrefix, fill.iNumber, L"CHART");
    if (!fill.tags.chart.Has(sChart)) return true;
    if (pTable)
    {
        KRChartData chart(*pTable);
        // The snapshot's title as it is: a chart title shows no field values.
        chart.SetTitle(ug::Convert::toKRString(snapshot.title()));
        if (fill.archive.SetChart(sChart, chart)) return true;
    }
    WordGenError("Error adding chart file to archive.", ZVL_CODE_LOCATION);
    return false;
}

} // namespace

WordTagLookup::WordTagLookup(const KRWordDocumentTagArray& tags)
{
    for (int i = 0; i < tags.GetSize(); ++i)
        if (tags.GetData(i)->m_sParentTag.IsEmpty()) m_tags.insert(std::wstring(~tags.GetData(i)->m_sTag));
}

ReportCreatorWordPrivate::~ReportCreatorWordPrivate() {}

bool ReportCreatorWordPrivate::hasDocument(KROpenXMLWordArchive& archive)
{
    KROpenXMLWordDocument document;
    return archive.ReadXmlFile(archive.GetDocumentXmlPath(), &document) && document.Body() != nullptr;
}

bool ReportCreatorWordPrivate::generate(const Str& outputPath) const
{
    return createReport(outputPath.toStdWString());
}

bool ReportCreatorWordPrivate::createReport(const std::wstring& outputPath) const
{
    const KRString sOutputPath = ug::Convert::toKRString(outputPath);
    XBSnapshotCollection snapshots;
    if (!ReportGeneration::prepareSnapshots(
            *this, zvl::String("Could not create report file. No active snapshots in repository."), snapshots))
        return false;
    KRReportOutput output(sOutputPath);
    KROpenXMLWordArchive archive;
    m_pOutput = &output;
    const bool bMade = ReportGeneration::makeOfficeReport(m_sTemplatePath, output, archive,
                                                          [&] { return fillPackage(archive, snapshots, sOutputPath); });
    m_pOutput = nullptr;
    return bMade;
}

bool ReportCreatorWordPrivate::fillPackage(KROpenXMLWordArchive& archive, const XBSnapshotCollection& snapshots,
                                           const KRString& sOutputPath) const
{
    const zvl::String cannotOpen("Could not open output file. It might be open in Word, have an invalid name/path or be "
                                 "read only.");
    if (!ReportGeneration::openPackage(archive, *m_pOutput, cannotOpen)) return false;
    // A package without a readable main document is no document to fill:
    // every tag would be missing and the copy taken for a report.
    if (!hasDocument(archive))
    {
        KRReportLog::Error(cannotOpen, ZVL_CODE_LOCATION);
        return false;
    }
    archive.ConvertFromOldPlugin();
    XBSnapshotCollection refSnapshots;
    ReportGeneration::collectSnapshots(m_referenceRepository.p(), refSnapshots);

    // The generic positions: each list position once, ascending, kept only
    // when the creator's indices name it (all of them without indices).
    KRIntArray aiGeneric;
    aiGeneric.AssignConsecutive(static_cast<int>(snapshots.size()), 0);
    KRIntArray aiRefGeneric;
    if (!refSnapshots.empty()) aiRefGeneric.AssignConsecutive(static_cast<int>(refSnapshots.size()), 0);
    if (m_aGenericIndices.GetNumItems() > 0)
    {
        aiGeneric.Intersect(m_aGenericIndices);
        aiRefGeneric.Intersect(m_aGenericIndices);
    }
    KRIntArray aiImages, aiTables, aiKrfx;
    Utils::getSituationTypeIndices(snapshots, aiGeneric, aiImages, aiTables, aiKrfx, m_bUse3dPlugin);
    (void)archive.ExpandGroup(aiImages, KRString(L"SIT_PICTURE"));
    (void)archive.ExpandGroup(aiTables, KRString(L"SIT_TABLE"));
    (void)archive.ExpandGroup(aiKrfx, KRString(L"SIT_KRFX"));
    (void)archive.ExpandGroup(aiTables, KRString(L"SIT_CHART"));
    if (!refSnapshots.empty())
    {
        KRIntArray aiRefImages, aiRefTables, aiRefKrfx;
        Utils::getSituationTypeIndices(refSnapshots, aiRefGeneric, aiRefImages, aiRefTables, aiRefKrfx,
                                       m_bUse3dPlugin);
        (void)archive.ExpandGroup(aiRefImages, KRString(L"REF_SIT_PICTURE"));
        (void)archive.ExpandGroup(aiRefTables, KRString(L"REF_SIT_TABLE"));
        (void)archive.ExpandGroup(aiRefKrfx, KRString(L"REF_SIT_KRFX"));
        (void)archive.ExpandGroup(aiRefTables, KRString(L"REF_SIT_CHART"));
    }
    (void)archive.ExpandGroup(aiGeneric, KRString());
    (void)archive.SyncCharts();

    KRWordDocumentContent content;
    archive.GetDocumentContent(content);
    KRStringArray asTempFiles;
    // The passes fill one tag per call: they share one read of the document,
    // written back once (a package written after each tag grew the cost of
    // a report with the square of its snapshots).
    archive.BeginDocumentBatch();
    replaceMacros(archive, snapshots, content, false);
    bool bFilled = replaceSituationData(archive, snapshots, content, sOutputPath, false, asTempFiles);
    if (!refSnapshots.empty())
    {
        bFilled = replaceSituationData(archive, refSnapshots, content, sOutputPath, true, asTempFiles) && bFilled;
        replaceMacros(archive, refSnapshots, content, true);
    }
    // A document that could not be written back holds none of the filling.
    bFilled = archive.EndDocumentBatch() && bFilled;
    archive.Close();

    if (m_bEmbedKRFx && archive.ReOpenFile())
    {
        (void)archive.EmbedAllKrfxFilesInArchive(false);
        archive.Close();
    }
    for (int i = 0; i < asTempFiles.GetNumItems(); ++i)
        if (!asTempFiles.Get(i).IsBlank()) Utils::remove(ug::Convert::toStr(asTempFiles.Get(i)));
    (void)archive.DeleteObsoleteFiles();
    // A commit that failed on the way is kept in the package: the report
    // then fails with it (KRReportOutput::Finish).
    return archive.Close() && bFilled;
}

void ReportCreatorWordPrivate::replaceMacros(KROpenXMLWordArchive& archive, const XBSnapshotCollection& snapshots,
                                             const KRWordDocumentContent& content, bool bReference) const
{
    if (content.m_aMacroTags.GetSize() == 0) return;
    const WordTagLookup fields(content.m_aMacroTags);
    const KRString sPrefix(bReference ? L"REF_SIT" : L"SIT");
    for (size_t i = 0; i < snapshots.size(); ++i)
    {
        const std::map<Str, Str> values = snapshots.at(i)->fieldValues();
        const KRStringArray asNames = Utils::getKeysFromFieldValues(values);
        const KRStringArray asValues = Utils::getValuesFromFieldValues(values);
        KRStringArray asTags;
        // Runs by value, lent to the package through pointers (never moved:
        // the vector is sized once).
        std::vector<KRFormattedTextArray> aRuns(static_cast<size_t>(asNames.GetNumItems()));
        const KRString sTagStart = sPrefix + KRString::Make(static_cast<int>(i) + 1) + KRString(L"_$");
        for (int k = 0; k < asNames.GetNumItems(); ++k)
        {
            const KRString sTag = sTagStart + asNames.Get(k);
            if (!fields.Has(sTag)) continue;
            // The value's own markup characters stay text; its line feeds
            // become line breaks.
            KRString sValue = asValues.Get(k);
            sValue.Replace(KRString(L"&"), KRString(L"&amp;"));
            sValue.Replace(KRString(L"<"), KRString(L"&lt;"));
            sValue.Replace(KRString(L">"), KRString(L"&gt;"));
            sValue.Replace(KRString(L"\""), KRString(L"&quot;"));
            sValue.Replace(KRString(L"\n"), KRString(L"<br>"));
            KRFormattedTextArray& runs = aRuns[static_cast<size_t>(asTags.GetNumItems())];
            Utils::convertHtmlToFormattedTextArray(sValue, runs, true);
            KRFormattedTextToPlain(runs);
            asTags.AddGrow(sTag);
        }
        if (asTags.GetNumItems() == 0) continue;
        KRFormattedTextArrayPtrArray aValues;
        for (int k = 0; k < asTags.GetNumItems(); ++k) aValues.Add(&aRuns[static_cast<size_t>(k)]);
        (void)archive.SetAllMacros(asTags, aValues);
    }
}

bool ReportCreatorWordPrivate::replaceSituationData(KROpenXMLWordArchive& archive,
                                                    const XBSnapshotCollection& snapshots,
                                                    const KRWordDocumentContent& content, const KRString& outputPath,
                                                    bool bReference, KRStringArray& tempFiles) const
{
    const KRString sPrefix(bReference ? L"REF_SIT" : L"SIT");
    const WordGenContentTags tags(content);
    for (size_t i = 0; i < snapshots.size(); ++i)
    {
        const Snapshot& snapshot = *snapshots.at(i);
        const int iNumber = static_cast<int>(i) + 1;
        const std::map<Str, Str> values = snapshot.fieldValues();
        const KRString sTitle = WordGenTag(sPrefix, iNumber, L"TITLE");
        if (tags.title.Has(sTitle))
        {
            KRString sText = ug::Convert::toKRString(snapshot.title());
            if (!values.empty() && !Utils::expandSnapshotText(snapshot.name(), values, true, &sText, true))
                return false;
            (void)archive.SetTitle(sTitle, sText);
        }
        const KRString sTextTag = WordGenTag(sPrefix, iNumber, L"TEXT");
        if (tags.text.Has(sTextTag))
        {
            KRString sText = ug::Convert::toKRString(snapshot.description());
            if (!values.empty() && !Utils::expandSnapshotText(snapshot.name(), values, false, &sText)) return false;
            KRFormattedTextArray runs;
            Utils::convertHtmlToFormattedTextArray(sText, runs, true);
            KRFormattedTextToPlain(runs);
            (void)archive.SetText(sTextTag, runs);
        }
        const KRString sUrl = ug::Convert::toKRString(snapshot.cloudViewerUrl());
        WordGenSnapshotFiles files(tempFiles, m_pOutput);
        WordGenFill fill{archive, tags, sPrefix, iNumber, sUrl, files};
        bool bDone = true;
        switch (snapshot.type())
        {
        case Snapshot::IMAGE: bDone = WordGenImage(fill, snapshot); break;
        case Snapshot::KRFX_MODEL:
            bDone = WordGenKrfxModel(fill, snapshot, outputPath, m_bEmbedKRFx, m_bUse3dPlugin);
            break;
        case Snapshot::TABLE: bDone = WordGenTable(fill, snapshot); break;
        default: break;
        }
        if (!bDone) return false;
    }
    return true;
}

ReportCreatorWord::ReportCreatorWord(Repository* repository, const Str& templatePath)
    : m_pimpl(new ReportCreatorWordPrivate(repository, templatePath))
{
}

ReportCreatorWord::~ReportCreatorWord() {}

bool ReportCreatorWord::generate(const Str& outputPath) const
{
    return m_pimpl->generate(outputPath);
}

bool ReportCreatorWord::validate(Str* report) const
{
    return m_pimpl->validate(report);
}

bool ReportCreatorWord::summarize(const Str& templatePath, Str* summary)
{
    return ReportCreatorWordPrivate::summarize(templatePath, summary);
}

void ReportCreatorWord::setReferenceRepository(Repository* repository)
{
    m_pimpl->setReferenceRepository(repository);
}

void ReportCreatorWord::setGenericSnapshotIndices(const std::vector<unsigned int>& indices)
{
    m_pimpl->setGenericSituationIndices(indices);
}

void ReportCreatorWord::setUse3dPlugin(bool use3dPlugin)
{
    m_pimpl->setUse3dPlugin(use3dPlugin);
}

void ReportCreatorWord::setEmbedKRFx(bool embedKRFx)
{
    m_pimpl->setEmbedKRFx(embedKRFx);
}

} // namespace rep
} // namespace qln
