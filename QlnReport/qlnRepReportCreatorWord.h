#pragma once

// The Word document report creator: fills a word-processor package
// template from a repository of snapshots. The template marks each place a
// snapshot fills with a content control tagged with a report tag (SIT1_TITLE,
// SIT2_TEXT, SIT3_PICTURE, SIT1_TABLE, SIT1_CHART, SIT2_$FIELD; REF_SIT...
// for the reference repository) or with a 3D viewer control so named
// (SIT1_KRFX), and repeats the content of each group content control once
// per generic snapshot, numbering its generic tags (SIT_TITLE). The
// template is copied to the output path and the copy is filled; the output
// path must not name the template file.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace rep {

class Repository;
class ReportCreatorWordPrivate;

class ReportCreatorWord
{
public:
    // The repository must not be null; the creator keeps a reference to it.
    ReportCreatorWord(Repository* repository, const Str& templatePath);
    virtual ~ReportCreatorWord();
    ReportCreatorWord(const ReportCreatorWord&) = delete;
    ReportCreatorWord& operator=(const ReportCreatorWord&) = delete;

    // True when the report was written and every tag that names a snapshot
    // could be filled.
    bool generate(const Str& outputPath) const;
    // Checks the template against the repository (and the reference
    // repository when it has snapshots); the text replaces the report's
    // content. False when a tag names no snapshot or one of another kind.
    bool validate(Str* report) const;
    // The generic groups of the template at the path and the snapshots its
    // numbered tags refer to; needs no repository. False only when the
    // template cannot be opened.
    static bool summarize(const Str& templatePath, Str* summary);

    // Null clears it.
    void setReferenceRepository(Repository* repository);
    // Zero-based snapshot positions, unchecked.
    void setGenericSnapshotIndices(const std::vector<unsigned int>& indices);
    void setUse3dPlugin(bool use3dPlugin);
    // True (the default): the KRFx files the document's 3D viewer controls
    // refer to are embedded into the package.
    void setEmbedKRFx(bool embedKRFx);

private:
    qln::internal::PimplPointerHolder<ReportCreatorWordPrivate> m_pimpl;
};

} // namespace rep
} // namespace qln
