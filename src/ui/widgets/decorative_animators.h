#pragma once
// Decorations that a view places on one object and then only starts: a colour pulse, a jumping
// or wobbling wave, an appearance, an eased move, sprite and texture flip-books, a grey-out and
// two look-at followers. None changes game state or reports its end. (The scale pulse and the
// shared alpha are in small_animators.h.)
//
// Each keeps a timer and a duration and is idle while the timer has reached the duration; a fresh
// one is idle until `Run`. They run on the game's scaled frame time. Interpolations by an easing
// curve are clamped, so a curve that overshoots stops at the end value.

#include <memory>
#include <vector>

#include "base/lerp_function.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class Graphic;
class MeshRenderer;
class Material;
class RectTransform;
class Sprite;
class Texture;
class Transform;
namespace UI {
class Image;
}

// Pulses a graphic's colour to `color2` and back to `color1`, again and again when looped.
// Hiding the object restores the colour it had when first shown.
class PingPongColorAnimator : public Component {
public:
    void Run();
    void Stop();
    bool IsRunning() const { return isInitialized && timer < lerpTime; }

    void Describe(Fields& fields) override;

protected:
    void Created() override { Initialize(); }
    void Update() override;
    void Disabled() override;

private:
    // Unguarded: each call takes the graphic's colour again.
    void Initialize();

    float lerpTime = 8;
    Color color1{1, 1, 1, 1};
    Color color2{1, 1, 1, 1};
    FunctionType functionTypeIn = FunctionType::linear;
    FunctionType functionTypeOut = FunctionType::linear;
    bool looped = false;
    float timer = 0;
    Color startLerpColor;
    Color endLerpColor;
    Color initialColor;
    bool lerpForward = false;
    Ref<Graphic> graphic;
    bool isInitialized = false;
};

// A sine wave on the anchored position (and optionally the scale) that dies within a second when
// `fade` is set: an arrow that hops to draw the eye.
class JumpWaveAnimator : public Component {
public:
    void Run() { timer = 0; }
    bool IsRunning() const { return timer < lerpTime; }

    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;
    void Disabled() override;

private:
    float lerpTime = 3;
    float jumpAmptitude = 40;
    float scaleAmptitude = 1;
    float frequency = 20;
    bool x = false;
    bool y = true;
    bool useScale = true;
    bool fade = true;
    bool acceleration = true;
    bool invercePosition = false;
    bool inverceScale = false;
    FunctionType functionType = FunctionType::easeInCubic;
    float timer = 0;
    Ref<RectTransform> rectTransform;
    Vec3 initialScale{1, 1, 1};
    Vec3 initialPosition{0, 0, 0};
};

// A wobble about z whose amplitude dies within one second; looped, it starts again each
// `lerpTime`.
class RotationWaveAnimator : public Component {
public:
    void Run(float lerpTime, float amplitude, float frequency, FunctionType functionType, bool looped);
    void Run() { timer = 0; }
    void SetLooped(bool value) { looped = value; }

    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;
    void Disabled() override;

private:
    float lerpTime = 3;
    float amptitude = 40;  // degrees
    float frequency = 20;
    FunctionType functionType = FunctionType::easeInCubic;
    bool looped = false;
    float timer = 0;
    int derection = 1;
    Quat initialRotation{1, 0, 0, 0};
};

// How an element comes into view: sliding in along x or y, growing while its pictures fade in,
// fading in, or one scale pulse that shrinks back twice as fast as it grew.
class AppearanceAnimator : public Component {
public:
    enum class ApearType { None, Horizontal, Vertical, ScaleFade, Fade, PingPongScale };

    void Run();
    void SetStartTime(float seconds) { startTime = seconds; }

    void Describe(Fields& fields) override;

protected:
    void Created() override { Initialize(); }
    void Update() override;

private:
    void Initialize();
    // The images of the active children and their active descendants, deepest first.
    void CollectImages(SceneObject& parent);

    Vec3 startPosition{0, 0, 0};
    ApearType apearanceType = ApearType::None;
    FunctionType functionType = FunctionType::linear;
    float startTime = 0;
    float apearTime = 0;
    Vec3 targetPosition{0, 0, 0};
    Ref<RectTransform> rectTransform;
    std::vector<Ref<UI::Image>> images;
    float timer = 0;
    bool lerpForward = false;
    Vec3 initialScale{1, 1, 1};
    Vec3 startLerpValue{0, 0, 0};
    Vec3 endLerpValue{0, 0, 0};
    float lerpTime = 0;
    float sinceStart = 0;
    float scaleValue = 1.2f;
    float scaleDelta = 0.2f;
    bool isInitialized = false;
};

// Moves its object from one point to another over a time, along an easing curve.
class SmoothMover : public Component {
public:
    void Move(const Vec3& from, const Vec3& to, float time, FunctionType function, bool local);
    bool IsMoving() const { return timer < flyingTime; }

    void Describe(Fields& fields) override;

protected:
    void Created() override { timer = flyingTime; }
    void Update() override;

private:
    void Place(const Vec3& position);

    FunctionType functionType = FunctionType::linear;
    float flyingTime = 1;
    float timer = 0;
    Vec3 startPosition{0, 0, 0};
    Vec3 endPosition{0, 0, 0};
    bool isLocal = false;
};

// Shows `sprites` one after another on its object's image, `lenth` seconds for the whole set;
// looped, ping-pong (back again after the last), or once.
class SpriteAnimator : public Component {
public:
    void Run();
    void Stop();
    bool IsPlaying() const { return play; }
    int Index() const { return index; }

    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    void Reset(bool playing);

    std::vector<std::shared_ptr<const Sprite>> sprites;
    float lenth = 1;
    bool looped = false;
    bool pingPong = false;
    Ref<UI::Image> image;
    float timer = 0;
    int index = 0;
    float step = 0;
    bool play = false;
    bool forward = true;
};

// Swaps the main texture of its mesh renderer every `frequency` seconds, round the list.
class TextureAnimator : public Component {
public:
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    std::vector<std::shared_ptr<const Texture>> frames;
    float frequency = 0;  // seconds a frame
    Ref<MeshRenderer> meshrenderer;
    int currentIndex = 0;
    float time = 0;
};

// Greys the listed images by `Grayscale` (0 colour, 1 grey), each through its own copy of the
// grayscale material.
class GrayscaleAnimator : public Component {
public:
    float GetGrayscale() const { return grayscale; }
    void SetGrayscale(float value);
    void Initialize();

    void Describe(Fields& fields) override;

protected:
    void Created() override { Initialize(); }

private:
    std::shared_ptr<const Material> material;
    std::vector<Ref<UI::Image>> images;
    std::vector<std::shared_ptr<Material>> copies;
    float grayscale = 0;
    bool isInitialized = false;
};

// Turns its object's forward axis toward a target that it follows with a lag.
class LookAtTarget : public Component {
public:
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    Ref<Transform> _target;
    float _speed = 0.5f;
    Vec3 _lookAtTarget{0, 0, 0};
};

// Tilts its object about x toward the main camera, ignoring the sideways offset: a name plate
// over a 3D figure.
class LookAtCamera : public Component {
protected:
    void LateUpdate() override;
};

}  // namespace Zestory
