// The log collector: the client's log batches are stored, a chatty client cannot fill the disk.

#include "server/logs/log_collector.h"

#include <optional>
#include <vector>

#include "base/files.h"
#include "server_fixture.h"

namespace Zestory::Testing {
namespace {

std::string Upload(const std::string& lines) {
    return "--b0und\r\nContent-Disposition: form-data; name=\"other\"\r\n\r\nx\r\n"
           "--b0und\r\nContent-Disposition: form-data; name=\"file\"; filename=\"file\"\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n\r\n" +
           lines + "\r\n--b0und--\r\n";
}

using LogCollection = ServerTest;

TEST_F(LogCollection, KeepsEachBatchOfTheFilePart) {
    const Device device = Client().Register();
    const auto stored = Client().Post(
        "/upload_file", Upload("{\"a\":1}\n{\"a\":2}"),
        {{"Content-Type", "multipart/form-data; boundary=b0und"}, {"Authorization", device.sessionToken}});
    EXPECT_EQ(stored.status, 200);
    const auto refused = Client().Post("/upload_file", "not a form",
                                       {{"Content-Type", "text/plain"}, {"Authorization", device.sessionToken}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(ReadFile(Options().dataDir / Server::LogCollector::FileName), "{\"a\":1}\n{\"a\":2}\n");
}

TEST(LogCollector, KeepsTheNewestHalfPastItsCapFromALineStart) {
    TempFolder folder;
    Server::LogCollector collector(folder.path, 100);
    for (int i = 0; i < 20; ++i)
        collector.Collect("multipart/form-data; boundary=\"b0und\"", Upload("{\"line\":" + std::to_string(i) + "}"));
    const std::string kept = ReadFile(collector.File()).value_or("");
    EXPECT_LE(kept.size(), 100u);
    EXPECT_EQ(kept.rfind("{\"line\":", 0), 0u) << kept;
    EXPECT_NE(kept.find("{\"line\":19}\n"), std::string::npos);
}

// A file of exactly its cap is kept whole; one byte more and it is cut to the lines that start in
// its newer half.
TEST(LogCollector, CutsOnlyPastItsCap) {
    struct Case {
        std::vector<std::string> lines;
        std::string kept;
    };
    const Case cases[] = {
        {{"0123456789", "abcd", "wxy"}, "0123456789\nabcd\nwxy\n"},
        {{"0123456789", "abcd", "wxyz"}, "wxyz\n"},
        // 25 bytes: the newer half starts at byte 13, inside "cccc\n", so "dddd" is the first line kept.
        {{"aaaa", "bbbb", "cccc", "dddd", "eeee"}, "dddd\neeee\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        Server::LogCollector collector(folder.path, 20);
        for (const std::string& line : c.lines)
            EXPECT_EQ(collector.Collect("multipart/form-data; boundary=\"b0und\"", Upload(line)), 200);
        EXPECT_EQ(ReadFile(collector.File()), c.kept) << c.lines.back();
    }
}

// The part is found by its name among others, whatever the form of the boundary, and read to the
// byte; a body cut short, a part after the closing delimiter or a content type without a boundary,
// or with one past the 70 characters a boundary may have, give nothing.
TEST(LogCollector, ReadsTheNamedPartOfAMultipartBody) {
    const std::string headers = "Content-Disposition: form-data; name=\"file\"\r\n\r\n";
    const std::string other = "Content-Disposition: form-data; name=\"other\"\r\n\r\n";
    struct Case {
        const char* what;
        std::string contentType;
        std::string body;
        std::optional<std::string> part;
    };
    const Case cases[] = {
        {"plain boundary, second part", "multipart/form-data; boundary=b0und",
         "--b0und\r\n" + other + "x\r\n--b0und\r\n" + headers + "line 1\nline 2\r\n--b0und--\r\n", "line 1\nline 2"},
        {"quoted boundary", "multipart/form-data; boundary=\"b0und\"", "--b0und\r\n" + headers + "abc\r\n--b0und--\r\n",
         "abc"},
        {"boundary before another parameter", "multipart/form-data; boundary=b0und; charset=utf-8",
         "--b0und\r\n" + headers + "abc\r\n--b0und--\r\n", "abc"},
        {"a quote only at the end is part of the boundary", "multipart/form-data; boundary=b0und\"",
         "--b0und\"\r\n" + headers + "abc\r\n--b0und\"--\r\n", "abc"},
        {"a lone quote is a boundary of its own", "multipart/form-data; boundary=\"",
         "--\"\r\n" + headers + "abc\r\n--\"--\r\n", "abc"},
        {"an empty part", "multipart/form-data; boundary=b0und",
         "--b0und\r\n" + headers + "\r\n--b0und\r\n" + other + "x\r\n--b0und--\r\n", ""},
        {"no such part", "multipart/form-data; boundary=b0und", "--b0und\r\n" + other + "x\r\n--b0und--\r\n",
         std::nullopt},
        {"a part after the closing delimiter", "multipart/form-data; boundary=b0und",
         "--b0und\r\n" + other + "x\r\n--b0und--\r\n" + headers + "late\r\n--b0und\r\n", std::nullopt},
        {"no closing delimiter", "multipart/form-data; boundary=b0und", "--b0und\r\n" + headers + "abc", std::nullopt},
        {"headers cut short", "multipart/form-data; boundary=b0und", "--b0und\r\nContent-Disposition: form-data",
         std::nullopt},
        {"an empty quoted boundary", "multipart/form-data; boundary=\"\"",
         "--\"\"\r\n" + headers + "abc\r\n--\"\"--\r\n", std::nullopt},
        {"no boundary", "multipart/form-data", "--b0und\r\n" + headers + "abc\r\n--b0und--\r\n", std::nullopt},
        {"a boundary of 70 characters, the longest there is", "multipart/form-data; boundary=" + std::string(70, '-'),
         "--" + std::string(70, '-') + "\r\n" + headers + "abc\r\n--" + std::string(70, '-') + "--\r\n", "abc"},
        {"a boundary of 71 characters", "multipart/form-data; boundary=" + std::string(71, '-'),
         "--" + std::string(71, '-') + "\r\n" + headers + "abc\r\n--" + std::string(71, '-') + "--\r\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Server::MultipartPart(c.contentType, c.body, "file"), c.part) << c.what;
}

}  // namespace
}  // namespace Zestory::Testing
