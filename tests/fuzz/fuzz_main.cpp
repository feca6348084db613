// zestory-fuzz: runs the fuzz targets on mutants of their seeds.
//
//     zestory-fuzz [--target NAME]... [--seconds S | --runs N] [--seed K] [--list] [--logs]
//                  [--replay FILE]
//
// Without --target it runs every target, one after another. Each runs for S seconds of real time,
// or on N inputs; with neither, ZESTORY_SOAK picks the time (short: 3 s, full: 60 s). A target
// that crashes, trips a sanitizer or lets an exception escape leaves the input that did it in
// fuzz-crash-NAME.bin in the working folder, and the run fails; --replay runs one such file again.
// ZESTORY_SOAK_REPORT names a file that gets one line of figures per target.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>

#include "base/log.h"
#include "base/random.h"
#include "fuzz/fuzz.h"

// The sanitizers' runtime calls this back just before it ends the process on a finding; absent
// from a build without them.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace Zestory::Fuzz {

std::vector<Target>& Targets() {
    static std::vector<Target> targets;
    return targets;
}

namespace {

constexpr std::size_t MaxInput = 1 << 16;
constexpr std::size_t MaxPool = 256;

// What the crash handlers write out: set before every run, read only from a handler.
const Bytes* currentInput = nullptr;
char crashFile[256] = "fuzz-crash.bin";

void SaveCurrentInput() {
    if (!currentInput) return;
    const int fd = ::open(crashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    const std::uint8_t* data = currentInput->data();
    std::size_t left = currentInput->size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n <= 0) break;
        data += n;
        left -= std::size_t(n);
    }
    ::close(fd);
    static const char note[] = "fuzz: the input is in the crash file of this target\n";
    [[maybe_unused]] const ssize_t n = ::write(2, note, sizeof note - 1);
}

void OnFatalSignal(int signal) {
    SaveCurrentInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallCrashHandlers() {
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SaveCurrentInput);
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, OnFatalSignal);
}

// Values that sit at the edges of what parsers compare against.
constexpr std::uint32_t Interesting[] = {0,          1,          2,          0x7f,   0x80,    0xff,
                                         0x100,      0x7fff,     0x8000,     0xffff, 0x10000, 0x7fffffff,
                                         0x80000000, 0xfffffffe, 0xffffffff, 24,     128,     255};

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : random(seed) {}

    Bytes Mutate(const Bytes& from, const std::vector<Bytes>& pool) {
        Bytes out = from;
        const int steps = 1 + random.Range(0, 6);
        for (int i = 0; i < steps; ++i) Step(out, pool);
        if (out.size() > MaxInput) out.resize(MaxInput);
        return out;
    }

private:
    std::size_t At(const Bytes& bytes) { return bytes.empty() ? 0 : std::size_t(random.Range(0, int(bytes.size()))); }

    void Step(Bytes& out, const std::vector<Bytes>& pool) {
        switch (random.Range(0, out.empty() ? 2 : 10)) {
            case 0: {  // insert random bytes
                const int count = 1 + random.Range(0, 16);
                Bytes fresh;
                for (int i = 0; i < count; ++i) fresh.push_back(std::uint8_t(random.Next()));
                out.insert(out.begin() + std::ptrdiff_t(At(out)), fresh.begin(), fresh.end());
                break;
            }
            case 1: {  // splice in a piece of another input
                const Bytes& other = pool[std::size_t(random.Range(0, int(pool.size())))];
                if (other.empty()) break;
                const std::size_t from = At(other);
                const std::size_t count = 1 + std::size_t(random.Range(0, int(other.size() - from)));
                out.insert(out.begin() + std::ptrdiff_t(At(out)), other.begin() + std::ptrdiff_t(from),
                           other.begin() + std::ptrdiff_t(from + count));
                break;
            }
            case 2: out[At(out)] ^= std::uint8_t(1u << random.Range(0, 8)); break;
            case 3: out[At(out)] = std::uint8_t(random.Next()); break;
            case 4: out[At(out)] = std::uint8_t(Interesting[random.Range(0, int(std::size(Interesting)))]); break;
            case 5: {  // an interesting 16- or 32-bit value, either byte order
                const std::uint32_t value = Interesting[random.Range(0, int(std::size(Interesting)))];
                const int width = random.Chance(0.5) ? 2 : 4;
                const bool big = random.Chance(0.5);
                const std::size_t at = At(out);
                for (int b = 0; b < width && at + std::size_t(b) < out.size(); ++b) {
                    const int shift = 8 * (big ? width - 1 - b : b);
                    out[at + std::size_t(b)] = std::uint8_t(value >> shift);
                }
                break;
            }
            case 6: {  // remove a range
                const std::size_t at = At(out);
                const std::size_t count =
                    1 + std::size_t(random.Range(0, int(std::min<std::size_t>(out.size() - at, 32))));
                out.erase(out.begin() + std::ptrdiff_t(at), out.begin() + std::ptrdiff_t(at + count));
                break;
            }
            case 7: {  // repeat a range
                const std::size_t at = At(out);
                const std::size_t count =
                    1 + std::size_t(random.Range(0, int(std::min<std::size_t>(out.size() - at, 64))));
                const Bytes piece(out.begin() + std::ptrdiff_t(at), out.begin() + std::ptrdiff_t(at + count));
                out.insert(out.begin() + std::ptrdiff_t(At(out)), piece.begin(), piece.end());
                break;
            }
            case 8: out.resize(At(out)); break;  // cut short
            default: {                           // add or take a small number
                std::uint8_t& byte = out[At(out)];
                byte = std::uint8_t(byte + random.Range(-8, 9));
                break;
            }
        }
    }

    Random random;
};

struct Figures {
    std::uint64_t runs = 0;
    double seconds = 0;
    std::size_t pool = 0;
};

// Runs one target until its time or count is spent; an exception that escapes ends the process.
Figures RunTarget(const Target& target, double seconds, std::uint64_t runs, std::uint64_t seed) {
    std::snprintf(crashFile, sizeof crashFile, "fuzz-crash-%s.bin", target.name.c_str());
    std::vector<Bytes> pool = target.seeds();
    if (pool.empty()) pool.push_back({});
    const std::size_t seedCount = pool.size();
    Mutator mutator(seed);
    Random choose(seed ^ 0x9e3779b97f4a7c15ull);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Figures figures;
    Bytes input;
    // Every seed as it stands first, then mutants.
    for (std::uint64_t i = 0;; ++i) {
        if (runs ? i >= runs : (i % 16 == 0 && elapsed() >= seconds)) break;
        if (i < seedCount)
            input = pool[i];
        else
            input = mutator.Mutate(pool[std::size_t(choose.Range(0, int(pool.size())))], pool);
        currentInput = &input;
        try {
            target.run(input);
        } catch (const std::exception& error) {
            SaveCurrentInput();
            std::cerr << "fuzz " << target.name << ": an exception escaped: " << error.what() << "\n";
            std::exit(1);
        }
        currentInput = nullptr;
        // Without coverage to steer by, a few mutants are kept at random, so that changes add up.
        if (choose.Chance(1.0 / 32)) {
            if (pool.size() < MaxPool)
                pool.push_back(input);
            else
                pool[std::size_t(choose.Range(int(seedCount), int(MaxPool)))] = input;
        }
        ++figures.runs;
    }
    figures.seconds = elapsed();
    figures.pool = pool.size();
    return figures;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

int Usage(const char* why) {
    std::cerr << "zestory-fuzz: " << why
              << "\nusage: zestory-fuzz [--target NAME]... [--seconds S | --runs N] [--seed K] [--list] [--logs] "
                 "[--replay FILE]\n";
    return 2;
}

}  // namespace
}  // namespace Zestory::Fuzz

int main(int argc, char** argv) {
    using namespace Zestory::Fuzz;
    std::vector<std::string> names;
    double seconds = 0;
    std::uint64_t runs = 0, seed = 1;
    std::string replay;
    bool list = false, logs = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--target")
                names.push_back(value());
            else if (arg == "--seconds")
                seconds = std::stod(value());
            else if (arg == "--runs")
                runs = std::stoull(value());
            else if (arg == "--seed")
                seed = std::stoull(value());
            else if (arg == "--replay")
                replay = value();
            else if (arg == "--list")
                list = true;
            else if (arg == "--logs")
                logs = true;
            else if (arg == "--help" || arg == "-h") {
                std::cout << "zestory-fuzz: runs the fuzz targets on mutants of their seeds\n";
                Usage("");
                return 0;
            } else
                return Usage(("unknown argument " + arg).c_str());
        } catch (const std::exception& error) {
            return Usage(error.what());
        }
    }
    if (list) {
        for (const Target& target : Targets()) std::cout << target.name << "\n";
        return 0;
    }
    std::vector<const Target*> chosen;
    for (const Target& target : Targets())
        if (names.empty() || std::find(names.begin(), names.end(), target.name) != names.end())
            chosen.push_back(&target);
    if (chosen.size() < std::max<std::size_t>(names.size(), 1)) return Usage("no such target");
    if (!runs && seconds <= 0) {
        const char* soak = std::getenv("ZESTORY_SOAK");
        seconds = soak && std::string(soak) == "full" ? 60 : 3;
    }
    // Every refusal of a bad input is logged by the program; here it is only noise, unless a
    // target's reach is being checked (--logs).
    if (!logs) {
        Zestory::Log::SetLevel(Zestory::LogLevel::Off);
        google::protobuf::SetLogHandler(nullptr);
    }
    InstallCrashHandlers();
    if (!replay.empty()) {
        if (chosen.size() != 1) return Usage("--replay takes one --target");
        const Bytes input = ReadFile(replay);
        currentInput = &input;
        chosen[0]->run(input);
        std::cout << "fuzz " << chosen[0]->name << ": the input ran without a finding\n";
        return 0;
    }
    const char* reportPath = std::getenv("ZESTORY_SOAK_REPORT");
    for (const Target* target : chosen) {
        const Figures figures = RunTarget(*target, seconds, runs, seed);
        char line[256];
        std::snprintf(line, sizeof line, "fuzz %s: %llu inputs in %.1f s, no finding (pool of %zu)",
                      target->name.c_str(), static_cast<unsigned long long>(figures.runs), figures.seconds,
                      figures.pool);
        std::cout << line << std::endl;
        if (reportPath) std::ofstream(reportPath, std::ios::app) << line << "\n";
    }
    return 0;
}
