#pragma once

#include "qlnGeoGeometryModelPrivateObject_p.h"
#include "qlnGeoPartClassification_p.h"
#include "qlnMat4d.h"
#include "qlnPtrRef.h"

namespace qln {
namespace geo {

class Data;
class PartSettings;
class TextureCoordinates;

class PartPrivate : public GeometryModelPrivateObject
{
public:
    PartPrivate();
    ~PartPrivate() override;

    // Attaches (or detaches, for null) the part, its settings, data and
    // texture coordinates.
    void refModel(GeometryModelPrivate* model) override;
    // Passes the model to the data's private object by its kind; false, and
    // nothing touched, for a kind the component does not know.
    bool refData(Data* data, GeometryModelPrivate* model);

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    bool hasTransformations() const { return m_hasTransformation; }
    const Mat4d& transformation() const { return m_transformation; }
    void setTransformation(const Mat4d& matrix);
    Data* data() const { return m_data.p(); }
    void setData(Data* data);
    PartSettings* settings() const { return m_settings.p(); }
    TextureCoordinates* textureCoordinates() const { return m_textureCoordinates.p(); }
    // The render-class key of the last rebuild in which the part was visible.
    const PartClassificationPrivate& partClassification() const { return m_partClassification; }
    void setPartClassification(const PartClassificationPrivate& classification)
    {
        m_partClassification = classification;
    }
    void setTextureCoordinates(TextureCoordinates* coords);

    // The model whose list of parts waiting to be added holds this part
    // (at most one: such a part is attached to that model), or null.
    GeometryModelPrivate* waitingToBeAddedTo() const { return m_waitingToBeAddedTo; }
    void setWaitingToBeAddedTo(GeometryModelPrivate* model) { m_waitingToBeAddedTo = model; }
    // A model whose list of parts waiting for removal holds this part, or
    // null. A part can wait for removal from several models at once (it
    // left one, joined another and left that too before either rebuilt);
    // the first takes this slot, the others keep the part in a set of
    // their own.
    GeometryModelPrivate* waitingToBeRemovedFrom() const { return m_waitingToBeRemovedFrom; }
    void setWaitingToBeRemovedFrom(GeometryModelPrivate* model) { m_waitingToBeRemovedFrom = model; }

private:
    void markPart();

    // The pending marks first: with the attachment fields of the base they
    // are what a change of the part list reads.
    GeometryModelPrivate* m_waitingToBeAddedTo;
    GeometryModelPrivate* m_waitingToBeRemovedFrom;
    int m_id;
    Mat4d m_transformation;
    bool m_hasTransformation;
    PtrRef<Data> m_data;
    PtrRef<TextureCoordinates> m_textureCoordinates;
    PtrRef<PartSettings> m_settings;
    PartClassificationPrivate m_partClassification;
};

} // namespace geo
} // namespace qln
