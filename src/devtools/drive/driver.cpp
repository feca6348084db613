/*
 * Plays a script of commands against the running game and stops at the first one that fails.
 * RunScript feeds each command to Driver::Run, which calls the matching method and then also fails
 * the command if the log gained an unexpected error meanwhile. Methods that wait do so by calling
 * Frame, which moves the clock and runs the scene, so conditions are looked at between frames.
 * Taps go to the event system as pixels, found in a fresh ScreenView, through a game hook, or
 * given outright. Without a server the clock is stepped by a fixed amount per frame; with one,
 * real time is kept.
 */
#include "devtools/drive/driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <mutex>
#include <set>
#include <span>
#include <thread>
#include <variant>

#include <google/protobuf/text_format.h>
#include <nlohmann/json.hpp>

#include "base/clock.h"
#include "base/files.h"
#include "base/format.h"
#include "base/log.h"
#include "base/loop.h"
#include "core/game.h"
#include "devtools/drive/game_hooks.h"
#include "devtools/drive/screen_view.h"
#include "engine/assets/resources.h"
#include "engine/input/pointer.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/network_pump.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/window/window.h"
#include "profile/profile_facade.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_manager.h"

namespace Zestory::Drive {
namespace {

// A sixtieth of a second, rounded up: sixty frames make 1,000,000,020 ns.
constexpr std::int64_t FrameNanos = 16'666'667;
constexpr const char* ClockFile = "DriveClock.txt";
// Both the lead written to the file and the time until the next save, so the file stays ahead of
// the clock. Saved at wall time 100,000 it holds 105,000, and the next save comes once the clock
// reaches 105,000.
constexpr std::int64_t ClockKeptAheadMillis = 5000;
// Also the reach of expect-log: a line pushed out by 400 newer ones is no longer found.
constexpr std::size_t KeptLogLines = 400;
constexpr std::size_t TailLines = 40;
// Each step takes a frame, and so do the press and the release, so a drag lasts 12 frames, about
// 0.2 s of stepped time.
constexpr int DragSteps = 10;
constexpr double MonkeyPause = 0.25;  // game seconds after each monkey action

const Logger& DriveLog() {
    static const Logger log("Drive");
    return log;
}

// Where the stepped clock starts: where the last run in this data folder left it.
std::int64_t StartWallMillis(const DataFolders& folders) {
    const auto text = IOUtils::ReadTextFile(folders.data / ClockFile);
    // from_chars leaves this 0 when the text is no number or does not fit, so a missing, damaged,
    // zero or negative value falls back to the default start.
    std::int64_t millis = 0;
    if (text) std::from_chars(text->data(), text->data() + text->size(), millis);
    return millis > 0 ? millis : SteppedClock::DefaultStartWallMillis;
}

// The one window of the process, off screen, made for the first screenshot and kept: closing a
// GL context leaves a block of the driver's own unfreed.
struct Offscreen {
    // Null when opening failed; error then holds the reason that Screenshot reports.
    std::unique_ptr<Window> window;
    std::string error;

    // The function's static is set once, so a failed opening is remembered too: later screenshots
    // report the same error without trying again.
    static Offscreen& Get() {
        static Offscreen* shared = [] {
            auto* made = new Offscreen;
            WindowOptions options;
            options.offscreen = true;
            options.visible = false;
            options.width = 64;
            options.height = 64;
            made->window = Window::Open(options, &made->error);
            return made;
        }();
        return *shared;
    }
};

// True when the hit is the target itself or lies inside it. An icon on a button reaches the
// button, while the panel behind the button does not. A null hit reaches nothing.
bool Reaches(const SceneObject* hit, const SceneObject& target) {
    return hit && (hit == &target || hit->IsChildOf(target));
}

// Takes the leading number and ignores what follows it. Text that does not begin with a number
// makes std::stod throw, so arguments have to be numeric before they get here.
double Number(const std::string& text) { return std::stod(text); }

// For log lines: rounds to whole pixels, halves away from zero, so (12.5, 40.2) reads "13 40".
std::string PixelText(Vec2 pixel) {
    return std::to_string(std::lround(pixel.x)) + " " + std::to_string(std::lround(pixel.y));
}

}  // namespace

// Keeps the log's tail, and the errors that no allow-error announced. Any thread may log.
class Driver::LogWatch : public LogSink {
public:
    // The line is put together before the lock is taken, so threads that log at once hold each
    // other up just for the bookkeeping.
    void Write(const LogRecord& record) override {
        std::string line = "[" + std::string(LogLevelName(record.level)) + "] " + record.logger + ": " + record.message;
        for (const LogField& field : record.fields)
            if (field.name != "msg") line += " " + field.name + "=" + LogValueText(field.value);
        if (!record.exception.empty()) line += " (" + record.exception + ")";
        std::lock_guard lock(mutex);
        // Checked under the same lock that Allow takes, so an error is either tested against a new
        // text here or already listed when Allow looks back.
        if (record.level >= LogLevel::Error && !Allowed(record)) {
            // A copy, because the line is moved into the tail below. The two unexpected lists grow
            // and shrink together: the same index means the same error in both.
            unexpected.push_back(line);
            // The newline between the parts keeps a one-line text from matching across the end of
            // the message and the start of the logger's name.
            unexpectedSources.push_back(record.message + '\n' + record.logger);
        }
        tail.push_back(std::move(line));
        if (tail.size() > KeptLogLines) tail.pop_front();
    }

    // `earlierToo`: the errors already logged that it names are expected too.
    void Allow(const std::string& text, bool earlierToo) {
        std::lock_guard lock(mutex);
        allowed.push_back(text);
        if (!earlierToo) return;
        // Runs from the back so that an erase does not shift the entries still to be visited. The
        // test comes before the decrement, which ends the loop at 0 without the unsigned index
        // wrapping.
        for (std::size_t i = unexpected.size(); i-- > 0;) {
            if (unexpectedSources[i].find(text) == std::string::npos) continue;
            unexpected.erase(unexpected.begin() + std::ptrdiff_t(i));
            unexpectedSources.erase(unexpectedSources.begin() + std::ptrdiff_t(i));
        }
    }
    // Returns a copy, since another thread may add to the list as soon as the lock is released.
    std::vector<std::string> Unexpected() const {
        std::lock_guard lock(mutex);
        return unexpected;
    }
    std::size_t UnexpectedCount() const {
        std::lock_guard lock(mutex);
        return unexpected.size();
    }
    // A case-sensitive search in the finished lines, so the level, logger, fields and exception
    // text can match as well as the message.
    bool Holds(const std::string& text) const {
        std::lock_guard lock(mutex);
        return std::any_of(tail.begin(), tail.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::vector<std::string> Tail(std::size_t count) const {
        std::lock_guard lock(mutex);
        // With 400 lines kept and 40 asked for, copying starts at index 360; when fewer are kept
        // than asked for, the whole tail is returned.
        const std::size_t from = tail.size() > count ? tail.size() - count : 0;
        return std::vector<std::string>(tail.begin() + std::ptrdiff_t(from), tail.end());
    }

private:
    // The caller must hold the mutex already; std::mutex is not recursive, so locking it again
    // here would hang. A text matches inside either the message or the logger's name.
    bool Allowed(const LogRecord& record) const {
        for (const std::string& text : allowed)
            if (record.message.find(text) != std::string::npos || record.logger.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Guards the four lists below; mutable so that the const readers can lock it.
    mutable std::mutex mutex;
    std::deque<std::string> tail;
    std::vector<std::string> allowed;
    std::vector<std::string> unexpected;
    std::vector<std::string> unexpectedSources;  // of each: its message and logger, for Allow
};

// The order of the members is the order of construction, and it matters: the stepped clock reads
// its start from folders, clock refers to one of the two clocks above it, and the loop, resources,
// scene, graphics and events are each built on earlier members. Destruction runs the other way, so
// users go before what they use.
struct Driver::Parts {
    // The server option picks the clock for the whole run: empty means stepped time, anything else
    // real time.
    Parts(const Options& options, DataFolders dataFolders)
        : folders(std::move(dataFolders)),
          stepped(StartWallMillis(folders)),
          clock(options.server.empty() ? static_cast<Clock&>(stepped) : static_cast<Clock&>(real)),
          loop(clock, options.seed),
          resources(options.content, loop),
          scene(loop, resources),
          graphics(scene),
          events(scene) {}

    // Compares addresses, so the answer follows from the constructor's choice and needs no flag of
    // its own.
    bool Stepped() const { return &clock == &stepped; }

    DataFolders folders;
    SteppedClock stepped;
    RealClock real;
    Clock& clock;
    Loop loop;
    Resources resources;
    Scene scene;
    Graphics graphics;
    EventSystem events;
    NetworkPump pump;
    // The moment the next frame is due when running in real time; Frame adds one frame's length to
    // it each time.
    std::int64_t nextFrameNanos = 0;       // on the real clock
    // Starts at 0, so a clock resumed from a saved time, which is above 0, is saved in its first
    // frame.
    std::int64_t nextClockSaveMillis = 0;  // on the stepped one
};

// The order counts: the log sink and the log's clock are in place before the game starts, so
// errors of the start are recorded with the run's time and can still be excused by the script's
// leading allow-error lines.
Driver::Driver(Options o, const GameStart& start) : options(std::move(o)) {
    parts = std::make_unique<Parts>(options, DataFolders::Open(options.dataDir));
    for (const auto& folder : options.builtContent) parts->resources.AddSearchRoot(folder);
    parts->graphics.SetScreenSize(options.width, options.height);
    parts->scene.MakeActive();
    // The frame schedule begins here, so the time spent building the parts does not count as
    // lateness.
    parts->nextFrameNanos = parts->real.MonotonicNanos();
    logs = std::make_shared<LogWatch>();
    Log::AddSink(logs);
    Log::SetClock(&parts->clock);
    // Put together from the members of parts, which is why the destructor gives it up before them.
    world = std::make_unique<World>(World{options, parts->clock, parts->loop, parts->resources, parts->scene,
                                          parts->graphics, parts->events, parts->pump, parts->folders, nullptr});
    // Drawn from the loop, which was given options.seed, so the monkey's choices hang on the seed
    // and not on the system's randomness.
    monkey = parts->loop.Stream("drive.monkey");
    // A constructor that throws gets no destructor call, so the handler itself ends the game and
    // takes the clock and the sink back out of the global log; the members then go by themselves.
    try {
        if (start) start(*world);
        // The game's first frame, so that what it made is laid out before the first command looks.
        Frame(false);
    } catch (...) {
        world->game.reset();
        Log::SetClock(nullptr);
        Log::RemoveSink(logs);
        throw;
    }
}

// Undoes the constructor in an order that matters. The clock is saved while it still exists, the
// game goes before the world and the parts it ran on, and the log lets go of the clock before
// parts destroys it. The sink is removed last, so that what the teardown logs is still received.
Driver::~Driver() {
    SaveClock();
    world->game.reset();
    world.reset();
    Log::SetClock(nullptr);
    parts.reset();
    Log::RemoveSink(logs);
}

// Does nothing in real time. A failed write is just a warning: the destructor calls this too, and
// an exception leaving a destructor would end the process. The lead is added to the written value,
// not to the clock.
void Driver::SaveClock(std::int64_t aheadMillis) {
    if (!parts->Stepped()) return;
    try {
        IOUtils::WriteTextFile(parts->folders.data, ClockFile,
                               std::to_string(parts->stepped.WallMillis() + aheadMillis));
    } catch (const std::exception& e) {
        DriveLog().Warn("the stepped clock could not be kept", e);
    }
}

// The loop's time in seconds, which the waits below measure against. In a stepped run it is Frame
// that moves the clock, so a waiting loop has to keep calling Frame or its deadline never comes.
double Driver::Now() const { return parts->loop.Time().realTime; }

// Passes one frame: the clock or the schedule first, then the scene, so the scene runs at the new
// time. Screenshot is the one caller that asks for drawing.
void Driver::Frame(bool draw) {
    if (parts->Stepped()) {
        // Every connect and every byte on loopback is handled before time moves on; a local back
        // end runs its calls inside its own Poll, as one of the pumped services.
        parts->pump.PumpUntilQuiet();
        // The same amount however long the work took, so a slow machine sees the same game time
        // per frame as a fast one.
        parts->stepped.Advance(std::chrono::nanoseconds(FrameNanos));
        // Kept a little ahead as it goes: a run that is killed resumes no earlier than it died,
        // as a real clock would.
        if (parts->stepped.WallMillis() >= parts->nextClockSaveMillis) {
            SaveClock(ClockKeptAheadMillis);
            parts->nextClockSaveMillis = parts->stepped.WallMillis() + ClockKeptAheadMillis;
        }
    } else {
        // The due time moves by a fixed length instead of restarting from now, so lateness is made
        // up. After a frame of 50 ms, the due times at about 33 and 50 ms have passed, and those
        // frames run without sleeping.
        parts->nextFrameNanos += FrameNanos;
        const std::int64_t wait = parts->nextFrameNanos - parts->real.MonotonicNanos();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }
    parts->scene.RunFrame(draw);
}

void Driver::Step() { Frame(false); }

// The callback returns nothing once the condition holds, else the reason it does not, and the last
// reason becomes the failure text. The condition is tested before the deadline and before a frame
// is run: one that already holds costs no time, and it gets a last look when the patience is up.
Outcome Driver::WaitUntil(const std::function<std::optional<std::string>()>& notReady) {
    const double deadline = Now() + options.patienceSeconds;
    for (;;) {
        const std::optional<std::string> why = notReady();
        if (!why) return Outcome::Held();
        if (Now() >= deadline)
            return Outcome::Failed(*why + " after " + std::to_string(std::lround(options.patienceSeconds)) + " s");
        Frame(false);
    }
}

// Takes two frames, so the game sees the pointer held down for one frame before it is released.
// The release is at the same pixel even if the control moved meanwhile.
void Driver::Press(Vec2 pixel) {
    // The mouse is pointer 0: it comes over the point, presses, and lets go in the next frame.
    parts->events.PointerMove(0, pixel);
    parts->events.PointerDown(0, pixel);
    Frame(false);
    parts->events.PointerUp(0, pixel);
    Frame(false);
}

// Picks the method by the command's name. Arguments are indexed directly, so a command must arrive
// with as many as its branch reads: one for tap, two for tap-cell, four for drag.
Outcome Driver::Run(const Command& command) {
    // AllowError reads this flag: once another command has run, an allow-error covers later errors
    // and no longer those already logged.
    if (command.name != "allow-error") commandRan = true;
    // Counted beforehand, so that an error already on the list is not charged to this command.
    const std::size_t errorsBefore = logs->UnexpectedCount();
    const auto& a = command.arguments;
    // Reads a pixel from two neighbouring arguments; drag takes its start from 0 and 1 and its end
    // from 2 and 3.
    const auto point = [&](std::size_t i) { return Vec2(float(Number(a[i])), float(Number(a[i + 1]))); };
    // Branches that assign nothing, such as allow-error and dump, leave this default as the
    // result.
    Outcome outcome;
    const std::string& name = command.name;
    if (name == "wait") {
        outcome = Wait(Number(a[0]));
    } else if (name == "wait-for") {
        outcome = WaitFor(a[0]);
    } else if (name == "wait-gone") {
        outcome = WaitGone(a[0]);
    } else if (name == "tap") {
        outcome = Tap(a[0]);
    } else if (name == "tap-text") {
        outcome = TapText(a[0]);
    } else if (name == "tap-at") {
        outcome = TapAt(point(0));
    } else if (name == "drag") {
        outcome = Drag(point(0), point(2));
    } else if (name == "type") {
        outcome = Type(a[0]);
    } else if (name == "monkey") {
        // The optional second argument names the class of window to return to; without it the
        // monkey is never led back.
        outcome = Monkey(int(Number(a[0])), a.size() > 1 ? a[1] : std::string());
    } else if (name == "background") {
        outcome = Background();
    } else if (name == "foreground") {
        outcome = Foreground();
    } else if (name == "expect-text") {
        outcome = ExpectText(a[0]);
    } else if (name == "expect-log") {
        outcome = ExpectLog(a[0]);
    } else if (name == "screenshot") {
        outcome = Screenshot(a[0]);
    } else if (name == "allow-error") {
        AllowError(a[0]);
    } else if (name == "dump-profile") {
        // RunScript has printed the document by now; the call here turns a missing one into a
        // failure.
        if (!DumpProfile()) outcome = Outcome::Failed("the profile holds no game document yet");
    } else if (name == "dump" || name == "print") {
        // The runner prints them.
    } else if (name == "leave-to") {
        outcome = LeaveTo(a[0]);
    } else if (name == "tap-main") {
        outcome = TapMain();
    } else if (name == "tap-cell") {
        outcome = TapCell(int(Number(a[0])), int(Number(a[1])));
    } else if (name == "pick-event") {
        outcome = PickEvent(int(Number(a[0])));
    } else if (name == "server" || name == "network") {
        // The back end gets the name and the first argument joined by a space, as one text.
        outcome = Control(name + " " + a[0]);
    } else if (name == "follow-tutorial") {
        outcome = FollowTutorial();
    } else if (name == "autoplay") {
        outcome = Autoplay();
    } else {
        outcome = Outcome::Failed("there is no command " + name);
    }
    // The list is append-only during a command other than allow-error, so errorsBefore is the
    // index of the first new entry: with 2 before and 3 after, it is errors[2]. A command that
    // failed by itself keeps its own reason.
    const auto errors = logs->Unexpected();
    if (outcome && errors.size() > errorsBefore)
        outcome = Outcome::Failed("an error was logged: " + errors[errorsBefore]);
    return outcome;
}

Outcome Driver::Wait(double seconds) {
    // The small tolerance in the loop keeps rounding in this sum from costing an extra frame. A
    // stepped wait of 0.25 s takes 15 frames, and a wait of 0 takes none.
    const double until = Now() + seconds;
    while (Now() < until - 1e-9) Frame(false);
    return Outcome::Held();
}

Outcome Driver::WaitFor(const std::string& className) {
    // A misspelt class could never be shown, so it fails at once instead of using up the patience.
    if (!ComponentRegistry::Find(className)) return Outcome::Failed("no component class is named " + className);
    // The view is built anew at each check, because the frame in between may have changed the
    // screen.
    return WaitUntil([&]() -> std::optional<std::string> {
        if (!ScreenView(parts->scene, parts->graphics.screen.Size()).Shown(className).empty()) return std::nullopt;
        return className + " is not shown";
    });
}

Outcome Driver::WaitGone(const std::string& className) {
    // Needed more than in WaitFor: a misspelt class is never shown, so without this the wait would
    // succeed at once.
    if (!ComponentRegistry::Find(className)) return Outcome::Failed("no component class is named " + className);
    return WaitUntil([&]() -> std::optional<std::string> {
        if (ScreenView(parts->scene, parts->graphics.screen.Size()).Shown(className).empty()) return std::nullopt;
        return className + " is still shown";
    });
}

namespace {

// Why a tap at the control's centre would not press it; none when it would.
std::optional<std::string> Untappable(const ScreenView& view, EventSystem& events, const ShownControl& control) {
    if (!control.interactable) return control.path + " is not interactable";
    // The centre alone decides. A control whose middle is covered counts as untappable even if its
    // edge is free, because the tap would go to the middle.
    SceneObject* hit = view.TopHit(events, control.rect.Centre());
    if (!Reaches(hit, control.control->Object()))
        return control.path + (hit ? " is covered by " + hit->Path() : " catches no tap");
    return std::nullopt;
}

}  // namespace

// Calls find before each frame until it gives the same point twice running, then taps there. With
// (100, 40), (100, 60) and (100, 60) the tap follows the third look. The first sighting never
// taps, so even a resting control costs a frame. When find gives a reason instead of a target, the
// wait goes on with that reason.
Outcome Driver::TapWhenStill(const std::function<std::variant<TapTarget, std::string>()>& find) {
    Vec2 target{0, 0};
    // Lives outside the callback because it has to carry the last point from one check to the
    // next.
    std::optional<Vec2> settled;
    Outcome found = WaitUntil([&]() -> std::optional<std::string> {
        const auto next = find();
        if (const auto* why = std::get_if<std::string>(&next)) return *why;
        const TapTarget& candidate = std::get<TapTarget>(next);
        // A player taps what has come to rest: a control still moving in (a popup opening) is
        // tapped once it stood still for a frame.
        if (!settled || *settled != candidate.point) {
            settled = candidate.point;
            return candidate.name + " is still moving";
        }
        target = candidate.point;
        return std::nullopt;
    });
    if (!found) return found;
    // No frame runs between the last check and the press, so the point is still the one just
    // found.
    Press(target);
    return Outcome::Held();
}

// Looks for a control with a binding of that class and operation whose centre takes a tap. Text
// that cannot be parsed fails at once, since waiting would not mend it.
Outcome Driver::Tap(const std::string& binding) {
    std::string component, operation;
    Binding::Argument argument;
    if (!Binding::ParseText(binding, component, operation, argument))
        return Outcome::Failed("'" + binding + "' is not Class.Operation");
    // An argument counts just when the text has a bracket; without one, a binding matches whatever
    // argument it carries.
    const bool withArgument = binding.find('(') != std::string::npos;
    const auto matches = [&](const ShownControl& control) {
        for (const Binding* b : control.bindings)
            if (b->ComponentName() == component && b->OperationName() == operation &&
                (!withArgument || b->GetArgument() == argument))
                return true;
        return false;
    };
    return TapWhenStill([&]() -> std::variant<TapTarget, std::string> {
        const ScreenView view(parts->scene, parts->graphics.screen.Size());
        // Replaced when a matching control turns up that cannot be tapped, so a timeout tells
        // "covered by" from "not there". The search goes on past such a control, as another with
        // the same binding may be free.
        std::string why = "no control on screen is bound to " + binding;
        for (const ShownControl& control : view.Controls()) {
            if (!matches(control)) continue;
            if (auto untappable = Untappable(view, parts->events, control)) {
                why = *untappable;
                continue;
            }
            return TapTarget{control.rect.Centre(), control.path};
        }
        return why;
    });
}

Outcome Driver::TapText(const std::string& text) {
    return TapWhenStill([&]() -> std::variant<TapTarget, std::string> {
        const ScreenView view(parts->scene, parts->graphics.screen.Size());
        std::string why = "no text on screen says '" + text + "'";
        // The reordering below keeps the view's order within each group. For "Play", labels "Play
        // again" and "Play" are tried as "Play" first; the longer one gets its turn if the exact
        // one cannot be tapped.
        auto texts = view.Texts();
        // A label that says exactly that comes before one that only holds it.
        std::stable_partition(texts.begin(), texts.end(), [&](const ShownText& t) { return t.text == text; });
        for (const ShownText& shown : texts) {
            if (shown.text.find(text) == std::string::npos) continue;
            const SceneObject& label = shown.label->Object();
            SceneObject* hit = view.TopHit(parts->events, shown.rect.Centre());
            // A tap on a label reaches the label, what is on it, or what it lies on, as for a player.
            if (!hit || !(Reaches(hit, label) || label.IsChildOf(*hit))) {
                why = "'" + shown.text + "' is " + (hit ? "covered by " + hit->Path() : "not where a tap lands");
                continue;
            }
            // The point is the label's centre, not that of the control it lies on; the quoted text
            // serves as the name while it is still moving.
            return TapTarget{shown.rect.Centre(), "'" + shown.text + "'"};
        }
        return why;
    });
}

namespace {

// A main button is told by its picture: this resource path and no name or binding.
constexpr const char* MainButtonArt = "ui/Art/ButtonGreen";

bool IsMainButton(const Selectable& control) {
    // Null when the control has no target graphic or one that is not an image; such a control,
    // like an image without a sprite, is no main button.
    const auto* image = dynamic_cast<const UI::Image*>(control.TargetGraphic());
    const auto& sprite = image ? image->GetSprite() : nullptr;
    return sprite && sprite->ResourcePath() == MainButtonArt;
}

}  // namespace

// Presses the green button inside the top window, or the window itself when the window is a
// control. Controls outside the top window are ignored, even those drawn over it.
Outcome Driver::TapMain() {
    return TapWhenStill([&]() -> std::variant<TapTarget, std::string> {
        // The window manager may be absent, which is treated like having no open window: the wait
        // goes on.
        BaseWindow* top = Game::uiManager ? Game::uiManager->TopWindow() : nullptr;
        if (!top) return std::string("no window is open");
        const SceneObject& window = top->Object();
        const ScreenView view(parts->scene, parts->graphics.screen.Size());
        const std::string name = std::string(top->TypeName()) + "'s main button";
        std::string why = std::string(top->TypeName()) + " has no main button";
        for (const ShownControl& control : view.Controls()) {
            if (!Reaches(&control.control->Object(), window) || !IsMainButton(*control.control)) continue;
            if (auto untappable = Untappable(view, parts->events, control)) {
                why = *untappable;
                continue;
            }
            return TapTarget{control.rect.Centre(), name};
        }
        // A window that a tap anywhere advances is itself a control covering the screen.
        std::optional<Vec2> whole;
        for (const ShownControl& control : view.Controls())
            if (&control.control->Object() == &window && control.interactable) whole = control.rect.Centre();
        // The reason kept from the first search is reported, so a main button that was there but
        // covered is named as such.
        if (!whole) return why;
        return TapTarget{*whole, name};
    });
}

namespace {

// The operations that take a player out of a window, the surest way out first: a level's exit
// before the pause window's resume, a question's cancel last.
constexpr std::string_view WayOutOperations[] = {"Exit", "Leave", "Back", "Close", "Cancel"};
// "Tap to go on", in a window or over it: a reward's reveal, the lesson's hole and its chef.
constexpr std::string_view GoOnOperation = "Tap";
// A name a window may wait for before it lets the player on.
constexpr const char* LeaveName = "Rover";
// Patience in LeaveTo starts over with each tap, so taps that lead nowhere would go on for good
// without this limit.
constexpr int MaxLeaveTaps = 400;
// On a screen of 1000 by 500 pixels, a control of 200,000 square pixels or more counts as a tap
// area.
constexpr float TapAreaShare = 0.4f;  // of the screen

// The rank of the first way-out word in the operation's name, or none.
std::optional<std::size_t> WayOutRank(const ShownControl& control) {
    // Words are searched anywhere in the name, case included, and the lowest rank wins over the
    // whole set of bindings: "OnExit" gives 0, and a name holding both "Close" and "Back" gives 2,
    // the rank of "Back".
    std::optional<std::size_t> best;
    for (const Binding* binding : control.bindings)
        for (std::size_t rank = 0; rank < std::size(WayOutOperations); ++rank)
            if (binding->OperationName().find(WayOutOperations[rank]) != std::string::npos && (!best || rank < *best))
                best = rank;
    return best;
}

}  // namespace

// What the screen offers a player who wants out, each kind the first found.
struct Driver::WayOutChoices {
    // The rank is kept beside the point so that a better word found later can replace it.
    std::optional<std::pair<std::size_t, Vec2>> exit;  // the best-ranked way-out word
    // Centres of controls; unset where the screen offers nothing of that kind.
    std::optional<Vec2> goOn, main, wholeWindow, tapArea, tab, only;
};

// Gathers the candidates in one pass over the controls and leaves the choice between them to
// WayOut. Without an open window everything stays unset.
Driver::WayOutChoices Driver::LookForWayOut(const std::string& className) {
    WayOutChoices choices;
    BaseWindow* top = Game::uiManager ? Game::uiManager->TopWindow() : nullptr;
    if (!top) return choices;
    const SceneObject& window = top->Object();
    const Vec2 screen = parts->graphics.screen.Size();
    const ScreenView view(parts->scene, screen);
    // The names of the slots that hold the wanted screen inside the top window: a tab named
    // after one brings it forward.
    std::vector<std::string> slots;
    // Climbs from the wanted screen to the top window, noting the names between. A screen under
    // window, Tabs, Shop gives "Shop" and "Tabs", so a control named "Shop" is taken as its tab.
    for (const Component* wanted : view.Shown(className))
        if (Reaches(&wanted->Object(), window))
            for (const SceneObject* o = wanted->Object().Parent(); o && o != &window; o = o->Parent())
                slots.emplace_back(o->Name());
    int reachableCount = 0;
    for (const ShownControl& control : view.Controls()) {
        const SceneObject& object = control.control->Object();
        // The test Tap makes as well: what is disabled or covered at its centre is no choice and
        // does not count as reachable.
        if (!control.interactable || !Reaches(view.TopHit(parts->events, control.rect.Centre()), object)) continue;
        const Vec2 centre = control.rect.Centre();
        ++reachableCount;
        // Overwritten by each reachable control, and dropped after the loop unless there was
        // exactly one.
        choices.only = centre;
        const Vec2 extent = control.rect.max - control.rect.min;
        // Measured before the window test below, so a large control lying over the top window
        // counts too; the same goes for goOn and only.
        if (!choices.tapArea && extent.x * extent.y >= TapAreaShare * screen.x * screen.y) choices.tapArea = centre;
        // The operation's name must end in the word: "OnTap" counts, "TapCount" does not.
        if (!choices.goOn && std::any_of(control.bindings.begin(), control.bindings.end(),
                                         [](const Binding* b) { return b->OperationName().ends_with(GoOnOperation); }))
            choices.goOn = centre;
        if (!Reaches(&object, window)) continue;
        // The window's own object is recorded as wholeWindow and skips the tests below, so it is
        // not taken for an exit, main button or tab.
        if (&object == &window) {
            choices.wholeWindow = centre;
            continue;
        }
        // A strictly lower rank is needed to replace an exit, so among equals the first found
        // stays.
        if (const auto rank = WayOutRank(control); rank && (!choices.exit || *rank < choices.exit->first))
            choices.exit = std::pair(*rank, centre);
        if (!choices.main && IsMainButton(*control.control)) choices.main = centre;
        if (!choices.tab && std::find(slots.begin(), slots.end(), object.Name()) != slots.end()) choices.tab = centre;
    }
    if (reachableCount != 1) choices.only.reset();
    return choices;
}

// Picks one point by a fixed order of preference, or returns none and puts the reason in why. It
// may also type into a focused field, so calling it can change the game; why is left as it was
// when a point is returned.
std::optional<Vec2> Driver::WayOut(const std::string& className, std::string& why) {
    const WayOutChoices choices = LookForWayOut(className);
    // A way out beats everything else, even a main button that would take the player further in.
    if (choices.exit) return choices.exit->second;
    // A window waiting for a name gets one, and then its main button.
    if (InputField* field = InputField::Focused(parts->scene); field && field->GetText().empty()) {
        // Typing is this call's whole step. The field is no longer empty at the next call, so that
        // one passes on to the main button.
        field->Type(LeaveName);
        why = "a name was typed";
        return std::nullopt;
    }
    // Then what takes the player on: the lesson, a reveal, the window's own answer, the tab of
    // the wanted screen, and the one thing that a forced step leaves to tap.
    for (const auto& choice : {choices.goOn, choices.main, choices.wholeWindow, choices.tapArea, choices.tab})
        if (choice) return choice;
    // The hook is optional, and is asked after the controls because the lesson's target need not
    // be one of them.
    if (GameHooks::tutorialTarget)
        if (const auto target = GameHooks::tutorialTarget()) return target;
    if (choices.only) return choices.only;
    BaseWindow* top = Game::uiManager ? Game::uiManager->TopWindow() : nullptr;
    why = top ? std::string(top->TypeName()) + " shows no way out" : std::string("no window is open");
    return std::nullopt;
}

// Taps from window to window until the wanted screen is in front. Each round first checks whether
// it has arrived, so being there already costs no tap.
Outcome Driver::LeaveTo(const std::string& className) {
    if (!ComponentRegistry::Find(className)) return Outcome::Failed("no component class is named " + className);
    // There: the top window is of that class or shows a screen of it, and a control of that
    // takes a tap (no fade, blocker or popup lies over it, and a tabbed window has it in front).
    const auto arrived = [&] {
        BaseWindow* top = Game::uiManager ? Game::uiManager->TopWindow() : nullptr;
        // A top window that is not active does not count as arrival.
        if (!top || !top->IsActive()) return false;
        const ScreenView view(parts->scene, parts->graphics.screen.Size());
        for (const Component* screen : view.Shown(className)) {
            if (!Reaches(&screen->Object(), top->Object())) continue;
            for (const ShownControl& control : view.Controls())
                if (control.interactable && Reaches(&control.control->Object(), screen->Object()) &&
                    Reaches(view.TopHit(parts->events, control.rect.Centre()), control.control->Object()))
                    return true;
        }
        return false;
    };
    // A tap is made only on what stood still for a frame, and only after the last one's effect
    // had time to show; the patience runs from the last tap, so a long way out (a lesson's level
    // to its end) is followed for as long as it goes on.
    constexpr double SettleSeconds = 0.5;
    // The last candidate point, with the time it was first seen in stillSince; both start over
    // when the point changes or disappears.
    std::optional<Vec2> settled;
    double stillSince = Now();
    double lastTap = Now();
    std::string why;
    for (int taps = 0; taps < MaxLeaveTaps;) {
        if (arrived()) return Outcome::Held();
        // For the first half second after a tap, and after the start, WayOut is not even called,
        // which also holds back its typing.
        const std::optional<Vec2> target = Now() - lastTap >= SettleSeconds ? WayOut(className, why) : std::nullopt;
        if (target && settled && *settled == *target && Now() - stillSince >= Driver::FrameSeconds) {
            DriveLog().Info("leaving: a tap at " + PixelText(*target));
            Press(*target);
            ++taps;
            lastTap = Now();
            // The next tap has to find its own resting point, even if it falls on the same pixel.
            settled.reset();
            continue;
        }
        if (!target || !settled || *settled != *target) {
            settled = target;
            stillSince = Now();
        }
        // Measured from the last tap: with a patience of 30 s, a way of many taps may take
        // minutes, but 30 s without a tap ends it.
        if (Now() - lastTap >= options.patienceSeconds)
            return Outcome::Failed(
                Format("cannot leave for {0}: {1} after {2} s", className, why, std::lround(options.patienceSeconds)));
        Frame(false);
    }
    return Outcome::Failed("cannot leave for " + className + ": still not there after " + std::to_string(MaxLeaveTaps) +
                           " taps");
}

// The hook supplies the cell's pixel and is unset in a build without cells. Unlike Tap, this
// presses at the first pixel it gets, without waiting for it to come to rest.
Outcome Driver::TapCell(int x, int y) {
    if (!GameHooks::cellPixel) return Outcome::Failed("this build shows no kitchen cells to tap");
    Vec2 target{0, 0};
    Outcome found = WaitUntil([&]() -> std::optional<std::string> {
        const auto pixel = GameHooks::cellPixel(x, y);
        if (!pixel) return "cell " + std::to_string(x) + " " + std::to_string(y) + " is not on screen";
        target = *pixel;
        return std::nullopt;
    });
    if (!found) return found;
    Press(target);
    return Outcome::Held();
}

// Works as TapCell does: it waits until the hook knows a pixel for the event and presses there at
// once.
Outcome Driver::PickEvent(int eventId) {
    if (!GameHooks::eventPixel) return Outcome::Failed("this build has no event map to pick from");
    Vec2 target{0, 0};
    Outcome found = WaitUntil([&]() -> std::optional<std::string> {
        const auto pixel = GameHooks::eventPixel(eventId);
        if (!pixel) return "event " + std::to_string(eventId) + " is not on the map";
        target = *pixel;
        return std::nullopt;
    });
    if (!found) return found;
    Press(target);
    return Outcome::Held();
}

// Presses whatever the lesson points at until nothing was asked for 8 s. The patience has to be
// longer than that, since the deadline would otherwise come before the quiet spell ends.
Outcome Driver::FollowTutorial() {
    if (!GameHooks::tutorialTarget) return Outcome::Failed("this build has no tutorial to follow");
    // Set once for the whole lesson; unlike in LeaveTo, a tap does not extend it.
    const double deadline = Now() + options.patienceSeconds;
    // The lesson may pause between its steps: it is over once it asked nothing for a while.
    constexpr double QuietSeconds = 8;
    constexpr double SettleSeconds = 0.6;
    double quietSince = Now();
    for (;;) {
        if (const auto target = GameHooks::tutorialTarget()) {
            Press(*target);
            quietSince = Now();
            // Let the tap take effect (a cook walks to the device) before looking again.
            for (const double pressed = Now(); Now() - pressed < SettleSeconds;) Frame(false);
        } else if (GameHooks::tutorialBusy && GameHooks::tutorialBusy()) {
            // A busy lesson has nothing to tap but is not over, so the quiet time starts again.
            quietSince = Now();
            Frame(false);
        } else if (Now() - quietSince >= QuietSeconds) {
            return Outcome::Held();
        } else {
            Frame(false);
        }
        if (Now() >= deadline)
            return Outcome::Failed("the tutorial still asks after " +
                                   std::to_string(std::lround(options.patienceSeconds)) + " s");
    }
}

// Hands the level to the bot and runs no frame itself; the hook returns a reason when it cannot. A
// script needs a later wait to see the result.
Outcome Driver::Autoplay() {
    if (!GameHooks::autoplay) return Outcome::Failed("this build has no level to hand to a bot");
    if (const auto why = GameHooks::autoplay()) return Outcome::Failed(*why);
    return Outcome::Held();
}

// Succeeds whatever lies under the pixel, as nothing is checked.
Outcome Driver::TapAt(Vec2 pixel) {
    Press(pixel);
    return Outcome::Held();
}

// Presses, moves in equal steps with a frame after each, and releases exactly at the end. From (0,
// 0) to (100, 50) the first step is at (10, 5) and the tenth at (100, 50).
Outcome Driver::Drag(Vec2 from, Vec2 to) {
    EventSystem& events = parts->events;
    events.PointerMove(0, from);
    events.PointerDown(0, from);
    Frame(false);
    for (int step = 1; step <= DragSteps; ++step) {
        events.PointerMove(0, from + (to - from) * (float(step) / DragSteps));
        Frame(false);
    }
    events.PointerUp(0, to);
    Frame(false);
    return Outcome::Held();
}

// Waits for a focused field but gives none the focus; an earlier tap has to do that. The field is
// used right after it was found, with no frame between in which it could go away.
Outcome Driver::Type(const std::string& text) {
    InputField* field = nullptr;
    Outcome found = WaitUntil([&]() -> std::optional<std::string> {
        field = InputField::Focused(parts->scene);
        if (field) return std::nullopt;
        return std::string("no text field has the focus");
    });
    if (!found) return found;
    field->Type(text);
    Frame(false);
    return Outcome::Held();
}

// Makes random taps and drags, leaving errors in the log for Run to find afterwards. With leaveTo
// set, it also checks that each other kind of window it meets on top can be left.
Outcome Driver::Monkey(int actions, const std::string& leaveTo) {
    if (!leaveTo.empty() && !ComponentRegistry::Find(leaveTo))
        return Outcome::Failed("no component class is named " + leaveTo);
    // Of the rolls, 70% tap a control, 15% drag and the last 15% tap anywhere. With no live
    // control the tap share falls through to dragging, which then makes up 85%.
    constexpr double TapControl = 0.7, Drags = 0.15;
    // Kinds of window it has already tried to leave; each is left once, and later visits are left
    // to chance.
    std::set<std::string> left;
    const Vec2 screen = parts->graphics.screen.Size();
    const auto anywhere = [&] {
        return Vec2(float(monkey.Range(0.0f, screen.x - 1)), float(monkey.Range(0.0f, screen.y - 1)));
    };
    for (int i = 0; i < actions; ++i) {
        std::vector<ShownControl> live;
        for (ShownControl& control : ScreenView(parts->scene, screen).Controls())
            if (control.interactable) live.push_back(std::move(control));
        const double roll = monkey.Unit();
        // Each action is logged with what it reaches, so that a failure's log tail tells the way
        // there (a control picked may lie under another window).
        const auto reached = [&](Vec2 at) {
            const SceneObject* hit = ScreenView(parts->scene, screen).TopHit(parts->events, at);
            return hit ? hit->Path() : std::string("nothing");
        };
        if (roll < TapControl && !live.empty()) {
            const ShownControl& control = live[std::size_t(monkey.Range(0, int(live.size())))];
            DriveLog().Info("monkey taps " + control.path + ", reaching " + reached(control.rect.Centre()));
            Press(control.rect.Centre());
        } else if (roll < TapControl + Drags) {
            const Vec2 from = anywhere();
            const Vec2 to = anywhere();
            DriveLog().Info("monkey drags from " + PixelText(from) + " to " + PixelText(to));
            Drag(from, to);
        } else {
            const Vec2 at = anywhere();
            DriveLog().Info("monkey taps at " + PixelText(at) + ", reaching " + reached(at));
            Press(at);
        }
        // Lets the action take effect before the top window is looked at.
        Wait(MonkeyPause);
        BaseWindow* top = leaveTo.empty() || !Game::uiManager ? nullptr : Game::uiManager->TopWindow();
        if (!top || !top->IsActive()) continue;
        const std::string kind(top->TypeName());
        if (kind == leaveTo || !left.insert(kind).second) continue;
        DriveLog().Info(Format("monkey leaves {0} for {1}", kind, leaveTo));
        // A window without a way out fails the command, naming the kind and the number of actions
        // made: the first action has i at 0 and is reported as 1.
        if (Outcome out = LeaveTo(leaveTo); !out)
            return Outcome::Failed(Format("after {0} actions, from {1}: {2}", i + 1, kind, out.why));
    }
    return Outcome::Held();
}

// The flag makes sure the scene hears of a pause once, and that Foreground has one to end. Later
// commands still run frames while the game is paused.
Outcome Driver::Background() {
    if (backgrounded) return Outcome::Failed("the game is in the background already");
    backgrounded = true;
    parts->scene.ApplicationPause(true);
    Frame(false);
    return Outcome::Held();
}

Outcome Driver::Foreground() {
    if (!backgrounded) return Outcome::Failed("the game is not in the background");
    backgrounded = false;
    parts->scene.ApplicationPause(false);
    Frame(false);
    return Outcome::Held();
}

// Waits for the text to appear rather than looking once, and is content with a label that merely
// contains it.
Outcome Driver::ExpectText(const std::string& text) {
    return WaitUntil([&]() -> std::optional<std::string> {
        for (const ShownText& shown : ScreenView(parts->scene, parts->graphics.screen.Size()).Texts())
            if (shown.text.find(text) != std::string::npos) return std::nullopt;
        return "no text on screen says '" + text + "'";
    });
}

// A line logged before this command counts too, provided it is still in the kept tail.
Outcome Driver::ExpectLog(const std::string& text) {
    return WaitUntil([&]() -> std::optional<std::string> {
        if (logs->Holds(text)) return std::nullopt;
        return "no recent log line says '" + text + "'";
    });
}

// Draws a frame of its own, so taking a picture also moves the game on by one frame.
Outcome Driver::Screenshot(const std::filesystem::path& file) {
    Offscreen& offscreen = Offscreen::Get();
    if (!offscreen.window) return Outcome::Failed("cannot draw: " + offscreen.error);
    Graphics& graphics = parts->graphics;
    // The device is attached for this one frame; the run's other frames are not drawn.
    graphics.AttachDevice(&offscreen.window->Device());
    Frame(true);
    const Image image = graphics.Capture();
    // Detached before the results are judged, so the failures below cannot leave the device
    // behind.
    graphics.AttachDevice(nullptr);
    if (image.Empty()) return Outcome::Failed("nothing was drawn");
    try {
        // A bare file name has no parent folder to create.
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        WritePng(file, image);
    } catch (const std::exception& e) {
        return Outcome::Failed("cannot write " + file.string() + ": " + e.what());
    }
    return Outcome::Held();
}

std::string Driver::Dump() { return ScreenView(parts->scene, parts->graphics.screen.Size()).Dump(); }

// Wraps the protobuf's text form in a JSON string. dump() without an indent writes a single line,
// with the text's line breaks escaped, so a reader can take it as one line of output.
std::optional<std::string> Driver::DumpProfile() const {
    const auto& document = Game::Profile().GameDocument();
    if (!document) return std::nullopt;
    std::string text;
    google::protobuf::TextFormat::PrintToString(*document, &text);
    return nlohmann::json{{"gameDocument", text}}.dump();
}

// Fails when the game set no control callback; otherwise the callback's reason, if it returns one,
// becomes the failure.
Outcome Driver::Control(const std::string& command) {
    if (!world->control) return Outcome::Failed("this game has no back end to " + command);
    if (const auto why = world->control(command)) return Outcome::Failed(*why);
    return Outcome::Held();
}

// Before the first real command the text also excuses errors already logged, such as those of the
// start; after that it applies to new ones.
void Driver::AllowError(const std::string& text) { logs->Allow(text, !commandRan); }

std::vector<std::string> Driver::UnexpectedErrors() const { return logs->Unexpected(); }

std::vector<std::string> Driver::LogTail(std::size_t count) const { return logs->Tail(count); }

// Returns 0 when the whole script held and 1 at the first failure, which is written out with a
// dump of the screen and the end of the log.
int RunScript(Driver& driver, const Script& script, std::ostream& out) {
    const auto fail = [&](const std::string& where, const std::string& why) {
        out << where << "\n  " << why << "\ndump: " << driver.Dump() << "\nlog:\n";
        for (const std::string& line : driver.LogTail(TailLines)) out << "  " << line << "\n";
        return 1;
    };
    // The script's first lines may announce what the game's start logs: a damaged file's error.
    std::size_t first = 0;
    // Applied directly and as a block, so that each announcement counts before the start's errors
    // are judged. A later allow-error goes through Run like other commands.
    for (; first < script.commands.size() && script.commands[first].name == "allow-error"; ++first)
        driver.AllowError(script.commands[first].arguments.front());
    // An unannounced error during the start fails the script before its first command.
    if (const auto errors = driver.UnexpectedErrors(); !errors.empty())
        return fail("start", "an error was logged: " + errors.front());
    for (const Command& command : std::span(script.commands).subspan(first)) {
        // At once: a script beside this one may be waiting to read what the screen says.
        if (command.name == "dump") out << driver.Dump() << std::endl;
        if (command.name == "print") out << command.arguments.front() << std::endl;
        // Printed before Run, which repeats the check: without a document nothing is written here
        // and the command fails below.
        if (command.name == "dump-profile")
            if (const auto profile = driver.DumpProfile()) out << *profile << std::endl;
        const Outcome outcome = driver.Run(command);
        if (!outcome) return fail("line " + std::to_string(command.line) + ": " + command.source, outcome.why);
    }
    return 0;
}

}  // namespace Zestory::Drive
