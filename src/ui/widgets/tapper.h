#pragma once
// The ripple under the player's finger, everywhere in the interface. `Tapper` sits in the
// interface root with a few `TapEffect` ripples; each press of the primary pointer plays the
// first idle ripple there, or, when all are busy, the one closest to finishing.

#include <string>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"

namespace Zestory {

class TapEffect : public Component {
public:
    bool IsBusy = false;
    // Seconds left.
    float Timer = 0;

    void Play();
    void SetPosition(const Vec2& localPoint);
    float LifeTime() const { return lifeTime; }

    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    float lifeTime = 0.45f;
    Ref<RectTransform> rect;
    Ref<ClipPlayer> effectAnimation;
    Ref<Graphic> circle;
    Ref<Graphic> center;
};

class Tapper : public Component {
public:
    // The ripple that a new tap takes.
    TapEffect* PickEffect() const;
    // Plays a ripple at a screen point (pixels from the bottom left).
    void Tap(const Vec2& screenPosition);

    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    std::vector<Ref<TapEffect>> tapEffects;
    Ref<RectTransform> rect;
    // The sound clip of a tap; empty for none.
    std::string tapSound = "tap";
};

}  // namespace Zestory
