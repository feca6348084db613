#pragma once
// A test that plays the game as a player would, with the script driver's commands: every tap a
// real pointer event through hit-testing, every wait bounded by game time.
//
//     struct Shop : Testing::DriveFixture {};
//     TEST_F(Shop, BuysTheDailyOffer) {
//         StartGame([](Drive::World& world) { world.scene.Instantiate("UI/Shop/ShopWindow"); });
//         Tap("ShopWindow.BuyDailyOffer");
//         ExpectText("Bought!");
//     }
//
// A command that does not hold fails the test with the reason, the dump and the log's tail, and
// returns false; `Try` runs one without failing, for tests of what must not work.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "devtools/drive/driver.h"
#include "devtools/drive/script.h"
#include "engine/engine_fixture.h"
#include "support/log_guard.h"

namespace Zestory::Testing {

class DriveFixture : public ::testing::Test {
protected:
    DriveFixture() {
        options.content = files.Content();
        options.dataDir = files.root / "data";
    }

    // Starts the game (made by `start`) with `options`, written by the test before.
    // A game started before ends first.
    void StartGame(const Drive::GameStart& start) {
        driver.reset();
        driver = std::make_unique<Drive::Driver>(options, start);
    }
    Drive::Driver& Game() { return *driver; }
    Drive::World& GetWorld() { return driver->GetWorld(); }

    bool Wait(double seconds) { return Expect("wait", driver->Wait(seconds)); }
    bool WaitFor(const std::string& className) { return Expect("wait-for " + className, driver->WaitFor(className)); }
    bool WaitGone(const std::string& className) {
        return Expect("wait-gone " + className, driver->WaitGone(className));
    }
    bool Tap(const std::string& binding) { return Expect("tap " + binding, driver->Tap(binding)); }
    bool TapText(const std::string& text) { return Expect("tap-text " + text, driver->TapText(text)); }
    bool TapAt(Vec2 pixel) { return Expect("tap-at", driver->TapAt(pixel)); }
    bool Drag(Vec2 from, Vec2 to) { return Expect("drag", driver->Drag(from, to)); }
    bool Type(const std::string& text) { return Expect("type " + text, driver->Type(text)); }
    bool Monkey(int actions) { return Expect("monkey", driver->Monkey(actions)); }
    bool Background() { return Expect("background", driver->Background()); }
    bool Foreground() { return Expect("foreground", driver->Foreground()); }
    bool ExpectText(const std::string& text) { return Expect("expect-text " + text, driver->ExpectText(text)); }
    bool Screenshot(const std::filesystem::path& file) { return Expect("screenshot", driver->Screenshot(file)); }
    std::string Dump() { return driver->Dump(); }
    // Announces the error to the driver and to the test's own log check, which by default asks
    // that it came while the test ran. A text announced again (to a game started anew) is asked
    // for once.
    void AllowError(const std::string& text, ExpectLogError::Need need = ExpectLogError::MustCome,
                    std::source_location where = std::source_location::current()) {
        driver->AllowError(text);
        if (std::find(allowedTexts.begin(), allowedTexts.end(), text) != allowedTexts.end()) return;
        allowedTexts.push_back(text);
        allowed.push_back(std::make_unique<ExpectLogError>(text, need, where));
    }

    // Runs a script's lines, stopping at the first that does not hold.
    bool Run(const std::string& script) {
        std::optional<Drive::ScriptError> mistake;
        const Drive::Script parsed = Drive::Script::Parse(script, mistake);
        if (mistake) {
            ADD_FAILURE() << "script line " << mistake->line << ": " << mistake->message;
            return false;
        }
        for (const Drive::Command& command : parsed.commands) {
            if (command.name == "allow-error") {
                // As for the driver, a script's announcement allows the error without asking for it.
                AllowError(command.arguments.front(), ExpectLogError::MayNotCome);
                continue;
            }
            if (!Expect("line " + std::to_string(command.line) + ": " + command.source, driver->Run(command)))
                return false;
        }
        return true;
    }

    // Runs a command that may fail, without failing the test.
    Drive::Outcome Try(const std::string& line) {
        std::optional<Drive::ScriptError> mistake;
        const Drive::Script parsed = Drive::Script::Parse(line, mistake);
        if (mistake || parsed.commands.size() != 1) return Drive::Outcome::Failed("not one command: " + line);
        return driver->Run(parsed.commands.front());
    }

    TempContent files;
    Drive::Options options;

private:
    bool Expect(const std::string& what, const Drive::Outcome& outcome) {
        if (outcome) return true;
        std::string tail;
        for (const std::string& line : driver->LogTail(20)) tail += "\n  " + line;
        ADD_FAILURE() << what << ": " << outcome.why << "\ndump: " << driver->Dump() << "\nlog:" << tail;
        return false;
    }

    std::vector<std::unique_ptr<ExpectLogError>> allowed;
    std::vector<std::string> allowedTexts;
    std::unique_ptr<Drive::Driver> driver;
};

}  // namespace Zestory::Testing
