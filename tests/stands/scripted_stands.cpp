// The scripted stands: each runs a piece of the game once and logs what it did.

#include <google/protobuf/util/json_util.h>

#include "base/collection_util.h"
#include "base/files.h"
#include "base/loop.h"
#include "base/random.h"
#include "base/routine.h"
#include "base/small_utils.h"
#include "devtools/mix_system2/mix_system.h"
#include "engine/assets/resources.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "level/stats/level_stats.h"
#include "stand.h"
#include "ui/widgets/flying_items.h"

namespace Zestory::Tests {

// The logger is created on the first call and shared from then on, so stands can use it without
// depending on the order in which static objects are set up.
const Logger& StandLog() {
    static const Logger log("Stands");
    return log;
}

// A standard exception ends the run with an error in the log instead of leaving the component's
// start, and the pass line is then not reached. Nothing here logs that line: Run has to call
// Passed itself as its last step.
void ScriptedStand::Start() {
    try {
        Run();
    } catch (const std::exception& e) {
        StandLog().Error("the stand's run stopped", e);
    }
}

void ScriptedStand::Passed() const { StandLog().Info(PassLine); }

// ---- FlyingItemsCalculatorTest: how many icons fly for an amount ----

class FlyingItemsCalculatorTest : public ScriptedStand {
protected:
    void Run() override {
        // Ten amounts in steps of 1, ten in steps of 10 and ten in steps of 100 make thirty log
        // lines. The ranges meet at 10 and at 100, so those two amounts appear twice.
        std::vector<std::uint32_t> amounts;
        for (std::uint32_t a = 1; a <= 10; ++a) amounts.push_back(a);
        for (std::uint32_t a = 10; a <= 100; a += 10) amounts.push_back(a);
        for (std::uint32_t a = 100; a <= 1000; a += 100) amounts.push_back(a);
        for (const std::uint32_t amount : amounts)
            StandLog().InfoFormat("resourceCount {0}; iconsCount {1};", amount,
                                  FlyingItemsCalculator::GetFlyingItemsCount(amount));
    }
};
ZESTORY_COMPONENT(FlyingItemsCalculatorTest);

// ---- CollectionUtilTest: the reproducible sort on two small lists ----

class CollectionUtilTest : public ScriptedStand {
protected:
    void Run() override {
        std::vector<int> five{1, 2, 3, 4, 5};
        std::vector<int> six{1, 2, 3, 4, 5, 9};
        // A three-way comparison whose sign decides the order: for 1 and 5 it gives 4, which by
        // the usual convention puts 5 first. The fronts to look for in the log are then 5 and 9.
        const auto descending = [](int a, int b) { return b - a; };
        CollectionUtil::QuickSort(five, descending);
        CollectionUtil::QuickSort(six, descending);
        StandLog().InfoFormat("{0} {1}", five.front(), six.front());
        Passed();
    }
};
ZESTORY_COMPONENT(CollectionUtilTest);

// ---- SimplePoolTest: the stack of reusable objects ----

class SimplePoolTest : public ScriptedStand {
public:
    struct PoolElement {
        int Value = 0;
    };

protected:
    void Run() override {
        Random random = GetLoop().Stream("stands.pool");
        // The factory holds `random` by reference, so the stream has to be declared before the
        // pool in order to outlive it.
        SimplePool<PoolElement> pool([&random] { return PoolElement{random.Range(0, 100)}; }, 5);
        pool.Return(PoolElement{random.Range(0, 100)});
        for (int i = 0; i < 2; ++i) pool.Return(pool.Get());
        std::vector<PoolElement> taken;
        taken.reserve(6);
        // Takes six elements before giving any back, so the pool has to serve six at the same
        // time; all six are returned before the count is logged.
        for (int i = 0; i < 6; ++i) taken.push_back(pool.Get());
        for (PoolElement& element : taken) pool.Return(element);
        StandLog().InfoFormat("pool of {0}", pool.Count());
        Passed();
    }
};
ZESTORY_COMPONENT(SimplePoolTest);

// ---- DistanceAggregatorTest: sums of five-frame windows ----

class DistanceAggregatorTest : public ScriptedStand {
protected:
    void Run() override {
        int calls = 0;
        // The callback writes to the local `calls`, which works because the aggregator is local
        // too and is destroyed first. The counter stops at 3, while later sums are still logged.
        DistanceAggregator aggregator(5, Callback<float>(*this, [&calls](float sum) {
                                          if (calls < 3) ++calls;
                                          StandLog().InfoFormat("window sum {0}, call {1}", sum, calls);
                                      }));
        // Both ends are included, so feed(1, 5, 1) adds five frames.
        const auto feed = [&](std::uint64_t from, std::uint64_t to, float distance) {
            for (std::uint64_t frame = from; frame <= to; ++frame) aggregator.Add(frame, distance);
        };
        // Five frames of 1 add up to 5, and the next five of 0.5 add up to 2.5.
        feed(1, 5, 1);
        feed(6, 10, 0.5f);
        feed(11, 13, 1);
        feed(15, 17, 1);  // frame 14 is skipped
        // Frames 15 to 17 are fed a second time before 18 and 19, so the frame number steps back
        // from 17 to 15 here.
        feed(15, 19, 1);
        Passed();
    }
};
ZESTORY_COMPONENT(DistanceAggregatorTest);

// ---- MixSystemTest: the count-based mix model, a thousand times over ----

class MixSystemTest : public Component {
public:
    static constexpr const char* ConfigFile = "Tests/Scripts/MixSystem2/mix_system.json";
    static constexpr int Repeats = 1000;

protected:
    void Start() override { StartRoutine(Mix(GetScene().GetResources().Root() / ConfigFile)); }

private:
    // The path is taken by value because the coroutine goes on after Start has returned, when a
    // reference to Start's temporary would be dead. Being static, the routine uses nothing of the
    // component.
    static Routine Mix(std::filesystem::path file) {
        co_await WaitSeconds(2);
        const auto text = IOUtils::ReadTextFile(file);
        config_game::ConfigMixSystem config;
        // A missing file and text that does not parse end the same way, with one error and no
        // mixing. The test of `text` has to come first, as the parse dereferences it.
        if (!text || !google::protobuf::util::JsonStringToMessage(*text, &config).ok()) {
            StandLog().WithField("path", file.string()).Error("the mix system's test file cannot be read");
            co_return;
        }
        MixSystem2::MixSystem mix(config);
        int mixed = 0;
        for (int i = 0; i < Repeats; ++i) {
            const MixSystem2::Product* cheese = mix.CreateProduct(config_common::Cheese);
            const MixSystem2::Product* bun = mix.CreateProduct(config_common::BreadHotdog);
            // A round without both products is skipped, yet it still counts among the repeats in
            // the final line.
            if (!cheese || !bun) continue;
            // Works on a copy, so the sliced stage is added to this round's cheese and not to the
            // product that the mix system handed out as const.
            MixSystem2::Product slice = *cheese;
            mix.TryAddStage(slice, config_common::Cheese, config_common::Sliced);
            mixed += mix.TryMix(slice, *bun) ? 1 : 0;
        }
        StandLog().InfoFormat("mixed {0} of {1}", mixed, Repeats);
    }
};
ZESTORY_COMPONENT(MixSystemTest);

}  // namespace Zestory::Tests
