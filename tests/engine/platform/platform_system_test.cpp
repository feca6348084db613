/*
 * Checks which reachability a list of interfaces gives, which links an opener program is started
 * for and how it receives them, and how host names turn into addresses. The reachability and
 * opener tests call the code directly, with a real child process as the opener. The DNS test runs
 * on a network fixture in both of its modes and keeps it running until every answer has arrived.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "engine/platform/dns_resolver.h"
#include "engine/platform/reachability.h"
#include "engine/platform/url_opener.h"
#include "net_fixture.h"
#include "temp_folder.h"

namespace Zestory {
namespace {

TEST(Reachability, LanBeatsCarrierAndLoopbackCountsOnlyWhenAsked) {
    using I = NetworkInterface;
    struct Case {
        std::vector<I> interfaces;
        bool loopbackCounts;
        Reachability expected;
    };
    // The first flag must be set for an interface to count: eth0 and wlan0 with it clear give
    // None. Order does not decide, since ppp0 stands before wlan0 and the answer is still Lan.
    const std::vector<Case> cases = {
        {{}, false, Reachability::None},
        {{{"lo", true, true}}, false, Reachability::None},
        {{{"lo", true, true}}, true, Reachability::Lan},
        {{{"eth0", false, false}, {"wlan0", false, false}}, false, Reachability::None},
        {{{"wwan0", true, false}}, false, Reachability::Carrier},
        {{{"ppp0", true, false}, {"wlan0", true, false}}, false, Reachability::Lan},
        {{{"enp3s0", true, false}}, false, Reachability::Lan},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ReachabilityOf(cases[i].interfaces, cases[i].loopbackCounts), cases[i].expected) << "case " << i;
    EXPECT_EQ(CurrentReachability(true), Reachability::Lan);
}

TEST(UrlOpener, HandsTheLinkOverAsOneArgumentWithoutAShell) {
    Testing::TempFolder folder;
    const auto record = folder.path / "args";
    const auto script = folder.path / "opener";
    // The script writes its argument count first and then each argument on its own line. The
    // temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const UrlOpener opener(script.string());

    // A shell would act on nearly every part of this link: & and ; split commands, $(...) and
    // backticks run them, and ${IFS} supplies a space without one being written. A file named
    // pwned would betray such a run.
    const std::string link = "https://shop.test/offer?id=1&next=$(touch${IFS}pwned);rm|x`id`'\"";
    const auto pid = opener.Spawn(link);
    ASSERT_TRUE(pid.has_value());
    int status = 0;
    // The record is complete only once the child has exited, so the wait comes before the read. It
    // also reaps the child.
    ASSERT_EQ(waitpid(*pid, &status, 0), *pid);
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, link);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(UrlOpener, OnlyAbsoluteWebLinksAreOpened) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-h", "--help", "ftp://host/x", "mailto:a@b",
                            "/relative", "", "http://", "http://host name/", "http://host/\nline", "ws://host/"})
        EXPECT_FALSE(UrlOpener::IsOpenable(url)) << url;
    for (const char* url : {"http://host.test/", "HTTPS://host.test:8443/a?b=c#d", "https://[::1]:8080/x"})
        EXPECT_TRUE(UrlOpener::IsOpenable(url)) << url;
    // The link itself is fine here, so the false comes from the program that cannot be started.
    EXPECT_FALSE(UrlOpener("/no/such/opener").Open("https://host.test/"));
    // A working opener is not started for a link it may not open.
    const UrlOpener opener("true");
    for (const char* url : {"file:///etc/passwd", "--help"}) EXPECT_FALSE(opener.Spawn(url).has_value()) << url;
    EXPECT_FALSE(opener.Open("javascript:alert(1)"));
}

class DnsTest : public Testing::NetFixture {};
ZESTORY_BOTH_NETWORK_MODES(DnsTest);

// Whether this system's hosts file names "localhost": a bare root made for building may have no
// hosts file at all, and then whether the name resolves is up to its name servers.
bool HostsNameLocalhost() {
    std::ifstream hosts("/etc/hosts");
    std::string line;
    while (std::getline(hosts, line)) {
        // Cuts off a comment before searching: "# localhost" leaves an empty string and does not
        // count. Without a '#', hash is npos and substr keeps the whole line.
        const std::size_t hash = line.find('#');
        if (line.substr(0, hash).find("localhost") != std::string::npos) return true;
    }
    return false;
}

TEST_P(DnsTest, SortsAddressesByFamilyOnTheLoop) {
    DnsResolver dns(asio, loop);
    std::optional<DnsResult> local, literal, empty;
    dns.Resolve(owner, "localhost", [&](const DnsResult& r) { local = r; });
    dns.Resolve(owner, "127.0.0.1", [&](const DnsResult& r) { literal = r; });
    dns.Resolve(owner, "", [&](const DnsResult& r) { empty = r; });
    // The lookups may finish in any order, so the test waits for all three optionals. The empty
    // name must be answered too, with an error.
    ASSERT_TRUE(RunUntil([&] { return local && literal && empty; }));
    if (HostsNameLocalhost()) {
        EXPECT_TRUE(local->error.empty());
        // The system may map localhost to either family or to both, so one address of any kind is
        // enough.
        EXPECT_FALSE(local->ipv4.empty() && local->ipv6.empty());
    }
    EXPECT_EQ(literal->ipv4, std::vector<std::string>{"127.0.0.1"});
    EXPECT_TRUE(literal->ipv6.empty());
    EXPECT_FALSE(empty->error.empty());
}

}  // namespace
}  // namespace Zestory
