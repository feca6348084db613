// The highlight stand: device views that show their click and selection where they are tapped.

#include "engine/input/pointer.h"
#include "engine/render/texture.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "stand.h"
#include "view/devices/device_view.h"

namespace Zestory::Tests::Rendering {

// Dresses the scene's device views once at start, then turns each press into a click and a
// selection on the device under the pointer. The toggle operations work apart from that: two of
// them swap a pair of effect objects, and the third sends one shared state to the scene's
// animators.
class HighlightController : public Component {
public:
    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Required("glowHighlightEffect", glowHighlightEffect);
        fields.Required("innerHighlightEffect", innerHighlightEffect);
        fields.Required("matcapTexture", matcapTexture);
        fields.Required("highlightTexture", highlightTexture);
        fields.Operation("ToggleInnerHighlighting", &HighlightController::ToggleInnerHighlighting);
        fields.Operation("ToggleGlowHighlighting", &HighlightController::ToggleGlowHighlighting);
        fields.Operation("ToggleAnimations", &HighlightController::ToggleAnimations);
    }

    // The other effect goes off first, so at most one of the two is on afterwards; a second call
    // in a row leaves both off.
    void ToggleGlowHighlighting() {
        innerHighlightEffect->SetActive(false);
        glowHighlightEffect->SetActive(!glowHighlightEffect->ActiveSelf());
    }
    void ToggleInnerHighlighting() {
        glowHighlightEffect->SetActive(false);
        innerHighlightEffect->SetActive(!innerHighlightEffect->ActiveSelf());
    }
    // One flag serves all animators, whatever each was playing before. It starts false, so the
    // first call sends state 1 and the second sends 0.
    void ToggleAnimations() {
        isAnimationPlaying = !isAnimationPlaying;
        const int state = isAnimationPlaying ? 1 : 0;
        for (DeviceAnimatorAbstract* animator : GetScene().FindComponents<DeviceAnimatorAbstract>())
            animator->SetState(state);
        for (DeviceAnimator* animator : GetScene().FindComponents<DeviceAnimator>()) animator->Play(state);
    }

protected:
    // Runs once, so a device view added to the scene later gets none of this setup. The property
    // block is applied last, after the highlight settings and the matcap texture are set.
    void Start() override {
        for (DeviceViewAbstract* device : GetScene().FindComponents<DeviceViewAbstract>()) {
            device->InitRenderers();
            device->SetHighlightSettings(highlightTexture, DeviceSelectionSettings{});
            device->SetMatCapTexture(matcapTexture);
            device->ApplyPropertyBlock();
        }
    }
    void Update() override {
        EventSystem* input = EventSystem::Of(GetScene());
        if (!input || !input->PointerPressedThisFrame(0)) return;
        const auto position = input->PointerPosition(0);
        if (!position) return;
        for (const RaycastHit& hit : input->RaycastAll(*position)) {
            if (!hit.object) continue;
            // The ray may hit a child part of a device, so the search climbs the parents and takes
            // the nearest device view. A hit with none above it passes the turn to the next hit,
            // and the first device found ends the search, so one press marks one device.
            for (SceneObject* at = hit.object.Get(); at; at = at->Parent()) {
                if (auto* device = at->GetComponent<DeviceViewAbstract>()) {
                    device->ShowClick();
                    device->ShowSelection();
                    return;
                }
            }
        }
    }

private:
    Ref<SceneObject> glowHighlightEffect;
    Ref<SceneObject> innerHighlightEffect;
    std::shared_ptr<const Texture> matcapTexture;
    std::shared_ptr<const Texture> highlightTexture;
    bool isAnimationPlaying = false;
};
ZESTORY_COMPONENT(HighlightController);

}  // namespace Zestory::Tests::Rendering
