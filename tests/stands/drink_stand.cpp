// The drink machine stand: a cola machine's view plays its fill on the Unix clock.

#include "base/loop.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "level/grid/cell.h"
#include "stand.h"
#include "view/devices/dispenser_views.h"

namespace Zestory::Tests::Devices::Views {

// Plays a dispenser view's fill on demand, with no kitchen behind it. Run only raises a flag,
// which the next Update clears before handing the view a start and an end time. The same clock
// reading then drives the view's animation for as long as the view reports itself started, and the
// optional text shows the current clip's name or "Idle".
class DrinkDispenserTest : public Component {
public:
    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Required("DrinkDispenserView", view);
        fields.Value("run", run);
        fields.Value("duration", duration);
        fields.Value("startOffset", startOffset);
        fields.Optional("clipText", clipText);
        fields.Operation("Run", &DrinkDispenserTest::Run);
    }

    // The stand's button: the next frame plays a fill.
    void Run() { run = true; }

protected:
    // The view gets the address of a cell held as a member, so the cell outlasts this call.
    void Start() override {
        Zestory::Devices::DeviceInfo info;
        info.Config.set_devicetypeid(SvConfigCommon::ColaMachine);
        view->Init(info, &cell);
    }
    void Update() override {
        const std::int64_t now = GetLoop().GetClock().WallMillis();
        if (run) {
            run = false;
            // With startOffset 500 and duration 3000, a run at 10000 fills from 10500 to 13500.
            view->PlayAnimation(now, now + startOffset, now + startOffset + duration);
            StandLog().InfoFormat("fill from {0} to {1}", now + startOffset, now + startOffset + duration);
        }
        if (view->IsStarted()) view->UpdateAnimation(now);
        if (clipText) clipText->SetText(view->CurrentAnimation().empty() ? "Idle" : view->CurrentAnimation());
    }

private:
    Ref<DrinkDispenserView> view;
    bool run = false;
    std::int64_t duration = 3000;
    std::int64_t startOffset = 0;
    Ref<Text> clipText;
    Cell cell{Coord{0, 0}};
};
ZESTORY_COMPONENT(DrinkDispenserTest);

}  // namespace Zestory::Tests::Devices::Views
