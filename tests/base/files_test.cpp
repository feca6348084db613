#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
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
    // The last character of each length and the first of the next.
    std::ofstream(dir / "d.txt", std::ios::binary)
        << std::string("\xFE\xFF\x00\x7F\x00\x80\x07\xFF\x08\x00\xFF\xFF\xD8\x00\xDC\x00", 16);
    EXPECT_EQ(*IOUtils::ReadTextFile(dir / "d.txt"), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80");
}

// UTF-16 text in either byte order: a surrogate pair is one character of four bytes; a half
// without its other half, or one cut by the end of the file, becomes the replacement mark; an odd
// last byte is dropped.
TEST_F(FilesTest, Utf16SurrogatesPairOnlyHighThenLow) {
    const std::string mark = "\xEF\xBF\xBD";
    struct Case {
        std::string units, text;
        const char* what;
    };
    const Case cases[] = {
        {std::string("\xD8\x3D\xDE\x00", 4), "\xF0\x9F\x98\x80", "a pair"},
        {std::string("\xDB\xFF\xDF\xFF", 4), "\xF4\x8F\xBF\xBF", "the last pair"},
        {std::string("\xD8\x3D\xDE\x00\x00\x41", 6),
         "\xF0\x9F\x98\x80"
         "A",
         "a pair then a plain character"},
        {std::string("\x00\xE9\xDC\x00", 4), "\xC3\xA9" + mark, "a low half after a plain character"},
        {std::string("\xDC\x00\xD8\x00", 4), mark + mark, "low then high"},
        {std::string("\xDC\x00\xDC\x00", 4), mark + mark, "two low halves"},
        {std::string("\xD8\x00\x00\x41", 4), mark + "A", "a high half before a plain character"},
        {std::string("\xD8\x00\xE0\x00", 4), mark + "\xEE\x80\x80", "a high half before the first past the halves"},
        {std::string("\x00\x41\xD8\x00", 4), "A" + mark, "a high half at the end"},
        {std::string("\xD8\x00\xDC", 3), mark, "a pair cut by the end"},
        {std::string("\x00\x41\x00", 3), "A", "an odd last byte"},
    };
    fs::create_directories(dir);
    for (const Case& c : cases) {
        std::string little;
        for (std::size_t i = 0; i + 1 < c.units.size(); i += 2) little += std::string{c.units[i + 1], c.units[i]};
        if (c.units.size() % 2 == 1) little += c.units.back();
        std::ofstream(dir / "big.txt", std::ios::binary | std::ios::trunc) << "\xFE\xFF" << c.units;
        std::ofstream(dir / "little.txt", std::ios::binary | std::ios::trunc) << "\xFF\xFE" << little;
        EXPECT_EQ(IOUtils::ReadTextFile(dir / "big.txt"), c.text) << c.what;
        EXPECT_EQ(IOUtils::ReadTextFile(dir / "little.txt"), c.text) << c.what << ", little-endian";
    }
}

// Each folder on the way is made owner-only; what exists stays as it is. A path that cannot be a
// folder names the first part that could not be made, with the system's reason.
TEST_F(FilesTest, OwnerOnlyFoldersAreMadeOnTheWayAndAFailureNamesItsPart) {
    using P = fs::perms;
    fs::create_directories(dir);
    fs::permissions(dir, P::owner_all | P::group_read | P::group_exec);
    MakeOwnerOnlyFolder(dir / "a" / "b");
    MakeOwnerOnlyFolder(dir / "a" / "b");  // again: nothing to do
    EXPECT_EQ(fs::status(dir).permissions() & P::all, P::owner_all | P::group_read | P::group_exec);
    EXPECT_EQ(fs::status(dir / "a").permissions() & P::all, P::owner_all);
    EXPECT_EQ(fs::status(dir / "a" / "b").permissions() & P::all, P::owner_all);
    // A relative path is made from the working folder, whatever an earlier call left in errno.
    const fs::path was = fs::current_path();
    fs::current_path(dir);
    errno = 0;
    EXPECT_NO_THROW(MakeOwnerOnlyFolder(fs::path("r") / "s"));
    fs::current_path(was);
    EXPECT_TRUE(fs::is_directory(dir / "r" / "s"));

    IOUtils::WriteTextFile(dir, "file", "x");
    struct Case {
        fs::path folder, named;
        int error;
    };
    const Case cases[] = {
        {dir / "file" / "sub" / "deeper", dir / "file" / "sub", ENOTDIR},
        {dir / "file", dir / "file", ENOTDIR},
        {dir / std::string(300, 'n') / "sub", dir / std::string(300, 'n'), ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        try {
            MakeOwnerOnlyFolder(c.folder);
            ADD_FAILURE() << "made " << c.folder;
        } catch (const FileError& error) {
            EXPECT_EQ(error.code().value(), c.error) << c.folder;
            const std::string what = error.what();
            EXPECT_TRUE(what.ends_with(c.named.string() + ": " + std::strerror(c.error))) << what;
        }
    }
}

TEST_F(FilesTest, ReplacingKeepsTheOldFilesMode) {
    IOUtils::WriteTextFile(dir, "token", "a");
    fs::permissions(dir / "token", fs::perms::owner_read | fs::perms::owner_write);
    IOUtils::WriteTextFile(dir, "token", "b");
    EXPECT_EQ(fs::status(dir / "token").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A path that cannot be opened for another reason than its absence is an error with that reason.
// A path through a file, or a folder read as a file, is an error with the system's reason, not a
// missing file.
TEST_F(FilesTest, APathThroughAFileOrAFolderIsAnErrorNotAMissingFile) {
    IOUtils::WriteTextFile(dir, "a.txt", "a");
    struct Case {
        fs::path path;
        int error;
        const char* what;
    };
    const Case cases[] = {
        {dir / "a.txt" / "b.txt", ENOTDIR, "cannot open"},
        {dir, EISDIR, "cannot read"},
    };
    for (const Case& c : cases) {
        try {
            IOUtils::ReadTextFile(c.path);
            ADD_FAILURE() << "read " << c.path;
        } catch (const FileError& error) {
            EXPECT_EQ(error.code().value(), c.error) << c.path;
            EXPECT_NE(std::string(error.what()).find(c.what), std::string::npos) << error.what();
        }
    }
}

// A server started with its standard input closed gets descriptor 0 for its temporary file, and
// for the file it reads: each is closed again once done.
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
    const bool leftOpen = ::fcntl(0, F_GETFD) != -1;
    ::dup2(input, 0);
    ::close(input);
    EXPECT_EQ(written, "b");
    EXPECT_FALSE(leftOpen);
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
