// The zestory-drive program itself, run as a child process with scripts of the commands that need
// no game.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/render/render_fixture.h"

// posix_spawn takes the environment as an argument of its own; handing it this one gives the child
// the same variables as the test process.
extern char** environ;

namespace Zestory {
namespace {

// What one run of the program left behind. The status stays -1 when a pipe or the spawn fails, and
// also when the child ends other than by exiting, so none of these passes for a status of 0.
struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads until read gives 0, which on a pipe comes once every write end is closed, or an error. It
// closes `fd` itself, so the caller hands the descriptor over.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    close(fd);
    return text;
}

// Runs the program with `arguments`, `input` on its standard input.
Ran Drive(const std::vector<std::string>& arguments, const std::string& input = {}) {
    // In each pair index 0 is the end to read from and index 1 the end to write to.
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child must not inherit the test's own ends: holding in[1] open itself, it would wait for
    // more script and not see the end of its input.
    for (int fd : {in[1], out[0], err[0]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> all{ZESTORY_DRIVE_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `all`, so `all` must neither change nor go before
    // the spawn. The extra place is for the null that ends argv.
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. With out[1] or err[1] still open here, ReadAll would
    // wait for an end that cannot come.
    for (int fd : {in[0], out[1], err[1]}) close(fd);
    Ran ran;
    if (spawned != 0) return ran;
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) ADD_FAILURE() << "cannot feed the script";
    // Closing the pipe is what ends the script for a run that reads it from standard input.
    close(in[1]);
    ran.out = ReadAll(out[0]);
    ran.err = ReadAll(err[0]);
    int status = 0;
    // The wait also reaps the child. An exit status can be read only from a child that exited, so
    // one killed by a signal gives -1.
    waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

struct DriveProgram : ::testing::Test {
    Testing::TempContent files;
    // Built from files.root, so it has to stay declared after `files`.
    std::string data = (files.root / "data").string();

    // Each call writes over the same script.txt, so only the last script of a test exists. The
    // unnamed stream closes at the end of its statement, and the text is in the file before its
    // path is returned.
    std::string Script(const std::string& text) {
        const auto file = files.root / "script.txt";
        std::ofstream(file) << text;
        return file.string();
    }
};

TEST_F(DriveProgram, ExitsZeroWhenEveryCommandHoldsAndPrintsEachDump) {
    // A first launch of the real game waits on the privacy consent, over the loading window.
    const std::string waiting = "{\"windows\":[\"LoadingWindow\",\"PrivacyPolicyWindow\"";
    const Ran ran = Drive({"--data-dir", data, "--seed", "5", Script("# the consent waits\nwait 2\ndump\n")});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    // rfind from position 0 matches only at the very start, so nothing may be printed ahead of the
    // dump.
    EXPECT_EQ(ran.out.rfind(waiting, 0), 0u) << ran.out;
    EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 1) << "one line a dump";
    EXPECT_TRUE(std::filesystem::exists(files.root / "data" / "DriveClock.txt")) << "the stepped clock is kept";

    // This run uses the data folder of the run before it, where nothing answered the consent, so
    // the same two windows are expected again.
    const Ran piped =
        Drive({"--data-dir", data, "--size", "1080x1920", "-"}, "wait 1\ndump\nprint the consent waits\n");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.rfind(waiting, 0), 0u) << "- reads the script from standard input: " << piped.out;
    EXPECT_NE(piped.out.find("}\nthe consent waits\n"), std::string::npos) << "a print is a line of its own";
}

TEST_F(DriveProgram, AFailingCommandPrintsItsLineTheDumpAndTheLogTail) {
    const Ran ran = Drive({"--data-dir", data, Script("wait 0.5\nwait-for Nothing\ndump\n")});
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.out.find("line 2: wait-for Nothing\n  no component class is named Nothing\ndump: {"),
              std::string::npos)
        << ran.out;
    EXPECT_NE(ran.out.find("\nlog:\n"), std::string::npos) << ran.out;
}

TEST_F(DriveProgram, MistakesInTheCallOrTheScriptGiveOneLineAndAStatus) {
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // Only the first case is about this script's second line; in the others the mistake in the
    // call itself has to be the one told.
    const std::string bad = Script("wait 1\nfly to the moon\n");
    for (const Case& c : {
             Case{{"--data-dir", data, bad}, bad + ":2: unknown command 'fly'"},
             Case{{"--data-dir", data, (files.root / "none.txt").string()}, "cannot read"},
             Case{{"--data-dir", data, "--size", "big", bad}, "--size takes WxH"},
             Case{{"--new-account", "rich", bad}, "--new-account"},
             Case{{}, "give a SCRIPT, or --render-all FOLDER"},
             Case{{"--render-all", data, bad}, "--render-all runs no script"},
         }) {
        const Ran ran = Drive(c.arguments);
        EXPECT_NE(ran.status, 0) << c.says;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << c.says << " in: " << ran.err;
    }
    const Ran help = Drive({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("tap CLASS.OPERATION"), std::string::npos) << help.out;
}

// The pictures of every screen whose name begins with one of two words (the ladder's two boards and
// the settings): each at the three screen shapes, after the privacy window that every run passes.
TEST_F(DriveProgram, RendersTheNamedWindowsAtThreeScreenShapes) {
    ZESTORY_REQUIRE_GPU();
    const auto shots = files.root / "shots";
    const Ran ran = Drive({"--new-account", "regular", "--data-dir", data, "--render-all", shots.string(),
                           "--render-only", "ladder,settings"});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    // Four pictures (privacy, ladder, ladder_lessons, settings) at three shapes make 12.
    EXPECT_NE(ran.out.find("12 pictures in"), std::string::npos) << ran.out;
    for (const char* name : {"privacy", "ladder", "ladder_lessons", "settings"})
        for (const char* shape : {"540x960", "1080x2340", "768x1024"}) {
            const auto file = shots / (std::string(name) + "_" + shape + ".png");
            // A missing picture counts as 0 bytes and fails the check with its path, where
            // file_size on it would throw.
            EXPECT_GT(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0, 10'000u) << file;
        }
}

}  // namespace
}  // namespace Zestory
