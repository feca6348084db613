// zestory-server: the local back end by itself, for two players on one machine or network.

#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "base/clock.h"
#include "base/log.h"
#include "base/log_setup.h"
#include "base/random.h"
#include "server/back_end.h"

namespace {

using namespace Zestory;

constexpr const char* ProgramName = "zestory-server";
constexpr const char* DefaultListen = "127.0.0.1:8080";
constexpr const char* LogFileName = "back_end.log";
// How long a player waits for a mate before a bot partners them.
constexpr std::int64_t BotPartnerAfterMs = 5000;

// "ADDRESS:PORT", with an IPv6 address in brackets.
Server::BackEndOptions WithListen(Server::BackEndOptions options, const std::string& listen) {
    // The last colon splits the text, since an IPv6 address has colons of its own: "[::1]:8080"
    // gives "[::1]", then "::1" once the brackets are off, and port 8080.
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == listen.size())
        throw std::invalid_argument("--listen wants ADDRESS:PORT, not " + listen);
    std::string address = listen.substr(0, colon);
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    const std::string portText = listen.substr(colon + 1);
    // Stays 0 when stoi throws. As portText is not empty here, the check below then refuses it, so
    // the empty catch hides nothing. "80x" fails the same check, with 2 characters used of 3.
    std::size_t used = 0;
    int port = -1;
    try {
        port = std::stoi(portText, &used);
    } catch (const std::exception&) {
    }
    if (used != portText.size() || port < 0 || port > 65535) throw std::invalid_argument("not a port: " + portText);
    options.address = address;
    options.port = std::uint16_t(port);
    // Matches run on the UDP port of the same number.
    options.matchPort = std::uint16_t(port);
    return options;
}

// A variable that is set but empty counts as unset, or the path would turn out relative to the
// working directory.
std::filesystem::path DefaultDataDir() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "zestory" / "server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zestory" / "server";
    return std::filesystem::current_path() / "zestory-server-data";
}

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const std::string& line) {
    std::cerr << ProgramName << ": " << line << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The Zestory back end by itself: accounts, balance and economy, for players on this machine."};
    std::string listen = DefaultListen;
    // The parser writes into these locals, so their defaults must be in place before the options
    // are registered: capture_default_str copies the present value into the help text.
    std::string dataDir = DefaultDataDir().string();
    Server::BackEndOptions options;
    app.add_option("--listen", listen,
                   "address and port for HTTP and the event socket (with 8081 and 8082 when 8080); matches use the "
                   "UDP port of the same number")
        ->capture_default_str();
    app.add_option("--data-dir", dataDir, "folder of the accounts' store")->capture_default_str();
    app.add_option("--new-account", options.newAccount, "starting profile of new accounts: fresh or regular")
        ->capture_default_str();
    app.add_flag("--allow-cheats", options.allowCheats, "serve the developer tools' cheat calls");
    app.add_option("--match-address", options.matchAddress,
                   "IP address at which players' games reach this machine's matches (default: the --listen address)");
    // The help request is itself a kind of ParseError, so it is caught first; otherwise asking for
    // help would be reported as a failure.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Fail(e.what());
    }

    try {
        // Works on a copy that already holds the parsed options, and changes only the address and
        // the two ports.
        options = WithListen(options, listen);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // A wildcard address can be listened on, but it is no destination that a player's game could
    // be sent to, so the usual default for the match address does not work here.
    if ((options.address == "0.0.0.0" || options.address == "::") && options.matchAddress.empty())
        return Fail("--listen on every interface needs --match-address: the address that players' games reach");
    options.dataDir = dataDir;
    options.contentDir = ZESTORY_CONTENT_DIR;
    options.mode = Server::RunMode::OwnThread;
    options.seed = SecureRandom::Next64();
    options.botPartnerAfterMs = BotPartnerAfterMs;

    // Stop on Ctrl-C or a polite kill; the mask is set before any thread starts, so only this
    // thread takes the signals.
    sigset_t stopSignals;
    // A new thread inherits the mask of the thread that creates it, which is why this comes before
    // the back end is built. A signal that arrives during the start stays pending until sigwait
    // takes it.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Log::AddSink(std::make_shared<ConsoleLogSink>(LogLevel::Warn));
    RealClock clock;
    Server::BackEnd backEnd(options, clock);
    try {
        backEnd.Start();
        // Added after Start has returned, so this sink gets none of the lines logged during the
        // start. The console sink is there from before, but takes only warnings and worse.
        Log::AddSink(std::make_shared<FileLogSink>(options.dataDir / LogFileName, LogLevel::Info));
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // Printed only after a successful start, and flushed at once, so that a script waiting on this
    // line through a pipe sees it without delay.
    std::cout << "listening on " << backEnd.Url() << std::endl;

    int signal = 0;
    // Blocks the main thread until one of the two signals comes; the back end runs on its own
    // thread meanwhile.
    sigwait(&stopSignals, &signal);
    backEnd.Stop();
    return 0;
}
