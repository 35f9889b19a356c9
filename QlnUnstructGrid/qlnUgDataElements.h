#pragma once

// The elements of one part: type, connectivity (indices into the part's
// nodes), optional element ids and up to three integer user properties per
// element. A front over the engine's element block: nothing is stored here.

#include "qlnUgElement.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataElementsPrivate;

class DataElements : public qln::RefCountedObject
{
public:
    DataElements(bool withElementIds, size_t userPropertyCount);
    ~DataElements() override;

    size_t elementCount() const;
    Element::Type elementType(size_t elementIndex) const;
    // UNKNOWN_ELEMENT_TYPE when empty or when the types are mixed.
    Element::Type singleElementType() const;
    std::vector<unsigned int> elementNodes(size_t elementIndex) const;

    void reserve(size_t elementCount, size_t elementNodeCount);

    // Appends one element; its index, or UNDEFINED_SIZE_T when refused.
    size_t addElement(Element::Type type, const std::vector<unsigned int>& elementNodes);
    size_t addElement(Element::Type type, const unsigned int* elementNodes, size_t elementNodeCount);
    size_t addElementInt(Element::Type type, const int* elementNodes, size_t elementNodeCount);
    // Appends elementCount elements of one type whose nodes follow each other.
    void addElements(Element::Type type, size_t elementCount, const std::vector<unsigned int>& elementNodes);
    void addElements(Element::Type type, size_t elementCount, const unsigned int* elementNodes, size_t elementNodeCount);
    void addElementsInt(Element::Type type, size_t elementCount, const int* elementNodes, size_t elementNodeCount);
    // Frees all elements; the id array stays present, the user properties go.
    void removeAllElements();

    [[nodiscard]] bool hasElementIds() const;
    int elementId(size_t elementIndex) const;
    void setElementId(size_t elementIndex, int elementId);
    size_t elementIndex(int elementId) const;

    size_t userPropertyCount() const;
    void setUserProperty(size_t userPropertyIndex, size_t elementIndex, int value);
    int userProperty(size_t userPropertyIndex, size_t elementIndex) const;

    size_t elementNodeCount() const;
    size_t elementSurfaceCount() const;
    size_t nodesPerElement(size_t elementIndex) const;
    size_t surfacesPerElement(size_t elementIndex) const;
    size_t edgesPerElement(size_t elementIndex) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataElementsPrivate> m_pimpl;

private:
    DataElements(const DataElements&) = delete;
    DataElements& operator=(const DataElements&) = delete;
};

} // namespace ug
} // namespace qln
