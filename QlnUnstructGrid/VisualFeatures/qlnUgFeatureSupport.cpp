// The helpers every visual feature of the model uses: the result-section
// lookup of mapped results and the frame of a state. The section of a result
// id comes from the metadata of the database the frame set draws from, so a
// feature added before the source is loaded gets it when it is added again
// or when the model updates.

#include "VisualFeatures/qlnUgFeatureSupport_p.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KRODataScalarResult.h"

namespace qln {
namespace ug {
namespace internal {

KRResultID ugFeatureSectionedId(const KRFrameSet* frameSet, KRResultID id, KRFEMResultType type)
{
    if (id.iID < 0 || !frameSet) return id;
    const KRDatabase* db = frameSet->GetDatabase();
    const KRDatabaseMetaData* meta = db ? db->GetMetaData() : nullptr;
    const KRDataResultInfoINPArray* infos = meta ? meta->GetResults(type) : nullptr;
    const KRDataResultInfo* info = infos ? infos->GetByID(id.iID) : nullptr;
    if (!info || info->GetResultSectionIDs().GetNumItems() == 0) return id;
    return KRResultID(id.iID, info->GetResultSectionIDs().Get(0));
}

KRFrame* ugFeatureFrameOfState(KRFrameSet* frameSet, int stateId)
{
    if (!frameSet) return nullptr;
    const int index = frameSet->FindFrame(stateId);
    return index >= 0 ? frameSet->GetFrame(index) : nullptr;
}

size_t ugFeatureScalarCount(const KRFeatureExtractionResult& piece)
{
    return piece.pDataScl ? static_cast<size_t>(piece.pDataScl->GetNumResults()) : 0;
}

void ugFeatureAppendAllScalars(const KRFeatureExtractionResult& piece, std::vector<double>* out)
{
    const KRDataPartScalarResult* scalars = piece.pDataScl;
    if (!scalars) return;
    const int n = scalars->GetNumResults();
    for (int k = 0; k < n; ++k) out->push_back(scalars->GetValue(k));
}

} // namespace internal
} // namespace ug
} // namespace qln
