#pragma once
// Plays the game as a player would, for tests: the real game with no window, on the stepped
// clock, driven by the commands of a script (devtools/drive/script.h).
//
// Every tap is a real pointer event through hit-testing, so a covered or disabled control fails
// as it would for a player. A command waits, up to `Options::patienceSeconds` of game time, for
// what it names. A command fails too when an error is logged during it that `allow-error` did not
// announce. Frames are drawn only for screenshots; the game runs the same either way.
//
//     Drive::Driver driver(options, [](Drive::World& world) { /* make the game in world.scene */ });
//     driver.Tap("LobbyWindow.PlayButtonClick");
//
// The driver's stepped wall time is kept in the data folder, and the next run resumes from it; it
// is kept as it goes too, a few seconds ahead, so that a run killed midway resumes after it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "base/random.h"
#include "devtools/drive/script.h"
#include "engine/scene/math.h"

namespace Zestory {

class Clock;
class Loop;
class Resources;
class Scene;
class Graphics;
class EventSystem;
class NetworkPump;
struct DataFolders;

namespace Drive {

struct Options {
    std::filesystem::path content;                    // the content folder
    std::vector<std::filesystem::path> builtContent;  // searched after it: the sounds and clips the build makes
    std::optional<std::filesystem::path> dataDir;     // none: the game's usual data folder
    int width = 540;                                  // of the screen, in pixels
    int height = 960;
    std::uint64_t seed = 1;
    // A back end to play against, in real time; empty: the local one, on the stepped clock.
    std::string server;
    std::string newAccount = "fresh";
    // The local back end serves the cheats window's grants, and the lobby shows its cheats button.
    bool allowCheats = false;
    double patienceSeconds = 300;
};

// Where the game is made: the driver's engine objects, handed to the game's start.
struct World {
    const Options& options;
    Clock& clock;
    Loop& loop;
    Resources& resources;
    Scene& scene;
    Graphics& graphics;
    EventSystem& events;
    // The game's transports, when pumped, register here; the driver pumps them between frames.
    NetworkPump& pump;
    const DataFolders& folders;
    // What the game's start keeps alive (its host, a local back end): dropped first when the
    // driver ends, while the engine's objects still stand.
    std::shared_ptr<void> game;
    // The commands on the back end and the network ("server stop", "network off", ...), when the
    // game's start can carry them out; a reason when one cannot be.
    std::function<std::optional<std::string>(const std::string& command)> control;
};

// Makes the game in the world. The game's own start plugs in here.
using GameStart = std::function<void(World& world)>;

// Whether a command held, and if not, why.
struct Outcome {
    bool held = true;
    std::string why;

    static Outcome Held() { return {}; }
    static Outcome Failed(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return held; }
};

class Driver {
public:
    // Throws std::system_error when the data folder cannot be made.
    Driver(Options options, const GameStart& start);
    ~Driver();
    Driver(const Driver&) = delete;

    World& GetWorld() { return *world; }

    Outcome Run(const Command& command);

    Outcome Wait(double seconds);
    // Until a component of that class (a window or panel) is shown, or none is.
    Outcome WaitFor(const std::string& className);
    Outcome WaitGone(const std::string& className);
    // The shown control bound to "Class.Operation" (or "Class.Operation(argument)").
    Outcome Tap(const std::string& binding);
    Outcome TapText(const std::string& text);
    // Pixels from the bottom left of the screen.
    Outcome TapAt(Vec2 pixel);
    Outcome Drag(Vec2 from, Vec2 to);
    // Into the text field that has the focus.
    Outcome Type(const std::string& text);
    // Seeded random taps and drags, mostly on controls that can be used.
    // N seeded random actions. With a class, each window that first comes to the top is left at
    // once for a screen of that class (as `leave-to` does) before the monkey goes on from there,
    // so that every window it reaches is shown to have a way out.
    Outcome Monkey(int actions, const std::string& leaveTo = {});
    // The way a player gets back: taps the top window's exits, backs, closes and cancels (else
    // what takes the player on: a reveal, the lesson, the window's main button, the screen's tab)
    // until a screen of that class is in front and takes taps. Fails on a screen with no way out.
    Outcome LeaveTo(const std::string& className);
    Outcome Background();
    Outcome Foreground();
    Outcome ExpectText(const std::string& text);
    // Until one of the last few hundred log lines holds the text.
    Outcome ExpectLog(const std::string& text);
    // The top window's main (green) button, or the window itself when a tap on it advances it.
    Outcome TapMain();
    // The kitchen cell at grid column x, row y of the level being played.
    Outcome TapCell(int x, int y);
    // Opens the event map and taps that event.
    Outcome PickEvent(int eventId);
    // Taps where the lesson points, until it asks nothing more.
    Outcome FollowTutorial();
    // The player's cook is played by a bot for the rest of the level.
    Outcome Autoplay();
    // Draws one frame and writes it as PNG.
    Outcome Screenshot(const std::filesystem::path& file);
    // One JSON line: the windows, texts and controls on screen.
    std::string Dump();
    // One JSON line with the game document that the profile holds, in protobuf's text form
    // (fields in number order, so two equal documents print the same): {"gameDocument": TEXT};
    // none before the profile has loaded it.
    std::optional<std::string> DumpProfile() const;
    // "server stop|start|restart|hold|release", "network off|on": see Script's commands.
    Outcome Control(const std::string& command);
    // Errors whose message or logger holds `text` are expected from now on; before the first
    // other command, those that the game's start logged are expected too.
    void AllowError(const std::string& text);

    // One frame of game time, undrawn.
    void Step();
    // Errors logged that nothing announced, oldest first.
    std::vector<std::string> UnexpectedErrors() const;
    // The last `count` log lines, oldest first.
    std::vector<std::string> LogTail(std::size_t count) const;

    static constexpr double FrameSeconds = 1.0 / 60;

private:
    struct Parts;
    class LogWatch;

    // Runs frames until `ready` gives no reason, or fails with its last reason.
    Outcome WaitUntil(const std::function<std::optional<std::string>()>& notReady);
    void Press(Vec2 pixel);
    // A point to tap, and what is there as a "still moving" line names it.
    struct TapTarget {
        Vec2 point;
        std::string name;
    };
    // Presses at the point that `find` gives once it stood still for a frame; `find` gives the
    // point, or why there is none yet.
    Outcome TapWhenStill(const std::function<std::variant<TapTarget, std::string>()>& find);
    struct WayOutChoices;
    WayOutChoices LookForWayOut(const std::string& className);
    // Where a player who wants that screen would tap next, or why there is nowhere.
    std::optional<Vec2> WayOut(const std::string& className, std::string& why);
    void Frame(bool draw);
    double Now() const;
    void SaveClock(std::int64_t aheadMillis = 0);

    Options options;
    std::unique_ptr<Parts> parts;
    std::unique_ptr<World> world;
    std::shared_ptr<LogWatch> logs;
    Random monkey;
    bool backgrounded = false;
    bool commandRan = false;  // other than allow-error
};

// Runs the script to its end, or to its first command that fails, printing to `out` what each
// `dump` gives, each `print`'s text and, on a failure, the script's line, the dump and the log's
// tail. Returns the exit status: 0 only when every command held.
int RunScript(Driver& driver, const Script& script, std::ostream& out);

}  // namespace Drive
}  // namespace Zestory
