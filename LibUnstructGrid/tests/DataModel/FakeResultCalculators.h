#pragma once

// Result calculators and factories made up for the tests: the contract that
// calculator plug-ins implement. A recipe says how a calculator answers; its
// factory makes calculators from it, so a test can change the recipe between
// instances (a calculator that refuses later, another output id string).

#include "DataModel/KRODataFEMModel.h"
#include "Foundation/KROIdentifiers.h"
#include "DataModel/KROResultCalculator.h"
#include "DataModel/KROResultCalculatorParams.h"
#include "DataModel/KROResultCalculatorRegistry.h"
#include "Foundation/KROString.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace calctest {

struct CalculatorRecipe
{
    explicit CalculatorRecipe(std::string calculatorId, std::string resultName = "Calculated",
                              std::string ownIdString = "")
        : id(std::move(calculatorId)), name(std::move(resultName)), outputIdString(std::move(ownIdString))
    {
    }

    std::string id;
    std::string name;
    std::string outputIdString;
    KRFEMResultType type = KRFEM_RESTYPE_SCALAR;
    KRFEMResultMappingType mapping = KRFEM_RESMAPPING_NODES;
    std::vector<KRResultCalculator::InputResultSpec> inputs{{KRFEM_RESTYPE_SCALAR, 1}};
    // Whether the calculator applies; a reason turns a refusal into an error.
    bool accepts = true;
    std::string refusal;
    // Parameters named so are refused by setCalculatorParams.
    std::string refusedParameter = "refused";
    // What the last calculator made from the recipe was initialised with.
    std::string lastInitString;
};

class FakeCalculator : public KRResultCalculator
{
public:
    explicit FakeCalculator(std::shared_ptr<CalculatorRecipe> recipe) : m_recipe(std::move(recipe)) {}

    bool initializeCalculator(const KRDatabaseMetaData&, const KRString& initStr, const KRString& resultIdStr,
                              KRString* errorMessage) override
    {
        ++initCalls;
        initString = std::string(KRString(initStr).ShortChar());
        m_recipe->lastInitString = initString;
        resultIdString = std::string(KRString(resultIdStr).ShortChar());
        if (m_recipe->accepts)
            return true;
        if (!m_recipe->refusal.empty())
            *errorMessage = KRString(m_recipe->refusal.c_str());
        return false;
    }
    KRString calculatorIdString() const override { return KRString(m_recipe->id.c_str()); }
    KRString outputResultName() const override { return KRString(m_recipe->name.c_str()); }
    KRFEMResultType outputResultType() const override { return m_recipe->type; }
    KRString outputResultIdString() const override { return KRString(m_recipe->outputIdString.c_str()); }
    KRFEMResultMappingType resultMapping() const override { return m_recipe->mapping; }
    size_t inputResultCount() const override { return m_recipe->inputs.size(); }
    InputResultSpec inputResultSpec(size_t index) const override { return m_recipe->inputs.at(index); }
    void getCalculatorParams(KRResultCalculatorParams* params) const override { *params = this->params; }
    bool setCalculatorParams(KRResultCalculatorParams const& newParams) override
    {
        if (newParams.hasKey(zvl::String(m_recipe->refusedParameter.c_str())))
            return false;
        params = newParams;
        return true;
    }
    bool calculateResultForModel(const KRResultID& resultId, bool nodeAveraged, KRDataFEMModel* model) const override
    {
        runs.push_back(Run{resultId, nodeAveraged, model});
        return true;
    }

    struct Run
    {
        KRResultID resultId;
        bool nodeAveraged;
        KRDataFEMModel* model;
    };

    int initCalls = 0;
    std::string initString;
    std::string resultIdString;
    KRResultCalculatorParams params;
    mutable std::vector<Run> runs;

private:
    std::shared_ptr<CalculatorRecipe> m_recipe;
};

class FakeFactory : public KRResultCalculatorFactory
{
public:
    explicit FakeFactory(std::shared_ptr<CalculatorRecipe> recipe) : m_recipe(std::move(recipe)) {}

    zvl::ref<KRResultCalculator> createNewCalculatorInstance() const override
    {
        ++created;
        return zvl::ref<KRResultCalculator>(new FakeCalculator(m_recipe));
    }

    mutable int created = 0;

private:
    std::shared_ptr<CalculatorRecipe> m_recipe;
};

// A registry and the recipes behind its factories, by calculator id.
class FakeRegistry
{
public:
    FakeRegistry() : registry(new KRResultCalculatorRegistry) {}

    // Registers a calculator; the recipe can be changed later through it.
    CalculatorRecipe& Add(CalculatorRecipe recipe)
    {
        auto shared = std::make_shared<CalculatorRecipe>(std::move(recipe));
        zvl::ref<FakeFactory> factory(new FakeFactory(shared));
        EXPECT_TRUE(registry->registerCalculator(zvl::String(shared->id.c_str()), factory.p()));
        recipes.push_back(shared);
        return *shared;
    }

    CalculatorRecipe& Recipe(const std::string& id)
    {
        for (auto& recipe : recipes)
        {
            if (recipe->id == id)
                return *recipe;
        }
        throw std::out_of_range(id);
    }

    zvl::ref<KRResultCalculatorRegistry> registry;
    std::vector<std::shared_ptr<CalculatorRecipe>> recipes;
};

inline FakeCalculator* AsFake(KRResultCalculator* calculator)
{
    return dynamic_cast<FakeCalculator*>(calculator);
}

inline std::string Text(const zvl::String& s)
{
    return std::string(KRString(s).ShortChar());
}

} // namespace calctest
