#pragma once

// The Word document report creator: copies a word-processor package template to the
// output path and opens the copy for update, after the same checks as the
// HTML creator (component initialized, snapshots in the repository, an
// output path that is not the template file). Tags are the names of the
// template's shapes and controls, as in the HTML creator's tag grammar.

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

    bool generate(const Str& outputPath) const;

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
