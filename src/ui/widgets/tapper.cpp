/*
 * Shows a short ripple and plays a sound where the primary pointer goes down. `Tapper` polls the
 * scene's event system each frame, picks a ripple, moves it to the point converted into the local
 * space of `rect`, and starts it. The ripple then counts down by itself and clears `IsBusy`, which
 * together with `Timer` is what the next pick reads.
 */
#include "ui/widgets/tapper.h"

#include "base/loop.h"
#include "core/audio_manager.h"
#include "engine/input/pointer.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace Zestory {
namespace {

constexpr int PrimaryPointer = 0;

}  // namespace

ZESTORY_COMPONENT(TapEffect);
ZESTORY_COMPONENT(Tapper);

void TapEffect::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("lifeTime", lifeTime);
    fields.Required("rect", rect);
    fields.Required("effectAnimation", effectAnimation);
    fields.Required("circle", circle);
    fields.Required("center", center);
}

void TapEffect::Play() {
    IsBusy = true;
    Timer = lifeTime;
    // A busy ripple can be taken over in mid-play, so the clip goes back to its start and the
    // timer is refilled.
    effectAnimation->Rewind();
    effectAnimation->Play();
}

void TapEffect::SetPosition(const Vec2& localPoint) { rect->SetAnchoredPosition(localPoint); }

void TapEffect::Update() {
    if (!IsBusy) return;
    Timer -= GetLoop().Time().deltaTime;
    // The ripple ends on the first frame that takes the timer below zero: 0.45 s with frames of
    // 0.25 s gives 0.20, then -0.05, so it stops on the second.
    if (Timer >= 0) return;
    effectAnimation->Stop();
    // Zero alpha hides the ripple while its object stays active for the next `Play`.
    for (Graphic* g : {circle.Get(), center.Get()})
        if (g) g->SetColor({1, 1, 1, 0});
    IsBusy = false;
}

void Tapper::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("tapEffects", tapEffects);
    fields.Required("rect", rect);
    fields.Value("tapSound", tapSound);
}

TapEffect* Tapper::PickEffect() const {
    TapEffect* soonest = nullptr;
    for (const auto& effect : tapEffects) {
        TapEffect* e = effect.Get();
        if (!e) continue;
        if (!e->IsBusy) return e;
        // With all busy and 0.3, 0.1 and 0.2 s left, the second is taken; on a tie the earlier one
        // stays. Null entries are skipped, and a list without usable ripples gives null, which
        // makes `Tap` do nothing, sound included.
        if (!soonest || e->Timer < soonest->Timer) soonest = e;
    }
    return soonest;
}

void Tapper::Tap(const Vec2& screenPosition) {
    TapEffect* effect = PickEffect();
    if (!effect) return;
    Canvas* canvas = rect->Object().GetComponentInParent<Canvas>();
    Canvas* cameraCanvas = canvas && !canvas->RootCanvas().IsScreenOverlay() ? &canvas->RootCanvas() : nullptr;
    Vec2 local;
    // If the point cannot be converted, the ripple still plays, at its previous position.
    if (ScreenPointToLocalPointInRectangle(*rect, screenPosition, cameraCanvas, local)) effect->SetPosition(local);
    effect->Play();
    // Through the game's audio manager once it is up; a tap does not bring it up on its own.
    if (AudioManager::HasInstance() && !tapSound.empty()) AudioManager::Instance()->PlaySound(tapSound, false);
}

void Tapper::Update() {
    const EventSystem* input = EventSystem::Of(GetScene());
    if (!input || !input->PointerPressedThisFrame(PrimaryPointer)) return;
    if (auto position = input->PointerPosition(PrimaryPointer)) Tap(*position);
}

}  // namespace Zestory
