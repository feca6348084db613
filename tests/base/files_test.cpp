#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files.h"
#include "base/random.h"

namespace Zestory {
namespace {

namespace fs = std::filesystem;

struct FilesTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("zestory-files-" + SecureRandom::Hex(6));
    void TearDown() override { fs::remove_all(dir); }
    std::size_t EntriesIn(const fs::path& folder) {
        return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(FilesTest, MissingFileReadsAsNothingAndEmptyFileAsEmpty) {
    EXPECT_FALSE(IOUtils::ReadTextFile(dir / "none.txt"));
    EXPECT_FALSE(IOUtils::ReadBinaryFile(dir / "none.bin"));
    IOUtils::WriteTextFile(dir, "empty.txt", "");
    auto text = IOUtils::ReadTextFile(dir / "empty.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "");
}

TEST_F(FilesTest, WriteMakesTheFolderAndAShorterRewriteLeavesExactlyTheNewBytes) {
    const fs::path folder = dir / "Balance" / "deeper";
    const std::vector<std::uint8_t> longer(1000, 7), shorter{1, 2, 3};
    IOUtils::WriteBinaryFile(folder, "Kitchens", longer);
    IOUtils::WriteBinaryFile(folder, "Kitchens", shorter);
    EXPECT_EQ(*IOUtils::ReadBinaryFile(folder / "Kitchens"), shorter);
    EXPECT_EQ(EntriesIn(folder), 1u);  // no temporary file left beside it
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldContentAndNoTemporaryFile) {
    IOUtils::WriteTextFile(dir, "CrcMap.json", R"({"23":1})");
    // The file-size limit makes the write fail halfway, as a full disk would.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(IOUtils::WriteTextFile(dir, "CrcMap.json", std::string(100'000, 'x')), FileError);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(*IOUtils::ReadTextFile(dir / "CrcMap.json"), R"({"23":1})");
    EXPECT_EQ(EntriesIn(dir), 1u);
}

TEST_F(FilesTest, TextDropsAUtf8MarkAndConvertsUtf16) {
    fs::create_directories(dir);
    std::ofstream(dir / "a.txt", std::ios::binary) << "\xEF\xBB\xBFh\xC3\xA9";
    std::ofstream(dir / "b.txt", std::ios::binary) << std::string("\xFF\xFEh\0\xE9\0", 6);
    std::ofstream(dir / "c.txt", std::ios::binary) << std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6);
    EXPECT_EQ(*IOUtils::ReadTextFile(dir / "a.txt"), "h\xC3\xA9");
    EXPECT_EQ(*IOUtils::ReadTextFile(dir / "b.txt"), "h\xC3\xA9");
    EXPECT_EQ(*IOUtils::ReadTextFile(dir / "c.txt"), "\xF0\x9F\x98\x80");
    // The last character of three bytes and the first of four.
    std::ofstream(dir / "d.txt", std::ios::binary) << std::string("\xFE\xFF\xFF\xFF\xD8\x00\xDC\x00", 8);
    EXPECT_EQ(*IOUtils::ReadTextFile(dir / "d.txt"), "\xEF\xBF\xBF\xF0\x90\x80\x80");
}

TEST_F(FilesTest, ReplacingKeepsTheOldFilesMode) {
    IOUtils::WriteTextFile(dir, "token", "a");
    fs::permissions(dir / "token", fs::perms::owner_read | fs::perms::owner_write);
    IOUtils::WriteTextFile(dir, "token", "b");
    EXPECT_EQ(fs::status(dir / "token").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A path that cannot be opened for another reason than its absence is an error with that reason.
TEST_F(FilesTest, APathThroughAFileIsAnErrorNotAMissingFile) {
    IOUtils::WriteTextFile(dir, "a.txt", "a");
    try {
        IOUtils::ReadTextFile(dir / "a.txt" / "b.txt");
        ADD_FAILURE() << "read through a file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code().value(), ENOTDIR);
        EXPECT_NE(std::string(error.what()).find("cannot open"), std::string::npos) << error.what();
    }
}

// A server started with its standard input closed gets descriptor 0 for its temporary file.
TEST_F(FilesTest, WritingWorksWithTheStandardInputClosed) {
    fs::create_directories(dir);
    const int input = ::dup(0);
    ASSERT_GE(input, 0);
    ::close(0);
    std::optional<std::string> written;
    try {
        IOUtils::WriteTextFile(dir, "token", "b");
        written = IOUtils::ReadTextFile(dir / "token");
    } catch (const FileError& error) {
        ADD_FAILURE() << error.what();
    }
    ::dup2(input, 0);
    ::close(input);
    EXPECT_EQ(written, "b");
}

// A new file gets what a plain create gives under the process's umask, read from the system in
// octal: an owner-only umask keeps the file from the group and the others.
TEST_F(FilesTest, ANewFileTakesTheModeThatTheUmaskLeaves) {
    struct Case {
        mode_t umask;
        fs::perms expected;
    };
    using P = fs::perms;
    const Case cases[] = {
        {022, P::owner_read | P::owner_write | P::group_read | P::others_read},
        {077, P::owner_read | P::owner_write},
        {027, P::owner_read | P::owner_write | P::group_read},
        {002, P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read},
    };
    const mode_t old = ::umask(022);
    for (const Case& c : cases) {
        ::umask(c.umask);
        const std::string name = "new-" + std::to_string(c.umask);
        IOUtils::WriteTextFile(dir, name, "x");
        EXPECT_EQ(fs::status(dir / name).permissions() & P::all, c.expected) << "umask 0" << std::oct << c.umask;
    }
    ::umask(old);
}

}  // namespace
}  // namespace Zestory
