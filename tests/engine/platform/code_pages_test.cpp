#include "engine/platform/code_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "temp_folder.h"

namespace Zestory {
namespace {

// The resident bytes of this process's code mapped from files.
std::size_t ResidentCode() {
    std::ifstream smaps("/proc/self/smaps");
    std::size_t total = 0;
    bool code = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long begin = 0, end = 0;
        char perms[5] = {}, path[2] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*s %*s %*s %1s", &begin, &end, perms, path) >= 3) {
            code = std::string(perms) == "r-xp" && path[0] == '/';
            continue;
        }
        std::size_t kiB = 0;
        if (code && std::sscanf(line.c_str(), "Rss: %zu kB", &kiB) == 1) total += kiB * 1024;
    }
    return total;
}

// Whether the page at `at` is mapped into this process now, as the kernel's page map tells.
bool Mapped(const volatile void* at) {
    const int map = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    const auto page = reinterpret_cast<std::uintptr_t>(at) / std::uintptr_t(sysconf(_SC_PAGESIZE));
    std::uint64_t entry = 0;
    const auto read = pread(map, &entry, sizeof entry, off_t(page * sizeof entry));
    close(map);
    return read == ssize_t(sizeof entry) && (entry >> 63) != 0;
}

TEST(CodePages, RunCodeIsLetGoAndRunsAgain) {
    const std::size_t before = ResidentCode();
    ASSERT_GT(before, 0u);
    const std::size_t released = ReleaseCodePages();
    const std::size_t after = ResidentCode();
    EXPECT_GT(released, before / 2);
    EXPECT_LT(after, before / 2) << before << " bytes before, " << after << " after";
    // This test's own code ran again after it: it came back.
    EXPECT_GT(after, 0u);
}

// One page of a temporary file filled with `fill`, mapped privately with `protection`; null
// when it cannot be.
struct MappedPage {
    Testing::TempFolder folder;
    std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    void* at = nullptr;

    MappedPage(char fill, int protection) {
        const std::string file = (folder.path / "page").string();
        std::ofstream(file, std::ios::binary) << std::string(size, fill);
        if (FILE* opened = std::fopen(file.c_str(), "rb")) {
            at = mmap(nullptr, size, protection, MAP_PRIVATE, fileno(opened), 0);
            std::fclose(opened);
        }
        if (at == MAP_FAILED) at = nullptr;
    }
    ~MappedPage() {
        if (at) munmap(at, size);
    }
};

// A file mapped for running whose page the process changed keeps its change.
TEST(CodePages, AChangedPageIsKept) {
    MappedPage page('\x11', PROT_READ | PROT_WRITE);
    ASSERT_NE(page.at, nullptr);
    auto* bytes = static_cast<volatile unsigned char*>(page.at);
    bytes[0] = 0x22;
    if (mprotect(page.at, page.size, PROT_READ | PROT_EXEC) != 0)
        GTEST_SKIP() << "the temporary folder cannot hold running code";
    ReleaseCodePages();
    EXPECT_EQ(bytes[0], 0x22) << "the change was lost";
}

// Only code goes: a file mapped to be read, never run, keeps its pages.
TEST(CodePages, AFileMappedOnlyToBeReadKeepsItsPages) {
    MappedPage page('\x33', PROT_READ);
    ASSERT_NE(page.at, nullptr);
    const auto* bytes = static_cast<const volatile unsigned char*>(page.at);
    ASSERT_EQ(bytes[0], 0x33);
    ASSERT_TRUE(Mapped(bytes)) << "read, the page is mapped";
    ReleaseCodePages();
    EXPECT_TRUE(Mapped(bytes));
}

}  // namespace
}  // namespace Zestory
