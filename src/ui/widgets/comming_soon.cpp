/*
 * Plays the clip player found on its own object at each tap; without one, taps do nothing.
 */
#include "ui/widgets/comming_soon.h"

#include "engine/animation/clip_player.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(CommingSoon);

void CommingSoon::Created() {
    if (auto* player = Object().GetComponent<ClipPlayer>()) animation = Ref<ClipPlayer>(*player);
}

void CommingSoon::OnPointerClick(PointerEventData&) {
    ClipPlayer* player = animation.Get();
    if (!player) return;
    // Rewound first, so a tap during playback restarts the clip.
    player->Rewind();
    player->Play();
}

bool CommingSoon::IsPlaying() const { return animation && animation->IsPlaying(); }

}  // namespace Zestory
