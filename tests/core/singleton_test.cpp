/*
 * Covers two kinds of singleton: a scene component that is found or made on demand in the active
 * scene, and a data asset held through a shared pointer. ProfileKeeper and TuningTable record
 * their own hooks, so the tests can compare how often and in what order these ran. The fixture
 * makes its scene active first, because a missing component is created there as a root object.
 */
#include <gtest/gtest.h>
#include <string>

#include "core/singleton.h"
#include "engine/engine_fixture.h"
#include "engine/scene/fields.h"

namespace Zestory {
namespace {

class ProfileKeeper : public SceneSingleton<ProfileKeeper> {
public:
    int awakenings = 0;
    std::string flavour;
    // Makes flavour settable from a template, which is how the template test tells a loaded keeper
    // from a blank one.
    void Describe(Fields& fields) override { fields.Value("flavour", flavour); }

protected:
    void AwakeInternal() override {
        SceneSingleton::AwakeInternal();
        ++awakenings;
    }
};
ZESTORY_COMPONENT(ProfileKeeper);

class TuningTable : public AssetSingleton<TuningTable> {
public:
    int resets = 0;
    int speed = 0;
    // The hooks in the order they ran.
    std::string hooks;
    void Describe(Fields& fields) override { fields.Value("speed", speed); }
    bool Valid() const { return IsValid(); }

protected:
    // Counted apart from hooks, so the expected hook texts below hold no entry for it.
    void Reset() override { ++resets; }
    void InternalEnable() override { hooks += "enable "; }
    void InternalDisable() override { hooks += "disable "; }
    void InternalDestroy() override { hooks += "destroy "; }
};
ZESTORY_DATA_ASSET(TuningTable);

struct Singletons : Testing::SceneFixture {
    Singletons() { scene.MakeActive(); }
};

TEST_F(Singletons, AMissingInstanceIsMadeOnceOnANewObject) {
    ProfileKeeper* first = ProfileKeeper::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Object().Name(), "ProfileKeeper");
    EXPECT_EQ(first->awakenings, 1);
    EXPECT_EQ(ProfileKeeper::Instance(), first);
    EXPECT_EQ(scene.RootCount(), 1u);
}

TEST_F(Singletons, AnObjectAlreadyInTheSceneIsTheInstance) {
    auto& placed = scene.CreateObject("Application").AddComponent<ProfileKeeper>();
    EXPECT_EQ(ProfileKeeper::Instance(), &placed);
    EXPECT_EQ(scene.RootCount(), 1u);
}

TEST_F(Singletons, AfterDestructionTheNextReadMakesAFreshOne) {
    ProfileKeeper* first = ProfileKeeper::Instance();
    ProfileKeeper::DestroyIfHasInstance();
    EXPECT_FALSE(ProfileKeeper::HasInstance());
    ProfileKeeper* second = ProfileKeeper::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(ProfileKeeper::HasInstance());
}

TEST_F(Singletons, DestroyingASecondObjectClearsTheInstanceUntilTheFirstIsFoundAgain) {
    auto& first = scene.CreateObject("a").AddComponent<ProfileKeeper>();
    auto& second = scene.CreateObject("b").AddComponent<ProfileKeeper>();
    EXPECT_EQ(ProfileKeeper::Instance(), &first) << "the first to wake";
    // The held instance is dropped although b was not it. The object a is still in the scene, so
    // the next read finds it instead of making a third.
    second.Object().Destroy();
    EXPECT_FALSE(ProfileKeeper::HasInstance());
    EXPECT_EQ(ProfileKeeper::Instance(), &first);
}

TEST_F(Singletons, ASingletonTemplateIsUsedWhenThereIsOne) {
    // The template is looked up as Singleton/ plus the class name. Its ProfileKeeper key sets the
    // component's fields, while Extra becomes a child object.
    files.Write("Singleton/ProfileKeeper.yaml", "ProfileKeeper: {flavour: from template}\nExtra: {}\n");
    ProfileKeeper* made = ProfileKeeper::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->flavour, "from template");
    EXPECT_EQ(made->Object().Name(), "ProfileKeeper");
    EXPECT_NE(made->Object().Find("Extra"), nullptr);
}

TEST_F(Singletons, AnAssetSingletonWithoutAResourceIsMadeEmptyAndReset) {
    std::shared_ptr<TuningTable> table = TuningTable::Instance();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->resets, 1);
    EXPECT_EQ(table->speed, 0);
    EXPECT_EQ(TuningTable::Instance(), table);
    EXPECT_EQ(table->resets, 1) << "a held instance is not reset again";
    EXPECT_EQ(TuningTable::FileName(), "TuningTable");
}

TEST_F(Singletons, OnlyTheRegisteredAssetHearsItsHooksAndALetGoInstanceIsMadeAgain) {
    // Lets go of a table that an earlier test may have left, so the hooks below start from a new
    // one.
    TuningTable::DestroyInstance();
    std::shared_ptr<TuningTable> first = TuningTable::Instance();
    EXPECT_TRUE(first->Valid());
    EXPECT_EQ(first->hooks, "enable ");
    TuningTable::DestroyInstance();
    // The test's own shared pointer keeps the released table alive, which is why its hooks can
    // still be read.
    EXPECT_EQ(first->hooks, "enable disable destroy ");
    EXPECT_FALSE(first->Valid());
    EXPECT_FALSE(TuningTable::HasInstance());
    TuningTable::DestroyInstance();
    EXPECT_EQ(first->hooks, "enable disable destroy ") << "a second release finds nothing to end";

    std::shared_ptr<TuningTable> second = TuningTable::Instance();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->resets, 1);
    // Constructed directly, not through Instance, so it is not the registered table and does not
    // count as valid.
    TuningTable unregistered;
    EXPECT_FALSE(unregistered.Valid());
}

}  // namespace
}  // namespace Zestory
