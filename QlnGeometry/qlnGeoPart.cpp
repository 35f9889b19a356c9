/*
 * Passes a part's calls on to its PartPrivate, refusing null data on the way, and works out the
 * bounding box afresh at each call.
 */
#include "qlnGeoPart.h"

#include "qlnGeoData.h"
#include "qlnGeoPart_p.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoTextureCoordinates.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

Part::Part() : m_pimpl(new PartPrivate)
{
}

// Delegates to the default constructor so that m_pimpl exists before setData() uses it. Null data
// leaves a part without data.
Part::Part(Data* data) : Part()
{
    setData(data);
}

Part::~Part() = default;

Data* Part::data()
{
    return m_pimpl->data();
}

const Data* Part::data() const
{
    return m_pimpl->data();
}

void Part::setData(Data* data)
{
    ZVL_ASSERT_MSG(data, "Part data pointer is NULL");
    // Null leaves the present data in place, so data can be replaced here but not removed.
    if (!data) return;
    m_pimpl->setData(data);
}

int Part::id() const
{
    return m_pimpl->id();
}

void Part::setId(int id)
{
    m_pimpl->setId(id);
}

PartSettings* Part::settings()
{
    return m_pimpl->settings();
}

const PartSettings* Part::settings() const
{
    return m_pimpl->settings();
}

const Mat4d& Part::transformation() const
{
    return m_pimpl->transformation();
}

void Part::setTransformation(const Mat4d& matrix)
{
    ZVL_ASSERT_MSG(!matrix.isZero(), "Transformation matrix does not contain any values. (All zero)");
    m_pimpl->setTransformation(matrix);
}

BoundingBox Part::boundingBox()
{
    const Data* data = m_pimpl->data();
    if (!data) return BoundingBox();
    // A copy is transformed, so the data's own box stays in its untransformed coordinates and
    // repeated calls do not add up.
    BoundingBox box = data->boundingBox();
    if (m_pimpl->hasTransformations()) box.transform(m_pimpl->transformation());
    return box;
}

TextureCoordinates* Part::textureCoordinates()
{
    return m_pimpl->textureCoordinates();
}

void Part::setTextureCoordinates(TextureCoordinates* coords)
{
    m_pimpl->setTextureCoordinates(coords);
}

} // namespace geo
} // namespace qln
