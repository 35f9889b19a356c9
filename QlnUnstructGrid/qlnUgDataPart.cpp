/*
 * Keeps two views of a part in step: the public node and element wrappers, and the engine part
 * that refers to the same containers. The setters push from the public side to the engine, and
 * updateNqObjects pulls the other way when the engine part holds other containers than the
 * wrappers do.
 */
#include "qlnUgDataPart.h"

#include "qlnUgDataElements_p.h"
#include "qlnUgDataNodes_p.h"
#include "qlnUgDataPart_p.h"

namespace qln {
namespace ug {

DataPart::DataPart(int partId)
    : m_pimpl(new DataPartPrivate)
{
    // The local reference holds the new engine part until the private object has taken its own.
    zvl::ref<KRDataFEMPart> krPart(new KRDataFEMPart);
    krPart->SetID(partId);
    m_pimpl->setKRFEMPart(krPart.p());
}

DataPart::~DataPart() = default;

int DataPart::partId() const
{
    return m_pimpl->krPart()->GetID();
}

DataNodes* DataPart::nodes()
{
    return m_pimpl->m_nodes.p();
}

const DataNodes* DataPart::nodes() const
{
    return m_pimpl->m_nodes.p();
}

DataElements* DataPart::elements()
{
    return m_pimpl->m_elements.p();
}

const DataElements* DataPart::elements() const
{
    return m_pimpl->m_elements.p();
}

void DataPart::setNodes(DataNodes* nodes)
{
    m_pimpl->m_nodes = nodes;
    KRNodes* krNodes = nodes ? nodes->m_pimpl->krNodes() : nullptr;
    m_pimpl->krPart()->SetNodes(krNodes);
    if (krNodes) krNodes->ComputeBoundingBox();
}

void DataPart::setElements(DataElements* elements)
{
    m_pimpl->m_elements = elements;
    m_pimpl->krPart()->SetElements(elements ? elements->m_pimpl->krElements() : nullptr);
}

// A wrapper is kept while it still points at the engine's container, so pointers that callers got
// from nodes() or elements() survive the update. Only a changed container gets a new wrapper.
void DataPartPrivate::updateNqObjects()
{
    KRNodes* krNodes = m_krPart->GetNodes();
    if (!krNodes)
    {
        m_nodes = nullptr;
    }
    else if (m_nodes.isNull() || m_nodes->m_pimpl->krNodes() != krNodes)
    {
        zvl::ref<DataNodes> nodes(new DataNodes(krNodes->HasIDs()));
        // Replaces the container that the DataNodes constructor made for itself.
        nodes->m_pimpl->setKRNodes(krNodes);
        m_nodes = nodes;
    }

    KRDataFEMElements* krElements = m_krPart->GetElements();
    if (!krElements)
    {
        m_elements = nullptr;
    }
    else if (m_elements.isNull() || m_elements->m_pimpl->krElements() != krElements)
    {
        zvl::ref<DataElements> elements(
            new DataElements(krElements->GetIDArray() != nullptr, static_cast<size_t>(krElements->GetNumUserProperties())));
        elements->m_pimpl->setKRElements(krElements);
        m_elements = elements;
    }
}

} // namespace ug
} // namespace qln
