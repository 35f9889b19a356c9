#pragma once

// The PowerPoint presentation report creator: copies a presentation package
// template to the output path, after the same checks as the HTML creator
// (component initialized, snapshots in the repository, an output path that
// is not the template file), and fills the copy: the slides whose tags name
// snapshots by number, then a copy of every generic slide for each generic
// snapshot it can show. Tags are the names of the template's shapes and
// controls, as in the HTML creator's tag grammar. Templates are validated
// against the repositories and summarized slide by slide.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace rep {

class Repository;
class ReportCreatorPowerPointPrivate;

class ReportCreatorPowerPoint
{
public:
    // The repository must not be null; the creator keeps a reference to it.
    ReportCreatorPowerPoint(Repository* repository, const Str& templatePath);
    virtual ~ReportCreatorPowerPoint();
    ReportCreatorPowerPoint(const ReportCreatorPowerPoint&) = delete;
    ReportCreatorPowerPoint& operator=(const ReportCreatorPowerPoint&) = delete;

    bool generate(const Str& outputPath) const;
    // The validation report replaces the text; true when the template
    // suits the repository and, when set, the reference repository.
    bool validate(Str* report) const;
    // What the template at the path asks for, slide by slide; false when it
    // cannot be opened.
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
    qln::internal::PimplPointerHolder<ReportCreatorPowerPointPrivate> m_pimpl;
};

} // namespace rep
} // namespace qln
