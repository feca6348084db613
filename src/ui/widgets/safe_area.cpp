/*
 * Works out which part of the screen is free of system cutouts and fits a panel to it. On awake
 * the controller records the screen size in pixels and settles on one strategy, which turns that
 * size into a rectangle from a table of device models, the platform's callback or scene offsets.
 * Each panel component reads size and rectangle from the single controller, compares them with
 * what it applied last, and writes the result as anchor fractions. The controller must therefore
 * have awoken before a panel refreshes.
 */
#include "ui/widgets/safe_area.h"

#include "base/format.h"
#include "base/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace Zestory {
namespace {

// The first system version whose own safe area is trusted.
constexpr int TrustedSafeAreaSdk = 28;

const Logger& SafeAreaLog() {
    static const Logger log("SafeArea");
    return log;
}

ScreenRect FullScreen(int width, int height) { return {0, 0, float(width), float(height)}; }

}  // namespace

ZESTORY_COMPONENT(SafeAreaController);
ZESTORY_COMPONENT(SafeArea);

// On a height of 2000, Top 0.05 and Bottom 0.02 give y = 40 and a height of 2000 - 100 - 40 =
// 1860. Insets are not clamped, so fractions adding up to more than 1 give a negative height.
ScreenRect OffsetValue::GetRelativeRect(float width, float height) const {
    return {0, Bottom * height, width, height - Top * height - Bottom * height};
}

ScreenRect OffsetValue::GetAbsoluteRect(float width, float height) const {
    return {0, Bottom, width, height - Top - Bottom};
}

void OffsetValue::Describe(Fields& fields) {
    fields.Value("Top", Top);
    fields.Value("Bottom", Bottom);
}

// A family without fragments matches no model, while an empty fragment is found in every string
// and so matches them all.
bool DevicesOffset::HasDevice(const std::string& deviceModel) const {
    for (const auto& fragment : devices)
        if (deviceModel.find(fragment) != std::string::npos) return true;
    return false;
}

void DevicesOffset::Describe(Fields& fields) {
    fields.Value("OffsetValue", offsetValue);
    fields.Value("devices", devices);
}

// List order decides when fragments of two families match the same model, so the more specific
// family has to come first.
std::optional<OffsetValue> Offsets::GetOffset(const std::string& deviceModel) const {
    for (const auto& family : devicesOffsets)
        if (family.HasDevice(deviceModel)) return family.offsetValue;
    return std::nullopt;
}

void Offsets::Describe(Fields& fields) { fields.Value("devicesOffsets", devicesOffsets); }

AndroidSafeArea::AndroidSafeArea(Offsets o, std::optional<int> sdk, SafeAreaPlatform p)
    : offsets(std::move(o)), platform(std::move(p)) {
    // An unreadable version ends as 0, which is below the limit, so such a device is still looked
    // up in the model table.
    if (sdk) {
        sdkVersion = *sdk;
    } else {
        SafeAreaLog().WithField("ex", "the system version is unknown").Error("cannot get android sdk version");
        sdkVersion = 0;
    }
}

// A model the table does not list falls through to the platform's callback, and without a callback
// the whole screen counts as usable.
ScreenRect AndroidSafeArea::GetSafeArea(int w, int h) const {
    if (sdkVersion < TrustedSafeAreaSdk)
        if (auto offset = offsets.GetOffset(platform.deviceModel)) return offset->GetRelativeRect(float(w), float(h));
    return platform.platformSafeArea ? platform.platformSafeArea(w, h) : FullScreen(w, h);
}

// The table wins here whatever the system version, and its insets are pixels, not fractions as on
// Android.
ScreenRect IOSSafeArea::GetSafeArea(int w, int h) const {
    if (auto offset = offsets.GetOffset(platform.deviceModel)) return offset->GetAbsoluteRect(float(w), float(h));
    return platform.platformSafeArea ? platform.platformSafeArea(w, h) : FullScreen(w, h);
}

// Both offsets add up. On a height of 1000, relative 0.1 top and 0.05 bottom give y = 50, height =
// 850; absolute 20 top and 10 bottom then make it y = 60, height = 820.
ScreenRect EditorSafeArea::GetSafeArea(int w, int h) const {
    ScreenRect r = relativeOffset.GetRelativeRect(float(w), float(h));
    r.y += absoluteOffset.Bottom;
    r.height -= absoluteOffset.Top + absoluteOffset.Bottom;
    return r;
}

void SafeAreaController::Describe(Fields& fields) {
    SceneSingleton::Describe(fields);
    fields.Value("iosOffsets", iosOffsets);
    fields.Value("androidOffsets", androidOffsets);
    fields.Value("editorAbsoluteOffset", editorAbsoluteOffset);
    fields.Value("editorRelativeOffset", editorRelativeOffset);
}

void SafeAreaController::AwakeInternal() {
    SceneSingleton::AwakeInternal();
    const Vec2 screen = CanvasSystem::Of(GetScene()).ScreenSize();
    ScreenWidth = int(screen.x);
    // A strategy set before this point is kept; the default fills only an empty slot.
    ScreenHeight = int(screen.y);
    // The desktop build is the editor's case: no notch, only what the scene sets.
    if (!safeArea) safeArea = std::make_unique<EditorSafeArea>(editorAbsoluteOffset, editorRelativeOffset);
}

ScreenRect SafeAreaController::GetSafeArea() const {
    return safeArea ? safeArea->GetSafeArea(ScreenWidth, ScreenHeight) : FullScreen(ScreenWidth, ScreenHeight);
}

void SafeArea::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("logging", logging);
}

int SafeArea::ScreenWidth() const { return SafeAreaController::Instance()->ScreenWidth; }
int SafeArea::ScreenHeight() const { return SafeAreaController::Instance()->ScreenHeight; }
ScreenRect SafeArea::GetSafeArea() const { return SafeAreaController::Instance()->GetSafeArea(); }

// Reads the canvas directly, not the size the controller recorded. A square screen counts as
// portrait.
SafeArea::Orientation SafeArea::CurrentOrientation() const {
    const Vec2 screen = CanvasSystem::Of(GetScene()).ScreenSize();
    return screen.y >= screen.x ? Orientation::Portrait : Orientation::Landscape;
}

void SafeArea::Refresh() {
    const ScreenRect r = GetSafeArea();
    const std::pair<int, int> size{ScreenWidth(), ScreenHeight()};
    const Orientation orientation = CurrentOrientation();
    // `lastOrientation` starts as Unknown, which `CurrentOrientation` never returns, so the first
    // call gets past this check.
    if (r == lastSafeArea && size == lastScreenSize && orientation == lastOrientation) return;
    lastScreenSize = size;
    lastOrientation = orientation;
    ApplySafeArea(r);
}

void SafeArea::ApplySafeArea(const ScreenRect& r) {
    lastSafeArea = r;
    RectTransform* panel = Object().GetRectTransform();
    const float w = float(ScreenWidth()), h = float(ScreenHeight());
    if (!panel || w <= 0 || h <= 0) return;
    // Anchors are fractions of the parent, hence the check for a zero size above. On 1000 x 2000,
    // a rectangle at y = 100 with height 1800 gives vertical anchors 0.05 and 0.95.
    panel->SetAnchors({r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h});
    if (logging)
        SafeAreaLog().Info(Format("New safe area applied to {0}: x={1}, y={2}, ", Object().Name(), r.x, r.y) +
                           Format("w={0}, h={1} ", r.width, r.height) + Format("on full extents w={0}, h={1}", w, h));
}

}  // namespace Zestory
