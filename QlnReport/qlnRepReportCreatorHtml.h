#pragma once

// The HTML report creator: fills an HTML template from a repository of
// snapshots. The template marks each place a snapshot fills with a
// tvxrepsit element named by its tag (SIT1_TITLE, SIT2_PICTURE, SIT3_KRFX,
// SIT1_TABLE, SIT2_$FIELD; REF_SIT... for the reference repository) and
// repeats the content of each tvxrepgroup element once per generic
// snapshot, numbering its generic tags (SIT_TITLE). The template is copied
// to the output path and the copy is filled; pictures are written as JPEG
// files beside it. The output path must not name the template file.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace rep {

class Repository;
class ReportCreatorHtmlPrivate;

class ReportCreatorHtml
{
public:
    // The repository must not be null; the creator keeps a reference to it.
    // The generic snapshots are the repository's snapshots at this moment.
    ReportCreatorHtml(Repository* repository, const Str& templatePath);
    ~ReportCreatorHtml();
    ReportCreatorHtml(const ReportCreatorHtml&) = delete;
    ReportCreatorHtml& operator=(const ReportCreatorHtml&) = delete;

    // True when the report was written to the path.
    bool generate(const Str& outputPath) const;
    // Checks the template against the repository (and the reference
    // repository when set); the text replaces the report's content.
    bool validate(Str* report) const;
    // What the template at the path asks for; needs no repository. False
    // only when the template cannot be read as XML.
    static bool summarize(const Str& templatePath, Str* summary);

    // Null clears it.
    void setReferenceRepository(Repository* repository);
    // Zero-based snapshot positions, in report order, repeats allowed.
    void setGenericSnapshotIndices(const std::vector<unsigned int>& indices);
    // True (the default): KRFx snapshots show in the cloud viewer's frame;
    // false: as their pictures.
    void setUse3dPlugin(bool use3dPlugin);

private:
    qln::internal::PimplPointerHolder<ReportCreatorHtmlPrivate> m_pimpl;
};

} // namespace rep
} // namespace qln
