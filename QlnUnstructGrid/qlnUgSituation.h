#pragma once

// A saved visualization state: the property sets that bring a model and a
// view back to what a user once saw, a few descriptive texts, free
// key/value user data, element sets with their descriptions and an optional
// snapshot. The situation shares what it is given (collection, snapshot,
// sets) and copies the set infos and user data. It touches no files:
// SituationIo stores and reads it.

#include "qlnUgSetInfo.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <map>
#include <vector>

namespace qln {

class Image;
class PropertySetCollection;

namespace vis {
class View;
}

namespace ug {

class DataElementSet;
class SituationPrivate;
class UnstructGridModel;

class Situation : public qln::RefCountedObject
{
public:
    Situation();
    ~Situation() override;

    void setName(const qln::Str& name);
    qln::Str name() const;
    void setDescription(const qln::Str& description);
    qln::Str description() const;
    // The timestamp text that writing a situation stamps it with.
    void setDate(const qln::Str& date);
    qln::Str date() const;
    void setSourceModelFile(const qln::Str& fileName);
    qln::Str sourceModelFile() const;

    // Shared, not copied. A null collection is taken as a new empty one.
    void setPropertyCollection(qln::PropertySetCollection* collection);
    qln::PropertySetCollection* propertyCollection() const;
    // Shared; null for none.
    void setSnapshot(qln::Image* snapshot);
    qln::Image* snapshot() const;

    // The sets (shared) and their infos run in parallel: the info at
    // position i describes the set at position i.
    void addElementSet(const DataElementSet* elementSet);
    std::vector<const DataElementSet*> elementSets() const;
    void addElementSetInfo(const SetInfo& info);
    std::vector<SetInfo> elementSetInfos() const;

    void setUserData(const qln::Str& key, const qln::Str& value);
    // Empty for a key that is not set.
    qln::Str userData(const qln::Str& key) const;
    size_t userDataCount() const;
    void setAllUserData(const std::map<qln::Str, qln::Str>& userData);
    const std::map<qln::Str, qln::Str>& allUserData() const;

    // Appends the property sets that describe the model, then those that
    // describe the view, to the collection.
    void capture(const UnstructGridModel& model, const qln::vis::View& view);
    // Apply a copy of the collection (the situation's own stays as it is).
    // The model's spec then drops ids its data source does not
    // know, and falls back to the first state when no state id is left.
    void updateModel(UnstructGridModel* model) const;
    void updateView(qln::vis::View* view) const;

private:
    Situation(const Situation&) = delete;
    Situation& operator=(const Situation&) = delete;

    qln::internal::PimplPointerHolder<SituationPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
