#pragma once

#include "qlnUgDataPartSymmetricTensor.h"

#include "DataModel/KRODataTensorResult.h"

#include "zvlRef.h"

#include <memory>

namespace qln {
namespace ug {

// Keeps one tensor view per item beside the engine object. The views' storage
// is allocated when the item count changes; a view is constructed and pointed
// at its item's six doubles when it is handed out (the engine array may have
// moved since), so filling a part writes the values once and nothing else.
class DataPartSymmetricTensorPrivate
{
public:
    DataPartSymmetricTensorPrivate();
    ~DataPartSymmetricTensorPrivate();

    KRDataPartTensorResult* krPart() const { return m_krPart.p(); }
    // Also remakes the views for the new engine object.
    void setKRPart(KRDataPartTensorResult* krPart);

    // View i pointed at item i; null when the index is out of range.
    qln::SharedMemorySymmetricTensor* tensorAt(size_t i);
    // The engine resize followed by the view rebuild.
    void resize(size_t count);
    // Makes one view slot per engine item.
    void rebuildViews();
    size_t viewCount() const { return m_viewCount; }

private:
    struct ViewStorageRelease
    {
        void operator()(qln::SharedMemorySymmetricTensor* p) const;
    };

    zvl::ref<KRDataPartTensorResult> m_krPart;
    std::unique_ptr<qln::SharedMemorySymmetricTensor, ViewStorageRelease> m_views;
    size_t m_viewCount;
};

} // namespace ug
} // namespace qln
