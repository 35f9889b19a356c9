// The situation is a plain record of shared and copied parts. Capturing and
// applying go through the property exchange (qlnUgSituationExchange_p.h), on
// a copy of the collection when applying, so that a situation applied twice
// applies the same sets; afterwards the model's spec is cleaned of
// ids its data source does not know and, left without a state, takes the
// first state of the directory when there is one.

#include "qlnUgSituation.h"

#include "Situations/qlnUgSituationExchange_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataElementSet.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgModelSpec.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

namespace qln {
namespace ug {

namespace {

SituationPropertyExchange* g_situationExchange = nullptr;

} // namespace

SituationPropertyExchange* setSituationPropertyExchange(SituationPropertyExchange* exchange)
{
    SituationPropertyExchange* previous = g_situationExchange;
    g_situationExchange = exchange;
    return previous;
}

SituationPropertyExchange* situationPropertyExchange()
{
    return g_situationExchange;
}

class SituationPrivate
{
public:
    SituationPrivate() : propertyCollection(new qln::PropertySetCollection) {}

    qln::Str name;
    qln::Str description;
    qln::Str date;
    qln::Str sourceModelFile;
    qln::PtrRef<qln::PropertySetCollection> propertyCollection;
    qln::PtrRef<qln::Image> snapshot;
    std::vector<zvl::cref<DataElementSet>> elementSets;
    std::vector<SetInfo> elementSetInfos;
    std::map<qln::Str, qln::Str> userData;
};

Situation::Situation() : m_pimpl(new SituationPrivate) {}

Situation::~Situation() = default;

void Situation::setName(const qln::Str& name) { m_pimpl->name = name; }
qln::Str Situation::name() const { return m_pimpl->name; }
void Situation::setDescription(const qln::Str& description) { m_pimpl->description = description; }
qln::Str Situation::description() const { return m_pimpl->description; }
void Situation::setDate(const qln::Str& date) { m_pimpl->date = date; }
qln::Str Situation::date() const { return m_pimpl->date; }
void Situation::setSourceModelFile(const qln::Str& fileName) { m_pimpl->sourceModelFile = fileName; }
qln::Str Situation::sourceModelFile() const { return m_pimpl->sourceModelFile; }

void Situation::setPropertyCollection(qln::PropertySetCollection* collection)
{
    // Capture, update and storage all walk the collection: a missing one
    // would leave each of them to guess, so it counts as an empty one.
    m_pimpl->propertyCollection = collection ? collection : new qln::PropertySetCollection;
}

qln::PropertySetCollection* Situation::propertyCollection() const { return m_pimpl->propertyCollection.p(); }
void Situation::setSnapshot(qln::Image* snapshot) { m_pimpl->snapshot = snapshot; }
qln::Image* Situation::snapshot() const { return m_pimpl->snapshot.p(); }

void Situation::addElementSet(const DataElementSet* elementSet)
{
    m_pimpl->elementSets.push_back(elementSet);
}

std::vector<const DataElementSet*> Situation::elementSets() const
{
    std::vector<const DataElementSet*> sets;
    sets.reserve(m_pimpl->elementSets.size());
    for (const zvl::cref<DataElementSet>& set : m_pimpl->elementSets) sets.push_back(set.p());
    return sets;
}

void Situation::addElementSetInfo(const SetInfo& info) { m_pimpl->elementSetInfos.push_back(info); }
std::vector<SetInfo> Situation::elementSetInfos() const { return m_pimpl->elementSetInfos; }

void Situation::setUserData(const qln::Str& key, const qln::Str& value) { m_pimpl->userData[key] = value; }

qln::Str Situation::userData(const qln::Str& key) const
{
    const auto it = m_pimpl->userData.find(key);
    return it == m_pimpl->userData.end() ? qln::Str() : it->second;
}

size_t Situation::userDataCount() const { return m_pimpl->userData.size(); }
void Situation::setAllUserData(const std::map<qln::Str, qln::Str>& userData) { m_pimpl->userData = userData; }
const std::map<qln::Str, qln::Str>& Situation::allUserData() const { return m_pimpl->userData; }

void Situation::capture(const UnstructGridModel& model, const qln::vis::View& view)
{
    SituationPropertyExchange* exchange = situationPropertyExchange();
    if (!exchange) return;
    // Images the handlers register while building (overlay images, part
    // textures) are not kept: a situation keeps no images but its snapshot.
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    exchange->addFromModel(m_pimpl->propertyCollection.p(), images.p(), model);
    exchange->addFromView(m_pimpl->propertyCollection.p(), images.p(), view);
}

void Situation::updateModel(UnstructGridModel* model) const
{
    if (!QLNUG_CHECK(model, nullptr)) return;
    if (SituationPropertyExchange* exchange = situationPropertyExchange())
    {
        qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
        qln::PtrRef<qln::PropertySetCollection> copy = new qln::PropertySetCollection(*m_pimpl->propertyCollection);
        exchange->applyToModel(copy.p(), images.p(), model);
    }
    ModelSpec& spec = model->modelSpec();
    spec.removeInvalidSpecifications();
    if (!spec.stateIds().empty()) return;
    // Without a data source or a state there is no first state to fall back
    // on: the state ids stay empty.
    const DataSource* source = model->dataSource();
    const DataSourceDirectory* directory = source ? source->directory() : nullptr;
    if (!directory) return;
    const std::vector<StateInfo> states = directory->stateInfos();
    if (!states.empty()) spec.setStateId(states.front().id());
}

void Situation::updateView(qln::vis::View* view) const
{
    SituationPropertyExchange* exchange = situationPropertyExchange();
    if (!QLNUG_CHECK(view, nullptr) || !exchange) return;
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    qln::PtrRef<qln::PropertySetCollection> copy = new qln::PropertySetCollection(*m_pimpl->propertyCollection);
    exchange->applyToView(copy.p(), images.p(), view);
}

} // namespace ug
} // namespace qln
