/*
 * Runs small visual effects frame by frame: a running effect adds the frame time to its timer,
 * turns the timer into a fraction of its duration and writes the resulting colour, position, scale
 * or rotation, while the flip-books step through a list instead. The tweens share one convention:
 * rewinding the timer to 0 starts them, and a timer at or past the duration means idle. Resting
 * values are captured on creation or first use, before an effect has moved anything, because later
 * frames are computed from them. The colour pulse and the two waves also write those values back
 * when disabled.
 */
#include "ui/widgets/decorative_animators.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/loop.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

ZESTORY_COMPONENT(PingPongColorAnimator);
ZESTORY_COMPONENT(JumpWaveAnimator);
ZESTORY_COMPONENT(RotationWaveAnimator);
ZESTORY_COMPONENT(AppearanceAnimator);
ZESTORY_COMPONENT(SmoothMover);
ZESTORY_COMPONENT(SpriteAnimator);
ZESTORY_COMPONENT(TextureAnimator);
ZESTORY_COMPONENT(GrayscaleAnimator);
ZESTORY_COMPONENT(LookAtTarget);
ZESTORY_COMPONENT(LookAtCamera);

namespace {

// The numbers follow the declaration order of ApearType, so reordering or inserting an enumerator
// there means changing this table too.
constexpr EnumName ApearTypeNames[] = {{"None", 0},      {"Horizontal", 1}, {"Vertical", 2},
                                       {"ScaleFade", 3}, {"Fade", 4},       {"PingPongScale", 5}};

float DeltaTime(const Component& component) { return component.GetLoop().Time().deltaTime; }

// A duration of zero or less counts as finished, which also avoids dividing by zero. The result is
// not capped: a timer of 0.52 over 0.5 seconds gives 1.04 on the last frame.
float Progress(float timer, float duration) { return duration > 0 ? timer / duration : 1.0f; }

// Changes only the alpha and keeps the colour's other channels. The clamp holds back easing curves
// that leave the range 0 to 1.
void SetAlpha(Graphic& graphic, float alpha) {
    Color c = graphic.GetColor();
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    graphic.SetColor(c);
}

}  // namespace

// --- PingPongColorAnimator ---

void PingPongColorAnimator::Describe(Fields& fields) {
    // Only the settings are listed; the timer, the direction and the captured colours are running
    // state that Initialize and Run fill in.
    Component::Describe(fields);
    fields.Value("lerpTime", lerpTime);
    fields.Value("color1", color1);
    fields.Value("color2", color2);
    fields.Enum("functionTypeIn", functionTypeIn, FunctionTypeNames);
    fields.Enum("functionTypeOut", functionTypeOut, FunctionTypeNames);
    fields.Value("looped", looped);
}

// The colour taken here is the one Stop restores, so a call in the middle of a pulse would make a
// half-blended colour the resting one. That is why Run and Stop check isInitialized first. Setting
// the timer to the duration leaves the pulse idle.
void PingPongColorAnimator::Initialize() {
    graphic = Ref<Graphic>(GetComponent<Graphic>());
    if (graphic) initialColor = graphic->GetColor();
    timer = lerpTime;
    isInitialized = true;
}

// Starts from the colour shown now rather than from color1, so a restart in mid-pulse does not
// jump.
void PingPongColorAnimator::Run() {
    if (!isInitialized) Initialize();
    timer = 0;
    startLerpColor = graphic ? graphic->GetColor() : initialColor;
    endLerpColor = color2;
    lerpForward = true;
}

void PingPongColorAnimator::Stop() {
    if (!isInitialized) Initialize();
    if (graphic) graphic->SetColor(initialColor);
    timer = lerpTime;
}

void PingPongColorAnimator::Disabled() {
    if (isInitialized) Stop();
}

void PingPongColorAnimator::Update() {
    if (!isInitialized || timer >= lerpTime || !graphic) return;
    timer += DeltaTime(*this);
    const float progress = Progress(timer, lerpTime);
    // Each leg takes the whole lerpTime, so a full pulse lasts twice that: 16 seconds with the
    // default of 8. A pulse that is not looped ends on color1; only Stop or disabling brings
    // initialColor back.
    if (lerpForward) {
        graphic->SetColor(Lerp(startLerpColor, endLerpColor, LerpFunction::Get(0, 1, progress, functionTypeIn)));
        if (timer >= lerpTime) {
            lerpForward = false;
            timer = 0;
            // The way back starts from the colour really reached, so the turn is seamless even if
            // the first curve does not end exactly on color2.
            startLerpColor = graphic->GetColor();
            endLerpColor = color1;
        }
        return;
    }
    graphic->SetColor(Lerp(startLerpColor, endLerpColor, LerpFunction::Get(0, 1, progress, functionTypeOut)));
    if (timer >= lerpTime && looped) Run();
}

// --- JumpWaveAnimator ---

void JumpWaveAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("lerpTime", lerpTime);
    fields.Value("jumpAmptitude", jumpAmptitude);
    fields.Value("scaleAmptitude", scaleAmptitude);
    fields.Value("frequency", frequency);
    fields.Value("x", x);
    fields.Value("y", y);
    fields.Value("useScale", useScale);
    fields.Value("fade", fade);
    fields.Value("acceleration", acceleration);
    fields.Value("invercePosition", invercePosition);
    fields.Value("inverceScale", inverceScale);
    fields.Enum("functionType", functionType, FunctionTypeNames);
}

// Takes the resting position and scale that the wave swings around and that Disabled puts back.
void JumpWaveAnimator::Created() {
    rectTransform = Ref<RectTransform>(Object().GetRectTransform());
    initialScale = GetTransform().LocalScale();
    if (rectTransform) initialPosition = Vec3(rectTransform->AnchoredPosition(), 0);
    timer = lerpTime;
}

void JumpWaveAnimator::Update() {
    if (timer >= lerpTime) return;
    timer += DeltaTime(*this);
    // With acceleration, frequency is the total number of radians in the run: 20 gives about 3.2
    // swings however long lerpTime is. Without it, frequency is radians per second, so a longer
    // run has more swings.
    const float phase = acceleration ? LerpFunction::Get(0, 1, Progress(timer, lerpTime), functionType) : timer;
    // The fade counts raw seconds: the wave dies after one second whatever its length.
    const float dying = fade ? std::max(0.0f, 1 - timer) : 1.0f;
    if (rectTransform) {
        const float wave = std::sin(phase * frequency) * (invercePosition ? -1.0f : 1.0f);
        const float a = jumpAmptitude * dying;
        Vec2 anchored = rectTransform->AnchoredPosition();
        // The offset is added to the resting position, not to the current one, so frames do not
        // add up to a drift. An axis that is switched off keeps its present value.
        if (x) anchored.x = initialPosition.x + a * wave;
        if (y) anchored.y = initialPosition.y + a * wave;
        rectTransform->SetAnchoredPosition(anchored);
    }
    if (useScale) {
        const float wave = std::sin(phase * frequency) * (inverceScale ? -1.0f : 1.0f);
        const float s = scaleAmptitude * dying;
        Vec3 scale = GetTransform().LocalScale();
        if (x) scale.x = initialScale.x + s * wave;
        if (y) scale.y = initialScale.y + s * wave;
        GetTransform().SetLocalScale(scale);
    }
}

void JumpWaveAnimator::Disabled() {
    GetTransform().SetLocalScale(initialScale);
    if (rectTransform) rectTransform->SetAnchoredPosition(Vec2(initialPosition));
    timer = lerpTime;
}

// --- RotationWaveAnimator ---

void RotationWaveAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("lerpTime", lerpTime);
    fields.Value("amptitude", amptitude);
    fields.Value("frequency", frequency);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("looped", looped);
    fields.Value("derection", derection);
}

void RotationWaveAnimator::Created() {
    initialRotation = GetTransform().Rotation();
    timer = lerpTime;
}

// The arguments replace the stored settings, so a later Run without arguments repeats this wobble.
void RotationWaveAnimator::Run(float time, float amplitude, float waveFrequency, FunctionType function, bool loop) {
    lerpTime = time;
    amptitude = amplitude;
    frequency = waveFrequency;
    functionType = function;
    looped = loop;
    Run();
}

void RotationWaveAnimator::Update() {
    if (timer < lerpTime) {
        timer += DeltaTime(*this);
        const float e = LerpFunction::Get(0, 1, Progress(timer, lerpTime), functionType);
        // The amplitude shrinks with raw seconds: 40 degrees allows at most 20 after half a second
        // and none from one second on. With a lerpTime of 3, a looped wobble therefore rests for
        // about two seconds before the next. A derection of -1 mirrors the swing.
        const float angle = amptitude * std::max(0.0f, 1 - timer) * std::sin(e * frequency) * float(derection);
        GetTransform().SetLocalRotation(AngleAxis(angle, Vec3(0, 0, 1)));
    } else if (looped) {
        timer = 0;
    }
}

void RotationWaveAnimator::Disabled() {
    GetTransform().SetRotation(initialRotation);
    timer = lerpTime;
}

// --- AppearanceAnimator ---

void AppearanceAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("startPosition", startPosition);
    fields.Enum("apearanceType", apearanceType, ApearTypeNames);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("startTime", startTime);
    fields.Value("apearTime", apearTime);
    fields.Value("scaleValue", scaleValue);
}

// The guard matters because Run calls this each time: a second capture during a slide would take a
// half-way position as the target. scaleDelta is measured on x alone, for example 1.2 - 1.0 = 0.2.
void AppearanceAnimator::Initialize() {
    if (isInitialized) return;
    rectTransform = Ref<RectTransform>(Object().GetRectTransform());
    if (rectTransform) targetPosition = Vec3(rectTransform->AnchoredPosition(), 0);
    initialScale = GetTransform().LocalScale();
    scaleDelta = scaleValue - initialScale.x;
    isInitialized = true;
}

// An inactive child is skipped with its whole subtree. The parent's own image is not collected, so
// the Fade case in Run adds it separately.
void AppearanceAnimator::CollectImages(SceneObject& parent) {
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
        SceneObject& child = parent.GetChild(i);
        if (!child.ActiveSelf()) continue;
        CollectImages(child);
        if (auto* image = child.GetComponent<UI::Image>()) images.emplace_back(*image);
    }
}

// Slides and ScaleFade take their starting position or scale here, before the startTime delay, so
// the element waits in that state until Update begins to move it.
void AppearanceAnimator::Run() {
    Initialize();
    timer = 0;
    lerpTime = apearTime;
    sinceStart = 0;
    Transform& transform = GetTransform();
    switch (apearanceType) {
        case ApearType::Horizontal:
            if (rectTransform)
                rectTransform->SetAnchoredPosition({startPosition.x, rectTransform->AnchoredPosition().y});
            break;
        case ApearType::Vertical:
            if (rectTransform)
                rectTransform->SetAnchoredPosition({rectTransform->AnchoredPosition().x, startPosition.y});
            break;
        case ApearType::ScaleFade:
            images.clear();
            CollectImages(Object());
            transform.SetLocalScale(Vec3(0, 0, 0));
            break;
        case ApearType::Fade:
            images.clear();
            CollectImages(Object());
            if (auto* own = GetComponent<UI::Image>()) images.emplace_back(*own);
            break;
        // With a resting scale of 1.0 and a peak of 1.2, a start at 1.1 gets (1.2 - 1.1) / 0.2,
        // half of apearTime. If the peak equals the resting scale, the duration is 0 and Update
        // leaves the pulse idle.
        case ApearType::PingPongScale:
            // A pulse started part-way up takes only the rest of its time.
            lerpTime = scaleDelta != 0 ? (scaleValue - transform.LocalScale().x) / scaleDelta * apearTime : 0;
            startLerpValue = transform.LocalScale();
            endLerpValue = Vec3(1, 1, 1) * scaleValue;
            lerpForward = true;
            break;
        case ApearType::None: break;
    }
}

void AppearanceAnimator::Update() {
    if (!isInitialized || apearanceType == ApearType::None) return;
    const float dt = DeltaTime(*this);
    // The delay is counted apart from the timer, and the frame that completes it only counts;
    // movement starts on the next one.
    if (sinceStart < startTime) {
        sinceStart += dt;
        return;
    }
    if (timer >= lerpTime) return;
    timer += dt;
    const float e = LerpFunction::Get(0, 1, Progress(timer, lerpTime), functionType);
    Transform& transform = GetTransform();
    switch (apearanceType) {
        case ApearType::Horizontal:
            if (rectTransform)
                rectTransform->SetAnchoredPosition(
                    {Lerp(startPosition.x, targetPosition.x, e), rectTransform->AnchoredPosition().y});
            break;
        case ApearType::Vertical:
            if (rectTransform)
                rectTransform->SetAnchoredPosition(
                    {rectTransform->AnchoredPosition().x, Lerp(startPosition.y, targetPosition.y, e)});
            break;
        case ApearType::ScaleFade:
            for (auto& image : images)
                if (image) SetAlpha(*image, e);
            transform.SetLocalScale(Lerp(Vec3(0, 0, 0), Vec3(1, 1, 1), e));
            break;
        case ApearType::Fade:
            for (auto& image : images)
                if (image) SetAlpha(*image, e);
            break;
        case ApearType::PingPongScale: {
            // Linear whatever the curve; the way back runs at twice the clock's speed.
            if (!lerpForward) timer += dt;
            const float t = Progress(timer, lerpTime);
            transform.SetLocalScale(
                Vec3(Lerp(startLerpValue.x, endLerpValue.x, t), Lerp(startLerpValue.y, endLerpValue.y, t), 0));
            // Turns round once at the peak. The way back gets a duration in proportion to the
            // distance, but the timer advances twice per frame: with an apearTime of 0.4, a full
            // pulse grows for 0.4 seconds and shrinks for 0.2. When that leg ends, lerpForward is
            // false and the timer stays at the end, so the pulse goes idle.
            if (lerpForward && timer >= lerpTime) {
                lerpForward = false;
                startLerpValue = transform.LocalScale();
                endLerpValue = initialScale;
                timer = 0;
                lerpTime = scaleDelta != 0 ? (transform.LocalScale().x - initialScale.x) / scaleDelta * apearTime : 0;
            }
            break;
        }
        case ApearType::None: break;
    }
}

// --- SmoothMover ---

void SmoothMover::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("flyingTime", flyingTime);
    fields.Value("isLocal", isLocal);
}

// isLocal decides the space for both end points, so the two positions given to Move must be in the
// same one.
void SmoothMover::Place(const Vec3& position) {
    if (isLocal)
        GetTransform().SetLocalPosition(position);
    else
        GetTransform().SetPosition(position);
}

// Overwrites the described settings as well as the end points, and places the object at the start
// at once instead of waiting for the next update.
void SmoothMover::Move(const Vec3& from, const Vec3& to, float time, FunctionType function, bool local) {
    timer = 0;
    startPosition = from;
    endPosition = to;
    flyingTime = time;
    functionType = function;
    isLocal = local;
    Place(from);
}

void SmoothMover::Update() {
    if (timer >= flyingTime) return;
    timer += DeltaTime(*this);
    // The last frame uses the end point itself, so the object lands exactly there whatever the
    // curve returns or however far the timer ran over.
    if (timer >= flyingTime)
        Place(endPosition);
    else
        Place(Lerp(startPosition, endPosition, LerpFunction::Get(0, 1, Progress(timer, flyingTime), functionType)));
}

// --- SpriteAnimator ---

void SpriteAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("sprites", sprites);
    fields.Value("lenth", lenth);
    fields.Value("looped", looped);
    fields.Value("pingPong", pingPong);
}

void SpriteAnimator::Created() {
    image = Ref<UI::Image>(GetComponent<UI::Image>());
    Stop();
}

// Computes the time per sprite again, so a changed lenth or list counts from the next Run or Stop:
// 1 second over 4 sprites gives 0.25. The image is not touched here and keeps its sprite until the
// first step.
void SpriteAnimator::Reset(bool playing) {
    timer = 0;
    index = 0;
    play = playing;
    forward = true;
    // With no sprites a frame never comes.
    step = sprites.empty() ? std::numeric_limits<float>::infinity() : lenth / float(sprites.size());
}

void SpriteAnimator::Run() { Reset(true); }
void SpriteAnimator::Stop() { Reset(false); }

void SpriteAnimator::Update() {
    if (!play) return;
    timer += DeltaTime(*this);
    if (timer <= step) return;
    // Keeps the remainder so that uneven frames do not slow the animation down. At most one step
    // is taken per update, so after a long frame the sprites catch up one by one.
    timer -= step;
    index += forward ? 1 : -1;
    const int count = int(sprites.size());
    // With four sprites, ping-pong runs 0 to 3, turns the 4 back into 3 and then descends, so the
    // last sprite is held for two steps. A plain single run stops here with index 0, which puts
    // the first sprite back on the image.
    if (index >= count) {
        if (pingPong) forward = !forward;
        index = pingPong ? count - 1 : 0;
        play = looped || pingPong;
    } else if (index < 0) {
        // Reached only on the way back of a ping-pong. Without looped, one trip there and back
        // ends here, on the first sprite.
        index = 0;
        forward = true;
        play = looped;
    }
    if (image && index < count) image->SetSprite(sprites[std::size_t(index)]);
}

// --- TextureAnimator ---

void TextureAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("frames", frames);
    fields.Value("frequency", frequency);
}

void TextureAnimator::Created() { meshrenderer = Ref<MeshRenderer>(GetComponent<MeshRenderer>()); }

// Runs whenever there are frames, with no call to start it. The first texture is set after one
// interval; the remainder is carried over, so 0.12 seconds against a frequency of 0.1 leaves 0.02.
void TextureAnimator::Update() {
    if (frames.empty()) return;
    time += DeltaTime(*this);
    if (time <= frequency) return;
    time -= frequency;
    if (meshrenderer) meshrenderer->GetMaterial().SetTexture("_MainTex", frames[std::size_t(currentIndex)]);
    currentIndex = (currentIndex + 1) % int(frames.size());
}

// --- GrayscaleAnimator ---

void GrayscaleAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("material", material);
    fields.Value("images", images);
}

// Builds the copies once, so images added to the list later get none.
void GrayscaleAnimator::Initialize() {
    if (isInitialized) return;
    isInitialized = true;
    copies.clear();
    for (auto& image : images) {
        if (!image || !material) {
            // A null entry keeps copies lined up with images, since SetGrayscale uses one index
            // for both.
            copies.push_back(nullptr);
            continue;
        }
        // The shared material stays untouched; greying one animator's images does not change
        // others that use it.
        auto copy = std::make_shared<Material>(*material);
        image->SetMaterial(copy);
        copies.push_back(std::move(copy));
    }
}

// Can be called before Created, because it builds the copies itself. Values outside 0 to 1 are cut
// to the nearest end, so 1.5 is stored and applied as 1.
void GrayscaleAnimator::SetGrayscale(float value) {
    Initialize();
    grayscale = std::clamp(value, 0.0f, 1.0f);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (!copies[i] || !images[i]) continue;
        copies[i]->SetFloat("_EffectAmount", grayscale);
        // The graphic redraws with its material's new value.
        images[i]->SetMaterial(copies[i]);
    }
}

// --- LookAtTarget, LookAtCamera ---

void LookAtTarget::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("_target", _target);
    fields.Value("_speed", _speed);
}

void LookAtTarget::Update() {
    if (!_target) return;
    // Moves the followed point by a share of the remaining gap: a _speed of 0.5 and a frame of
    // 0.02 seconds close 1% of it. The cap at 1 stops a long frame or a high speed from
    // overshooting. The point starts at the origin, so the first turns come from there.
    _lookAtTarget = Lerp(_lookAtTarget, _target->Position(), std::min(1.0f, DeltaTime(*this) * _speed));
    GetTransform().LookAt(_lookAtTarget);
}

void LookAtCamera::LateUpdate() {
    Camera* camera = Camera::Main(GetScene());
    if (!camera) return;
    const Vec3 d = camera->GetTransform().Position() - GetTransform().Position();
    // Dropping x leaves only the tilt: a camera offset of (3, 4, -10) becomes (0, 4, -10).
    const Vec3 toward{0, d.y, d.z};
    // A zero vector has no direction to look along, so the present rotation is kept.
    if (toward == Vec3(0, 0, 0)) return;
    GetTransform().SetRotation(LookRotation(toward));
}

}  // namespace Zestory
