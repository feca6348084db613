#pragma once
// Small helpers of the kitchen scenes: colour gradients on renderers (one blender per renderer,
// an animator over many, or a lit window running round them), a fader that darkens a subtree of
// the interface, a blob shadow that follows a moving object, and switches of many components.

#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class Graphic;
class MeshRenderer;

namespace Helpers::Art {

class MaterialColorBlender : public Component {
public:
    void Describe(Fields& fields) override;
    float Transition() const { return transition; }
    // Clamped to 0..1 and applied at once.
    void SetTransition(float value);
    void OnUpdate();
    MeshRenderer* GetRenderer();

    std::vector<Color> colors;

private:
    float transition = 0;
    float prevTransition = 0;
    PropertyBlock materialPropertyBlock;
    Ref<MeshRenderer> renderer;
};

class MaterialColorsAnimator : public Component {
public:
    void Describe(Fields& fields) override;
    void Add(MaterialColorBlender& blender) { materialColors.emplace_back(blender); }
    // For `smoothOutTime`, changes are approached at `smoothOutSpeed` instead of applied at once.
    void SmoothOut() { smoothTimer = smoothOutTime; }
    void SetTransition(float t);
    void SetRingTransition();

    std::vector<Ref<MaterialColorBlender>> materialColors;
    float Transition = 0;
    float smoothOutSpeed = 10;
    float smoothOutTime = 0.3f;
    float ringWinSize = 0.3f;
    bool ring = false;

    static float GetRingValue(float position);
    static int GetRingIndex(int index, int length);
    static int GetDistance(int start, int end, int ringSize);

protected:
    void Update() override;

private:
    void SetRingWindow(int start, int index, int ringSize, int length);

    float prevTransition = 0;
    float smoothTimer = 0;
};

}  // namespace Helpers::Art

namespace Helpers {

// 0 shows the stored colours, 1 black.
class Fader : public Component {
public:
    void Describe(Fields& fields) override;
    void Reset() { initialized = false; }
    void SetValue(float v);

    float value = 0;

protected:
    void Update() override;

private:
    void Collect();

    float prevValue = 0;
    bool initialized = false;
    std::vector<Ref<Graphic>> graphics;
    std::vector<Color> originalColors;
};

// Keeps a shadow under a moving object (or between two) at a fixed height, smaller as it rises.
class FollowingShadow : public Component {
public:
    void Describe(Fields& fields) override;

    Ref<Transform> target1;
    Ref<Transform> target2;
    float betweenTargetsLerp = 0;
    float minScale = 0.8f, maxScale = 1;
    float distanceFrameStart = 0, distanceFrameEnd = 1;
    float yPosition = 0;

protected:
    void LateUpdate() override;
};

namespace Components {

class ComponentEnabler : public Component {
public:
    virtual void Enable(bool on) = 0;
    virtual void Init() = 0;
};

// Switches the first other behaviour of its object.
class BehaviorComponentEnabler : public ComponentEnabler {
public:
    void Enable(bool on) override;
    void Init() override;

private:
    Ref<Component> behaviour;
};

class MeshRendererComponentEnabler : public ComponentEnabler {
public:
    void Enable(bool on) override;
    void Init() override;

private:
    Ref<MeshRenderer> meshRenderer;
};

class ComponentsEnableHelper : public Component {
public:
    void Init();
    void Enable(bool on);

private:
    std::vector<Ref<ComponentEnabler>> components;
};

}  // namespace Components
}  // namespace Helpers
}  // namespace Zestory
