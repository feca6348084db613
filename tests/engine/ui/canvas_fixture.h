#pragma once
// A 1080 x 1920 canvas over a 540 x 960 screen (scale 0.5), with an event system.

#include <stdexcept>
#include <string>

#include "engine/engine_fixture.h"
#include "engine/input/pointer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace Zestory::Testing {

struct CanvasFixture : SceneFixture {
    EventSystem input{scene};
    CanvasSystem& system = CanvasSystem::Of(scene);
    SceneObject& root = scene.CreateObject("Canvas", nullptr, true);
    Canvas& canvas = root.AddComponent<Canvas>();
    CanvasScaler& scaler = root.AddComponent<CanvasScaler>();

    CanvasFixture() {
        system.SetScreenSize({540, 960});
        Frames(1);
    }

    // A rect of `size` canvas units centred at `at` (from the canvas centre).
    SceneObject& Rect(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = scene.CreateObject(name, parent ? parent : &root, true);
        RectTransform& r = *o.GetRectTransform();
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(at);
        return o;
    }

    // The object a template of this text makes on the canvas; it throws when nothing is made.
    SceneObject& FromTemplate(const std::string& path, const std::string& text) {
        files.Write(path + ".yaml", text);
        SceneObject* made = scene.Instantiate(path, &root);
        if (!made) throw std::runtime_error("the template " + path + " made nothing");
        return *made;
    }

    // Canvas units from the centre to screen pixels.
    static Vec2 Screen(Vec2 canvasPoint) { return (canvasPoint + Vec2{540, 960}) * 0.5f; }

    void Tap(Vec2 canvasPoint) {
        input.PointerDown(0, Screen(canvasPoint));
        Frames(1);
        input.PointerUp(0, Screen(canvasPoint));
        Frames(1);
    }
};

}  // namespace Zestory::Testing
