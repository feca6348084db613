// Draws the kitchen's objects off screen as a sheet per kind; with ZESTORY_VIEW_SHOTS=folder/ the
// sheets are kept as PNGs, to look at. Each object is made from the game's own content.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <algorithm>
#include <cmath>

#include "base/files.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/render_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/source_tree.h"

namespace Zestory {
namespace {

// The members are built from the top down, each from those above it, and destroyed in reverse;
// keep this order when adding one.
struct ObjectSheets : ::testing::Test {
    SteppedClock clock;
    Loop loop{clock, 3};
    Resources resources{Testing::SourceContent(), loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};

    ObjectSheets() {
        scene.MakeActive();
        graphics.SetScreenSize(960, 960);
        graphics.SetQualityLevel(QualitySettings::High);
        // Where there is no window the graphics get no device: the sheets are still built and run,
        // but not drawn.
        if (auto& w = Testing::SharedWindow::Get().window) graphics.AttachDevice(&w->Device());
    }

    // Lays the templates of a folder out in rows, seen from the front above at the game's tilt.
    void Sheet(const std::string& name, const std::vector<std::string>& paths, float spacing) {
        // The smallest near-square grid that holds all: 10 paths give 4 columns and 3 rows. There
        // must be at least one path, as the row count divides by the columns.
        int columns = int(std::ceil(std::sqrt(float(paths.size()))));
        int rows = (int(paths.size()) + columns - 1) / columns;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            SceneObject* o = scene.Instantiate(paths[i]);
            ASSERT_NE(o, nullptr) << paths[i];
            o->SetActive(true);
            const std::size_t row = i / std::size_t(columns);
            // Centres the grid on the origin: 4 columns at 0.8 run from -1.2 to 1.2. The first row
            // gets the largest z, farthest from the camera.
            float x = (float(i % std::size_t(columns)) - float(columns - 1) / 2) * spacing;
            float z = (float(rows - 1) / 2 - float(row)) * spacing;
            o->GetTransform().SetPosition({x, 0, z});
        }
        SceneObject& camera = scene.CreateObject("Camera");
        auto& c = camera.AddComponent<Camera>();
        c.backgroundColor = Color{1.0f, 0.9f, 0.75f, 1};
        c.fieldOfView = 30;
        // The longer side sets the distance: 4 columns at 0.8 make 3.2, so the camera stands 4.64
        // up and 4.32 back. From there the origin lies about 47 degrees down, close to the tilt
        // set below.
        float extent = float(std::max(columns, rows)) * spacing;
        camera.GetTransform().SetPosition({0, extent * 1.45f, -extent * 1.35f});
        // Turns every root half round, the camera included, which is why the camera's own rotation
        // is set only afterwards.
        if (name == "figures")
            for (std::size_t i = 0; i < scene.RootCount(); ++i)
                scene.GetRoot(i).GetTransform().SetRotation(Euler({0, 180, 0}));
        camera.GetTransform().SetRotation(Euler({48, 0, 0}));
        for (int i = 0; i < 3; ++i) {
            clock.Advance(Millis(16));
            scene.RunFrame();
        }
        // By now each template has been made and has lived through three frames, which is all that
        // is tested without a device.
        if (!graphics.Device()) return;
        graphics.DrawFrame();
        if (const char* folder = std::getenv("ZESTORY_VIEW_SHOTS"))
            IOUtils::WriteBinaryFile(folder, name + ".png", EncodePng(graphics.Capture()));
    }

    static std::vector<std::string> Folder(const std::string& folder) {
        std::vector<std::string> out;
        // Looks at this folder only, not at those inside it.
        for (const auto& e : std::filesystem::directory_iterator(Testing::SourceContent() / folder))
            if (e.path().extension() == ".yaml") out.push_back(folder + "/" + e.path().stem().string());
        // Directory order is unspecified; sorting keeps each object in the same cell from run to
        // run.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The dish pictures of the order bubbles, side by side on the bubble's cream.
TEST_F(ObjectSheets, RecipePictures) {
    const auto folder = Testing::SourceContent() / "Restaurant" / "Textures" / "Recipes";
    std::vector<Image> pictures;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        AssetSource source;
        source.file = e.path();
        source.fileName = e.path().filename().string();
        // An unreadable file becomes an empty byte list, leaving the verdict to the check on the
        // decoded picture.
        source.bytes = IOUtils::ReadBinaryFile(e.path()).value_or(std::vector<std::uint8_t>{});
        pictures.push_back(LoadPicture(source));
        ASSERT_FALSE(pictures.back().Empty()) << source.fileName;
    }
    const char* out = std::getenv("ZESTORY_VIEW_SHOTS");
    // Every picture has been decoded and checked by here; only the sheet depends on the variable.
    if (!out) return;
    const int columns = 8, cell = 136;
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    Image sheet(columns * cell, rows * cell, Color32{255, 244, 220, 255});
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Image& p = pictures[i];
        // Rows are counted down from the highest y: with 3 rows, picture 0 starts at (4, 276) and
        // picture 9 at (140, 140).
        const int ox = int(i % columns) * cell + 4, oy = (rows - 1 - int(i / columns)) * cell + 4;
        for (int y = 0; y < p.height && y < cell; ++y)
            for (int x = 0; x < p.width && x < cell; ++x) {
                // The picture's colours are added unscaled, so they must already be multiplied by
                // their alpha. Red 100 at alpha 128 over the cream's 255 gives 100 + 127 = 227; a
                // colour no greater than its alpha can't pass 255.
                Color32 c = p.At(x, y), b = sheet.At(ox + x, oy + y);
                const int a = c.a;
                sheet.Set(ox + x, oy + y,
                          Color32{std::uint8_t(c.r + b.r * (255 - a) / 255), std::uint8_t(c.g + b.g * (255 - a) / 255),
                                  std::uint8_t(c.b + b.b * (255 - a) / 255), 255});
            }
    }
    IOUtils::WriteBinaryFile(out, "recipes.png", EncodePng(sheet));
}

TEST_F(ObjectSheets, Products) { Sheet("products", Folder("Restaurant/Arena/Products"), 0.8f); }
TEST_F(ObjectSheets, Figures) {
    auto all = Folder("Restaurant/Arena/Characters");
    // The customers sit in a subfolder that the listing above doesn't enter.
    for (const auto& c : Folder("Restaurant/Arena/Characters/Customers")) all.push_back(c);
    // The name is more than the file's: Sheet compares it to decide on the half turn.
    Sheet("figures", all, 1.3f);
}
TEST_F(ObjectSheets, Devices) { Sheet("devices", Folder("Restaurant/Arena/Devices"), 1.4f); }

}  // namespace
}  // namespace Zestory
