/*
 * Checks every request against the engine's int-based element block and forwards what passes.
 * Reads validate the element index and then ask the engine; a refused read yields a neutral value
 * such as an empty vector, 0 or -1. Additions of one element and of many share the same count
 * rule, and most of them end in DataElementsPrivate::appendElements. QLNUG_CHECK reports a failed
 * condition and returns its outcome, so each caller must still branch on the result.
 */
#include "qlnUgDataElements.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataElements_p.h"
#include "qlnUgElement_p.h"

#include "qlnConstants.h"

#include <limits>

// Adding elements: the counts are checked first and a refused call adds
// nothing, so the engine never reads past the caller's buffer. Node indices
// go to the engine as int; the unsigned forms check that every index is below
// the int limit (one branch-free pass for the common case) and then hand the
// caller's buffer on as it is, since such an unsigned index has the bits of
// the same int. Adding an element allocates nothing of its own.

namespace qln {
namespace ug {

namespace {

// True when every index fits the engine's int; otherwise each index that
// does not is reported.
bool ugNodesFitInt(const unsigned int* elementNodes, size_t count)
{
    // Starting at 0 makes an empty list pass without reading the pointer, which may then be null.
    unsigned int largest = 0;
    for (size_t i = 0; i < count; ++i) largest = elementNodes[i] > largest ? elementNodes[i] : largest;
    // The comparison is strict, so 2147483646 is the largest index accepted with a 32-bit int and
    // 2147483647 is refused.
    if (largest < static_cast<unsigned int>(std::numeric_limits<int>::max())) return true;
    // Reached only when some index is too large; this slower pass exists to report each offender
    // separately.
    for (size_t i = 0; i < count; ++i)
        QLNUG_CHECK(elementNodes[i] < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    return false;
}

// Gives a signed view of the same buffer without copying, which the language permits for the
// signed and unsigned forms of one type. Call it only on indices that passed the limit check:
// 4294967295 would read as -1.
const int* ugAsInt(const unsigned int* checkedNodes)
{
    return reinterpret_cast<const int*>(checkedNodes);
}

} // namespace

void DataElementsPrivate::appendElements(KRFEMElementType krType, size_t elementCount, const int* nodes,
                                         size_t nodesPerElement)
{
    // The callers checked the type and the counts against each other; the
    // engine's own checks report what slips through.
    const int nodeCount = static_cast<int>(nodesPerElement);
    // Element e begins at nodes + e * nodesPerElement, so with 4 nodes per element the third
    // element (e = 2) begins at offset 8. With 0 nodes per element the engine gets a null pointer
    // and no offset is computed.
    for (size_t e = 0; e < elementCount; ++e)
        static_cast<void>(
            m_krElements->AddElement(krType, nodesPerElement ? nodes + e * nodesPerElement : nullptr, nodeCount, -1, -1));
}

DataElements::DataElements(bool withElementIds, size_t userPropertyCount)
    : m_pimpl(new DataElementsPrivate)
{
    QLNUG_CHECK(userPropertyCount <= 3, "Maximum number of user properties is 3");
    // The check above only reports, so the count is also clamped here: a request for 5 properties
    // still builds a block, with 3 columns.
    const int columns = static_cast<int>(userPropertyCount < 3 ? userPropertyCount : 3);
    m_pimpl->setKRElements(new KRDataFEMElements(false, withElementIds, false, columns));
}

DataElements::~DataElements() = default;

size_t DataElements::elementCount() const
{
    const KRDataFEMElements* krElements = m_pimpl->krElements();
    return krElements ? static_cast<size_t>(krElements->GetNumElements()) : 0;
}

Element::Type DataElements::elementType(size_t elementIndex) const
{
    // The limit is tested before the range, and a failure stops the second test. Only an index
    // that passed both reaches the cast to int and the engine.
    const bool inLimit = QLNUG_CHECK(elementIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inLimit || !QLNUG_CHECK(elementIndex < elementCount(), nullptr)) return Element::UNKNOWN_ELEMENT_TYPE;
    return ElementPrivate::elementType(m_pimpl->krElements()->GetElementType(static_cast<int>(elementIndex)));
}

Element::Type DataElements::singleElementType() const
{
    const KRDataFEMElements* krElements = m_pimpl->krElements();
    // An empty block has no type to report, so it is answered here without asking the engine.
    if (!krElements || krElements->GetNumElements() == 0) return Element::UNKNOWN_ELEMENT_TYPE;
    return ElementPrivate::elementType(krElements->GetSingleElementType());
}

// Returns a copy of the connectivity, so the caller's vector stays valid when the block later
// grows or is freed. A refused index and an element without nodes both give an empty vector.
std::vector<unsigned int> DataElements::elementNodes(size_t elementIndex) const
{
    const bool inLimit = QLNUG_CHECK(elementIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inLimit || !QLNUG_CHECK(elementIndex < elementCount(), nullptr)) return {};
    const KRDataFEMElements* krElements = m_pimpl->krElements();
    const int count = krElements->GetNumElementNodes(static_cast<int>(elementIndex));
    // The engine's node pointer is fetched only for a positive count, and a null pointer also ends
    // in an empty result, so the range constructor below never sees a bad range.
    const int* nodes = count > 0 ? krElements->GetElementNodes(static_cast<int>(elementIndex)) : nullptr;
    if (!nodes) return {};
    return std::vector<unsigned int>(nodes, nodes + count);
}

void DataElements::reserve(size_t elementCount, size_t elementNodeCount)
{
    // Both counts are totals for the whole block, not amounts to add. They are checked separately
    // so that two bad values are both reported, and one failure leaves the storage as it was.
    const bool elementsOk = QLNUG_CHECK(elementCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    const bool nodesOk = QLNUG_CHECK(elementNodeCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!elementsOk || !nodesOk) return;
    m_pimpl->krElements()->Reserve(static_cast<int>(elementCount), static_cast<int>(elementNodeCount));
}

size_t DataElements::addElement(Element::Type type, const std::vector<unsigned int>& elementNodes)
{
    // For the unknown type the vector's contents are ignored and the call continues with no nodes,
    // leaving the decision to the count check.
    if (type == Element::UNKNOWN_ELEMENT_TYPE) return addElement(type, nullptr, 0);
    return addElement(type, elementNodes.data(), elementNodes.size());
}

// A refused count adds nothing (the engine would otherwise read the expected
// count from a shorter buffer).
size_t DataElements::addElement(Element::Type type, const unsigned int* elementNodes, size_t elementNodeCount)
{
    // The count must be settled before the range pass below, because that pass reads as many
    // entries as the type expects, not as many as the caller gave.
    const size_t expectedNumElementNodes = Element::nodesPerElement(type);
    if (!QLNUG_CHECK(elementNodeCount == expectedNumElementNodes,
                     "Specified number of element nodes does not match element type"))
        return qln::UNDEFINED_SIZE_T;
    if (!ugNodesFitInt(elementNodes, expectedNumElementNodes)) return qln::UNDEFINED_SIZE_T;
    m_pimpl->appendElements(ElementPrivate::elementType(type), 1, ugAsInt(elementNodes), expectedNumElementNodes);
    // The engine appends at the end, so the new element's index is the new count minus one: adding
    // to a block of 7 returns 7.
    return elementCount() - 1;
}

// Works as addElement does, but the indices already have the engine's type, so there is no limit
// pass and the buffer is handed on directly.
size_t DataElements::addElementInt(Element::Type type, const int* elementNodes, size_t elementNodeCount)
{
    const size_t expectedNumElementNodes = Element::nodesPerElement(type);
    if (!QLNUG_CHECK(elementNodeCount == expectedNumElementNodes,
                     "Specified number of element nodes does not match element type"))
        return qln::UNDEFINED_SIZE_T;
    m_pimpl->appendElements(ElementPrivate::elementType(type), 1, elementNodes, expectedNumElementNodes);
    return elementCount() - 1;
}

void DataElements::addElements(Element::Type type, size_t elementCount, const std::vector<unsigned int>& elementNodes)
{
    if (type == Element::UNKNOWN_ELEMENT_TYPE)
        addElements(type, elementCount, nullptr, 0);
    else
        addElements(type, elementCount, elementNodes.data(), elementNodes.size());
}

namespace {

// The expected connectivity total of elementCount elements of a type; a type
// without a fixed node count (polyhedrons) or an overflowing product gives a
// total that cannot match.
size_t ugExpectedTotalNodes(Element::Type type, size_t elementCount, size_t given)
{
    // The division test comes before the multiplication because a wrapped product could match by
    // accident: 2^61 elements of 8 nodes would wrap to 0 in 64 bits and agree with an empty
    // buffer. Returning given + 1 makes the caller's equality test fail, so one check covers all
    // these cases.
    const size_t perElement = Element::nodesPerElement(type);
    if (perElement == qln::UNDEFINED_SIZE_T || (perElement > 0 && elementCount > qln::UNDEFINED_SIZE_T / perElement))
        return given + 1;
    return elementCount * perElement;
}

// Checks an append of elementCount elements of one type with elementNodeCount
// indices in all, and grows the storage once for all of them. False when the
// counts do not fit each other or the engine's int range.
bool ugPrepareElementAppend(DataElements& elements, KRDataFEMElements* krElements, Element::Type type,
                            size_t elementCount, size_t elementNodeCount)
{
    const size_t totalElementNodeCount = elementNodeCount;
    const size_t expectedTotalNumElementNodes = ugExpectedTotalNodes(type, elementCount, elementNodeCount);
    if (!QLNUG_CHECK(totalElementNodeCount == expectedTotalNumElementNodes,
                     "Specified number of element nodes does not match element type and number of elements"))
        return false;
    if (!QLNUG_CHECK(elementCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return false;
    // Reserve takes totals, so what is already stored is added first. With 100 elements and 800
    // indices present, appending 50 elements of 8 nodes asks for room for 150 and 1200. If the
    // allocated space already covers both totals, no reserve call is made.
    const size_t elementTotal = static_cast<size_t>(krElements->GetNumElements()) + elementCount;
    const size_t nodeTotal = static_cast<size_t>(krElements->GetNumElementNodes()) + elementNodeCount;
    if (elementTotal > static_cast<size_t>(krElements->GetNumAllocatedElements()) ||
        nodeTotal > static_cast<size_t>(krElements->GetNumAllocatedElementNodes()))
        elements.reserve(elementTotal, nodeTotal);
    return true;
}

} // namespace

void DataElements::addElements(Element::Type type, size_t elementCount, const unsigned int* elementNodes,
                               size_t elementNodeCount)
{
    if (!ugPrepareElementAppend(*this, m_pimpl->krElements(), type, elementCount, elementNodeCount)) return;

    // The totals were checked against each other, so this division is exact: 24 indices for 3
    // elements give 8 each. The test guards against dividing by zero when no elements are asked
    // for.
    const size_t perElement = elementCount ? elementNodeCount / elementCount : 0;
    const KRFEMElementType krType = ElementPrivate::elementType(type);
    // Covers both an empty request, where the append loop does nothing, and elements without
    // indices, for which the caller's pointer is not used.
    if (perElement == 0)
    {
        m_pimpl->appendElements(krType, elementCount, nullptr, 0);
        return;
    }
    // Each element's indices are checked right before the engine reads them,
    // while they are in cache; an element with an index beyond the limit is
    // left out, the others go in.
    KRDataFEMElements* target = m_pimpl->krElements();
    const int nodeCount = static_cast<int>(perElement);
    // A skipped element leaves no gap, so later ones move up. If the second of three triangles
    // added to an empty block has an index beyond the limit, the first and third are stored at 0
    // and 1. Callers that pair elements with their own data by position must allow for this.
    for (size_t e = 0; e < elementCount; ++e)
    {
        const unsigned int* nodes = elementNodes + e * perElement;
        unsigned int largest = 0;
        for (size_t i = 0; i < perElement; ++i) largest = nodes[i] > largest ? nodes[i] : largest;
        if (largest < static_cast<unsigned int>(std::numeric_limits<int>::max()))
            static_cast<void>(target->AddElement(krType, ugAsInt(nodes), nodeCount, -1, -1)); // checked as above
        else
            ugNodesFitInt(nodes, perElement);
    }
}

void DataElements::addElementsInt(Element::Type type, size_t elementCount, const int* elementNodes,
                                  size_t elementNodeCount)
{
    if (!ugPrepareElementAppend(*this, m_pimpl->krElements(), type, elementCount, elementNodeCount)) return;
    const size_t perElement = elementCount ? elementNodeCount / elementCount : 0;
    // The pointer is dropped when there are no indices per element, matching the null that
    // appendElements passes on in that case.
    m_pimpl->appendElements(ElementPrivate::elementType(type), elementCount, perElement ? elementNodes : nullptr,
                            perElement);
}

void DataElements::removeAllElements()
{
    m_pimpl->krElements()->Deallocate();
}

bool DataElements::hasElementIds() const
{
    return m_pimpl->withElementIds();
}

// The range and the presence of ids are checked independently, so a call that is wrong in both
// ways reports both. The refusal value -1 cannot be told from a stored id of -1, since
// setElementId accepts any int.
int DataElements::elementId(size_t elementIndex) const
{
    const bool inLimit = QLNUG_CHECK(elementIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    const bool inRange = inLimit && QLNUG_CHECK(elementIndex < elementCount(), nullptr);
    const bool withIds = QLNUG_CHECK(hasElementIds(), nullptr);
    if (!inRange || !withIds) return -1;
    return m_pimpl->krElements()->GetElementID(static_cast<int>(elementIndex));
}

void DataElements::setElementId(size_t elementIndex, int elementId)
{
    const bool inLimit = QLNUG_CHECK(elementIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    const bool inRange = inLimit && QLNUG_CHECK(elementIndex < elementCount(), nullptr);
    const bool withIds = QLNUG_CHECK(hasElementIds(), nullptr);
    if (!inRange || !withIds) return;
    m_pimpl->krElements()->SetElementID(static_cast<int>(elementIndex), elementId);
}

// Searches the id array from the start, so the cost grows with the element count; avoid calling it
// once per element on large parts. Ids need not be unique, and the first match wins: with ids 10,
// 20, 20, asking for 20 returns 1.
size_t DataElements::elementIndex(int elementId) const
{
    if (!QLNUG_CHECK(hasElementIds(), "DataElements has no ids")) return qln::UNDEFINED_SIZE_T;
    const KRIntArray* ids = m_pimpl->krElements()->GetIDArray();
    const int count = ids->GetNumItems();
    const int* values = ids->GetDataPtr();
    for (int i = 0; i < count; ++i)
        if (values[i] == elementId) return static_cast<size_t>(i);
    return qln::UNDEFINED_SIZE_T;
}

size_t DataElements::userPropertyCount() const
{
    return m_pimpl->userPropertyCount();
}

// The property index and the element index are checked separately, so both can be reported;
// nothing is written unless both are in range.
void DataElements::setUserProperty(size_t userPropertyIndex, size_t elementIndex, int value)
{
    const bool inLimit = QLNUG_CHECK(elementIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    const bool propertyOk = QLNUG_CHECK(userPropertyIndex < userPropertyCount(), nullptr);
    const bool inRange = inLimit && QLNUG_CHECK(elementIndex < elementCount(), nullptr);
    if (!propertyOk || !inRange) return;
    m_pimpl->krElements()->SetUserProperty(static_cast<int>(userPropertyIndex), static_cast<int>(elementIndex), value);
}

int DataElements::userProperty(size_t userPropertyIndex, size_t elementIndex) const
{
    const bool inLimit = QLNUG_CHECK(elementIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    const bool propertyOk = QLNUG_CHECK(userPropertyIndex < userPropertyCount(), nullptr);
    const bool inRange = inLimit && QLNUG_CHECK(elementIndex < elementCount(), nullptr);
    if (!propertyOk || !inRange) return -1;
    return m_pimpl->krElements()->GetUserProperty(static_cast<int>(userPropertyIndex), static_cast<int>(elementIndex));
}

size_t DataElements::elementNodeCount() const
{
    return static_cast<size_t>(m_pimpl->krElements()->GetNumElementNodes());
}

size_t DataElements::elementSurfaceCount() const
{
    // The argument -1 stands in place of an element index and asks for the total over the block. A
    // negative answer becomes 0, since casting it to size_t would give a huge count.
    const int count = m_pimpl->krElements()->GetNumElementSurfaces(-1);
    return count > 0 ? static_cast<size_t>(count) : 0;
}

size_t DataElements::nodesPerElement(size_t elementIndex) const
{
    // No separate int limit test is needed here: the engine addresses its elements by int, so an
    // index below its count survives the cast.
    if (!QLNUG_CHECK(elementIndex < elementCount(), nullptr)) return 0;
    return static_cast<size_t>(m_pimpl->krElements()->GetNumElementNodes(static_cast<int>(elementIndex)));
}

size_t DataElements::surfacesPerElement(size_t elementIndex) const
{
    if (!QLNUG_CHECK(elementIndex < elementCount(), nullptr)) return 0;
    const int count = m_pimpl->krElements()->GetNumElementSurfaces(static_cast<int>(elementIndex));
    return count > 0 ? static_cast<size_t>(count) : 0;
}

size_t DataElements::edgesPerElement(size_t elementIndex) const
{
    if (!QLNUG_CHECK(elementIndex < elementCount(), nullptr)) return 0;
    const int count = m_pimpl->krElements()->GetNumElementEdges(static_cast<int>(elementIndex));
    return count > 0 ? static_cast<size_t>(count) : 0;
}

} // namespace ug
} // namespace qln
