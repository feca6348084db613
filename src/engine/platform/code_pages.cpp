#include "engine/platform/code_pages.h"

#include <dlfcn.h>

#include <mutex>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>
#endif

namespace Zestory {

namespace {

// Held by a release and by a library's loading.
std::mutex& LibraryMapsMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void* OpenLibrary(const char* file, std::string& why) {
    std::lock_guard lock(LibraryMapsMutex());
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        why = error ? error : "not found";
    }
    return library;
}

#if defined(__linux__)

namespace {

struct Range {
    std::uintptr_t begin = 0, end = 0;
};

// Executable, read-only private mappings of files.
std::vector<Range> CodeMappings() {
    std::vector<Range> code;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        Range range;
        char perms[5] = {};
        char path[2] = {};
        if (std::sscanf(line.c_str(), "%zx-%zx %4s %*s %*s %*s %1s", &range.begin, &range.end, perms, path) == 4 &&
            std::string_view(perms) == "r-xp" && path[0] == '/')
            code.push_back(range);
    }
    return code;
}

// The bytes of the range in memory, or 0 when one of its pages is the process's own (a private
// copy, changed or swapped out), as the kernel's page map tells: bit 63 in memory, 62 swapped,
// 61 a page of the file.
std::size_t ResidentUnchanged(int pageMap, const Range& range, std::size_t pageSize) {
    constexpr std::uint64_t InMemory = 1ULL << 63, Swapped = 1ULL << 62, OfTheFile = 1ULL << 61;
    std::array<std::uint64_t, 512> entries{};
    std::size_t resident = 0;
    for (std::uintptr_t page = range.begin / pageSize; page < range.end / pageSize;) {
        const std::size_t count = std::min<std::size_t>(entries.size(), range.end / pageSize - page);
        const auto read =
            pread(pageMap, entries.data(), count * sizeof(std::uint64_t), off_t(page * sizeof(std::uint64_t)));
        if (read != ssize_t(count * sizeof(std::uint64_t))) return 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t e = entries[i];
            if ((e & Swapped) || ((e & InMemory) && !(e & OfTheFile))) return 0;
            if (e & InMemory) resident += pageSize;
        }
        page += count;
    }
    return resident;
}

}  // namespace

std::size_t ReleaseCodePages() {
    std::lock_guard lock(LibraryMapsMutex());
    const int pageMap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pageMap < 0) return 0;
    const auto pageSize = std::size_t(sysconf(_SC_PAGESIZE));
    std::size_t released = 0;
    // Listed whole before any is let go.
    for (const Range& range : CodeMappings()) {
        const std::size_t resident = ResidentUnchanged(pageMap, range, pageSize);
        if (resident == 0) continue;
        void* begin =
            reinterpret_cast<void*>(range.begin);  // NOLINT(performance-no-int-to-ptr): an address read as text
        if (madvise(begin, range.end - range.begin, MADV_DONTNEED) == 0) released += resident;
    }
    close(pageMap);
    return released;
}

#else

std::size_t ReleaseCodePages() { return 0; }

#endif

}  // namespace Zestory
