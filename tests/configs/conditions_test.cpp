/*
 * Checks how ConditionsService::CheckCondition evaluates conditions parsed from protobuf text. The
 * Values getter supplies the named values and records each name it is asked for, so the tests can
 * check the result and also which lookups were made and in what order. Conditions are passed by
 * pointer, and null means there is no condition to meet. The cases go from absent and empty
 * conditions through integer and string tests to nested compounds.
 */
#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "configs/conditions.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Configs::ConditionsService;

// Named values that remember which names were asked for, in order.
class Values : public Configs::IConditionValueGetter {
public:
    std::map<std::string, std::int64_t> ints;
    std::map<std::string, std::string> texts;
    std::set<std::pair<std::string, std::string>> sets;
    // The getters are const, so the record has to be mutable to be written from them.
    mutable std::vector<std::string> asked;

    std::optional<std::string> GetStringValue(const std::string& name) const override {
        asked.push_back(name);
        auto it = texts.find(name);
        // A missing text is reported as nullopt, which is distinct from an empty text.
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    std::int64_t GetIntValue(const std::string& name) const override {
        asked.push_back(name);
        auto it = ints.find(name);
        // A missing integer reads as -1, the same as a stored -1, so tests that depend on the
        // value set it explicitly.
        return it == ints.end() ? -1 : it->second;
    }
    bool ContainsValue(const std::string& name, const std::string& value) const override {
        asked.push_back(name);
        return sets.count({name, value}) > 0;
    }
};

ConfigCommon::Condition Condition(const std::string& text) {
    ConfigCommon::Condition condition;
    // EXPECT is used because ASSERT cannot be used in a function that returns a value. A text that
    // fails to parse marks the test failed and prints the text, and the test then carries on.
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &condition)) << text;
    return condition;
}

TEST(Conditions, AnAbsentConditionHoldsWithoutAskingAndAnEmptyOneFailsWithAnError) {
    Values values;
    EXPECT_TRUE(ConditionsService::CheckCondition(nullptr, values));
    EXPECT_TRUE(values.asked.empty());
    // The expected text keeps its {} placeholder, so it is matched against the message before a
    // value is put in.
    Testing::ExpectLogError error("condition type {} is unknown");
    const auto empty = Condition("");
    // Null holds, but a condition that exists with no test set does not: it evaluates to false and
    // logs.
    EXPECT_FALSE(ConditionsService::CheckCondition(&empty, values));
}

TEST(Conditions, IntegerTestsCompareSignedAndAskEvenWhenTheOperatorCannotHold) {
    // Each operator just below, at and just above the configured value, which is 0 so that the
    // value below it is negative.
    struct Case {
        const char* op;
        bool below, at, above;
    };
    // A row reads below, at, above for the values -1, 0 and 1. Less, for example, holds only for
    // -1, which would fail if values were compared as unsigned. Contains and NotContains have no
    // meaning for integers and are false throughout.
    const std::vector<Case> cases = {
        {"GreaterOrEqual", false, true, true}, {"Greater", false, false, true},      {"Equal", false, true, false},
        {"NotEqual", true, false, true},       {"Less", true, false, false},         {"LessOrEqual", true, true, false},
        {"Contains", false, false, false},     {"NotContains", false, false, false},
    };
    for (const auto& c : cases) {
        const auto condition = Condition(std::string("IntCondition { Name: 'level' Value: 0 OpType: ") + c.op + " }");
        for (const auto& [v, holds] : {std::pair{-1, c.below}, std::pair{0, c.at}, std::pair{1, c.above}}) {
            // A fresh getter for each check keeps the record to a single lookup, so the comparison
            // below also proves that the name is asked exactly once.
            Values values;
            values.ints["level"] = v;
            EXPECT_EQ(ConditionsService::CheckCondition(&condition, values), holds) << c.op << " at " << v;
            EXPECT_EQ(values.asked, std::vector<std::string>{"level"}) << c.op;
        }
    }
}

TEST(Conditions, StringTestsNeedTheValueAndOrderingOperatorsAskNothing) {
    Values values;
    values.texts["country"] = "NZ";
    values.sets.insert({"tags", "vip"});
    struct Case {
        const char* text;
        bool holds;
        std::size_t asked;
    };
    // The name 'city' has no value, and both Equal and NotEqual fail on it: NotEqual is not simply
    // the negation of Equal. Less is refused before any lookup, hence 0 names asked, unlike the
    // integer test, which asks even for operators it cannot apply.
    const std::vector<Case> cases = {
        {"Name: 'country' Value: 'NZ' OpType: Equal", true, 1},
        {"Name: 'country' Value: 'nz' OpType: Equal", false, 1},
        {"Name: 'country' Value: 'AU' OpType: NotEqual", true, 1},
        {"Name: 'city' Value: 'x' OpType: Equal", false, 1},
        {"Name: 'city' Value: 'x' OpType: NotEqual", false, 1},
        {"Name: 'tags' Value: 'vip' OpType: Contains", true, 1},
        {"Name: 'tags' Value: 'vip' OpType: NotContains", false, 1},
        {"Name: 'country' Value: 'NZ' OpType: Less", false, 0},
    };
    for (const auto& c : cases) {
        // The getter is shared by the rows, so without this the counts would add up and the second
        // row would see 2 instead of 1.
        values.asked.clear();
        const auto condition = Condition(std::string("StringCondition { ") + c.text + " }");
        EXPECT_EQ(ConditionsService::CheckCondition(&condition, values), c.holds) << c.text;
        EXPECT_EQ(values.asked.size(), c.asked) << c.text;
    }
}

TEST(Conditions, CompoundsEvaluateBothSidesLeftFirstAtEveryDepth) {
    Values values;
    values.ints = {{"a", 1}, {"b", 1}, {"c", 1}};
    // Here 'a' already decides the OR, so an evaluation that stopped early would ask only a and c.
    // The expected order a, b, c shows that the right side is evaluated as well and that the
    // nested compound comes before its sibling.
    const auto nested = Condition(R"(CompoundCondition {
        CompoundCondition1 { IntCondition1 { Name: 'a' Value: 1 OpType: Equal } OpType: OR
                             IntCondition2 { Name: 'b' Value: 1 OpType: Equal } }
        OpType: AND
        IntCondition2 { Name: 'c' Value: 1 OpType: Equal } })");
    EXPECT_TRUE(ConditionsService::CheckCondition(&nested, values));
    EXPECT_EQ(values.asked, (std::vector<std::string>{"a", "b", "c"}));

    // Both sides hold but no OpType is given, and the compound is false. From here on only results
    // are compared, so the names recorded earlier need no clearing.
    const auto unknown = Condition(R"(CompoundCondition {
        IntCondition1 { Name: 'a' Value: 1 OpType: Equal } IntCondition2 { Name: 'b' Value: 1 OpType: Equal } })");
    EXPECT_FALSE(ConditionsService::CheckCondition(&unknown, values));
    // A compound without a left side treats it as false: OR with a true right side gives true, and
    // AND with the same right side gives false.
    const auto orEmptyLeft =
        Condition("CompoundCondition { OpType: OR IntCondition2 { Name: 'a' Value: 1 OpType: Equal } }");
    EXPECT_TRUE(ConditionsService::CheckCondition(&orEmptyLeft, values));
    const auto andEmptyLeft =
        Condition("CompoundCondition { OpType: AND IntCondition2 { Name: 'a' Value: 1 OpType: Equal } }");
    EXPECT_FALSE(ConditionsService::CheckCondition(&andEmptyLeft, values));
}

}  // namespace
}  // namespace Zestory
