#pragma once
// Keeps content out of notches, rounded corners and system bars. `SafeAreaController` decides
// the safe rectangle in screen pixels through a platform strategy; `SafeArea` stretches its
// panel, through its anchors, to that rectangle of its full-screen parent.
//
// Android uses the platform's own safe area from system version 28 on; older versions take
// fixed top and bottom insets for listed device models. The desktop uses the editor's offsets,
// which are empty unless the scene sets some, so the whole window is safe there.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "engine/scene/fields.h"
#include "engine/scene/transform.h"

namespace Zestory {

// A rectangle in screen pixels, origin bottom left.
struct ScreenRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct OffsetValue {
    float Top = 0;
    float Bottom = 0;

    // Top and Bottom as fractions of the height.
    ScreenRect GetRelativeRect(float width, float height) const;
    // Top and Bottom in pixels.
    ScreenRect GetAbsoluteRect(float width, float height) const;
    void Describe(Fields& fields);
};

struct DevicesOffset {
    OffsetValue offsetValue;
    // Fragments of device model names.
    std::vector<std::string> devices;

    // The model contains one of the fragments (case-sensitive).
    bool HasDevice(const std::string& deviceModel) const;
    void Describe(Fields& fields);
};

struct Offsets {
    std::vector<DevicesOffset> devicesOffsets;

    // The first family that lists the model.
    std::optional<OffsetValue> GetOffset(const std::string& deviceModel) const;
    void Describe(Fields& fields);
};

// What a strategy asks of the device.
struct SafeAreaPlatform {
    std::string deviceModel;
    // The platform's own safe rectangle for a screen of that size.
    std::function<ScreenRect(int width, int height)> platformSafeArea;
};

class ISafeArea {
public:
    virtual ~ISafeArea() = default;
    virtual ScreenRect GetSafeArea(int screenWidth, int screenHeight) const = 0;
};

class AndroidSafeArea : public ISafeArea {
public:
    // `sdkVersion` none: it could not be read, which counts as 0 (with an error).
    AndroidSafeArea(Offsets offsets, std::optional<int> sdkVersion, SafeAreaPlatform platform);
    ScreenRect GetSafeArea(int screenWidth, int screenHeight) const override;

private:
    Offsets offsets;
    int sdkVersion = 0;
    SafeAreaPlatform platform;
};

class IOSSafeArea : public ISafeArea {
public:
    IOSSafeArea(Offsets offsets, SafeAreaPlatform platform)
        : offsets(std::move(offsets)), platform(std::move(platform)) {}
    ScreenRect GetSafeArea(int screenWidth, int screenHeight) const override;

private:
    Offsets offsets;
    SafeAreaPlatform platform;
};

class EditorSafeArea : public ISafeArea {
public:
    EditorSafeArea(OffsetValue absoluteOffset, OffsetValue relativeOffset)
        : absoluteOffset(absoluteOffset), relativeOffset(relativeOffset) {}
    ScreenRect GetSafeArea(int screenWidth, int screenHeight) const override;

private:
    OffsetValue absoluteOffset;
    OffsetValue relativeOffset;
};

class SafeAreaController : public SceneSingleton<SafeAreaController> {
public:
    ScreenRect GetSafeArea() const;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // Replaces the strategy (a phone's, in tests).
    void SetStrategy(std::unique_ptr<ISafeArea> strategy) { safeArea = std::move(strategy); }

    void Describe(Fields& fields) override;

protected:
    void AwakeInternal() override;

private:
    Offsets iosOffsets;
    Offsets androidOffsets;
    OffsetValue editorAbsoluteOffset;
    OffsetValue editorRelativeOffset;
    std::unique_ptr<ISafeArea> safeArea;
};

class SafeArea : public Component {
public:
    // Applies the safe rectangle when it, the screen size or the orientation changed.
    void Refresh();
    ScreenRect GetSafeArea() const;
    void ApplySafeArea(const ScreenRect& r);
    int ScreenWidth() const;
    int ScreenHeight() const;

    void Describe(Fields& fields) override;

protected:
    void Start() override { Refresh(); }

private:
    enum class Orientation { Unknown, Portrait, Landscape };
    Orientation CurrentOrientation() const;

    ScreenRect lastSafeArea;
    std::pair<int, int> lastScreenSize{0, 0};
    Orientation lastOrientation = Orientation::Unknown;
    bool logging = false;
};

}  // namespace Zestory
