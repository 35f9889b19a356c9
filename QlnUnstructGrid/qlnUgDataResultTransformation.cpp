/*
 * Keeps one matrix per geometry part directly in the engine transformation result, with no copy
 * here, so partCount() and part() reflect whatever result the private object is bound to.
 */
#include "qlnUgDataResultTransformation.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataResultTransformation_p.h"

namespace qln {
namespace ug {

DataResultTransformation::DataResultTransformation()
    : m_pimpl(new DataResultTransformationPrivate)
{
    m_pimpl->krTransformations()->SetID(1);
}

DataResultTransformation::~DataResultTransformation() = default;

size_t DataResultTransformation::partCount() const
{
    const int count = m_pimpl->krTransformations()->GetNumMatrices();
    // A negative engine count becomes 0; cast directly, -1 would turn into a huge size and let
    // nearly any index pass the check in part().
    return count > 0 ? static_cast<size_t>(count) : 0;
}

qln::Mat4d DataResultTransformation::part(size_t partIndex) const
{
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return qln::Mat4d();
    const KRMatrix4& matrix = m_pimpl->krTransformations()->GetMatrix(static_cast<int>(partIndex));
    return Convert::toMat4d(matrix);
}

void DataResultTransformation::addPart(const qln::Mat4d& matrix)
{
    m_pimpl->krTransformations()->AddMatrix(Convert::toKRMatrix4(matrix));
}

void DataResultTransformation::removeAllParts()
{
    m_pimpl->krTransformations()->SetNumMatrices(0);
}

} // namespace ug
} // namespace qln
