// What every registered component declares to the templates: each of its named choices is a
// value of its own, so that no name a template writes silently means another.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace Zestory {
namespace {

// Keeps the enum fields a component declares.
struct EnumFields final : Fields {
    struct Declared {
        std::string field;
        std::vector<EnumName> names;
    };
    std::vector<Declared> declared;

protected:
    void Declare(const FieldSlot& slot) override {
        if (!slot.enumNames.empty())
            declared.push_back({std::string(slot.name), {slot.enumNames.begin(), slot.enumNames.end()}});
    }
};

TEST(ComponentFields, EachNamedChoiceOfAComponentIsAValueOfItsOwn) {
    int tables = 0;
    for (const std::string& name : ComponentRegistry::Names()) {
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(name);
        ASSERT_NE(entry, nullptr) << name;
        const std::unique_ptr<Component> component = entry->make();
        EnumFields fields;
        component->Describe(fields);
        for (const auto& field : fields.declared) {
            ++tables;
            std::set<std::string> names;
            std::set<int> values;
            for (const EnumName& choice : field.names) {
                if (choice.name.empty()) continue;  // a gap in the numbers of a message's enum
                EXPECT_TRUE(names.insert(std::string(choice.name)).second)
                    << name << "." << field.field << ": " << choice.name << " named twice";
                EXPECT_TRUE(values.insert(choice.value).second)
                    << name << "." << field.field << ": " << choice.name << " means " << choice.value
                    << ", which another name means already";
            }
        }
    }
    EXPECT_GT(tables, 20) << "the interface's components declare their choices";
}

}  // namespace
}  // namespace Zestory
