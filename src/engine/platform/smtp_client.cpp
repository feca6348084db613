/*
 * Checks a mail, builds it as a libcurl SMTP transfer and reports one result through the loop.
 * Send refuses a malformed mail before any transfer starts; otherwise it hands a MailTransfer to
 * the curl service and sets a timer on the loop. The transfer's answer and the timer both end in
 * the same finish function, which lets only the first through. The state shared by these callbacks
 * and the returned call is touched from the loop once the transfer is under way.
 */
#include "engine/platform/smtp_client.h"

#include <algorithm>
#include <ctime>

#include "base/log.h"
#include "base/loop.h"
#include "engine/platform/curl_library.h"
#include "engine/platform/curl_service.h"

namespace Zestory {
namespace {

const Logger& ClassLog() {
    static const Logger log("SmtpClient");
    return log;
}

// Three bytes become four digits of 6 bits each, and a shorter tail is padded with '='. "Hi" is
// 0x48 0x69, so v is 0x486900, its digits are 18, 6 and 36, and the result is "SGk=".
std::string Base64(std::string_view data) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        // Going through uint8_t keeps a byte above 0x7f from being sign-extended and spilling ones
        // over its neighbours.
        const unsigned v = unsigned(std::uint8_t(data[i])) << 16 | unsigned(std::uint8_t(data[i + 1])) << 8 |
                           unsigned(std::uint8_t(data[i + 2]));
        for (int shift : {18, 12, 6, 0}) out.push_back(digits[(v >> shift) & 63]);
    }
    if (i < data.size()) {
        unsigned v = unsigned(std::uint8_t(data[i])) << 16;
        if (i + 1 < data.size()) v |= unsigned(std::uint8_t(data[i + 1])) << 8;
        out.push_back(digits[(v >> 18) & 63]);
        out.push_back(digits[(v >> 12) & 63]);
        out.push_back(i + 1 < data.size() ? digits[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// An address that could not smuggle a command or a header into the conversation.
bool SafeAddress(std::string_view address) {
    return !address.empty() && std::none_of(address.begin(), address.end(), [](char c) {
        return c == '\r' || c == '\n' || c == '\0' || c == '<' || c == '>' || c == ',' || c == ' ';
    });
}

// The time is broken down in UTC to agree with the fixed "+0000"; 1000 gives "Thu, 01 Jan 1970
// 00:00:01 +0000".
std::string MailDate(std::int64_t wallMillis) {
    const std::time_t seconds = std::time_t(wallMillis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

// Returns the reason to refuse the mail, or an empty text when it may go on. The host is pasted
// into a URL, so characters that would end or split its authority part are refused. A colon
// passes, since an IPv6 address has them.
std::string Check(const MailMessage& mail) {
    if (mail.host.empty() || std::any_of(mail.host.begin(), mail.host.end(), [](char c) {
            return std::uint8_t(c) <= 0x20 || c == '/' || c == '@' || c == '?' || c == '#';
        }))
        return "bad mail host";
    if (!SafeAddress(mail.sender)) return "bad sender address";
    if (mail.to.empty()) return "no recipient";
    for (const auto& to : mail.to)
        if (!SafeAddress(to)) return "bad recipient address";
    for (const auto& file : mail.attachments) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) return "cannot read attachment " + file.string();
    }
    return {};
}

class MailTransfer final : public CurlService::Transfer {
public:
    // Sets up the whole transfer. libcurl keeps pointers to the recipient list, the header list,
    // the mime tree and the error buffer instead of copying them, so they are members that live as
    // long as this object.
    MailTransfer(MailMessage m, std::int64_t wallMillis, std::function<void(int, std::string)> d)
        : mail(std::move(m)), deliver(std::move(d)) {
        CURL* easy = Easy();
        url = "smtp://" + (mail.host.find(':') != std::string::npos ? "[" + mail.host + "]" : mail.host) + ":" +
              std::to_string(mail.port);
        Curl().EasySetopt(easy, CURLOPT_URL, url.c_str());
        Curl().EasySetopt(easy, CURLOPT_PROTOCOLS_STR, "smtp");
        // With CURLUSESSL_ALL the transfer fails if the connection cannot be upgraded to TLS,
        // before the login would send the password.
        Curl().EasySetopt(easy, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        Curl().EasySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        Curl().EasySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!mail.tls.caFile.empty()) Curl().EasySetopt(easy, CURLOPT_CAINFO, mail.tls.caFile.c_str());
        Curl().EasySetopt(easy, CURLOPT_USERNAME, mail.sender.c_str());
        Curl().EasySetopt(easy, CURLOPT_PASSWORD, mail.password.c_str());
        Curl().EasySetopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        // The transfer ends by itself at the time-out too: a mail transfer given up while the
        // server is silent first says goodbye and waits for the answer, which, unbounded, would
        // hold up every other transfer of the service.
        Curl().EasySetopt(easy, CURLOPT_TIMEOUT_MS, long(mail.timeout.count()));
        from = "<" + mail.sender + ">";
        Curl().EasySetopt(easy, CURLOPT_MAIL_FROM, from.c_str());
        std::string toHeader = "To: ";
        for (std::size_t i = 0; i < mail.to.size(); ++i) {
            // The append copies the text and returns the head of the list, which must be stored
            // back. The envelope takes each address in angle brackets, while the To header lists
            // them bare, separated by commas.
            recipients = Curl().SlistAppend(recipients, ("<" + mail.to[i] + ">").c_str());
            toHeader += (i ? ", " : "") + mail.to[i];
        }
        Curl().EasySetopt(easy, CURLOPT_MAIL_RCPT, recipients);

        headers = Curl().SlistAppend(headers, ("Date: " + MailDate(wallMillis)).c_str());
        headers = Curl().SlistAppend(headers, ("From: " + mail.sender).c_str());
        headers = Curl().SlistAppend(headers, toHeader.c_str());
        headers = Curl().SlistAppend(headers, ("Subject: " + EncodeHeaderWord(mail.subject)).c_str());
        Curl().EasySetopt(easy, CURLOPT_HTTPHEADER, headers);

        mime = Curl().MimeInit(easy);
        curl_mimepart* text = Curl().MimeAddpart(mime);
        Curl().MimeData(text, mail.body.data(), mail.body.size());
        Curl().MimeType(text, "text/plain; charset=utf-8");
        Curl().MimeEncoder(text, "quoted-printable");
        for (const auto& file : mail.attachments) {
            curl_mimepart* part = Curl().MimeAddpart(mime);
            // Only the path is handed over here; libcurl reads the file while sending, so it must
            // still be there then.
            Curl().MimeFiledata(part, file.c_str());
            Curl().MimeEncoder(part, "base64");
        }
        Curl().EasySetopt(easy, CURLOPT_MIMEPOST, mime);
    }

    ~MailTransfer() override {
        Curl().MimeFree(mime);
        Curl().SlistFreeAll(headers);
        Curl().SlistFreeAll(recipients);
    }

    void Finished(int code) override {
        // The buffer stays empty when libcurl has no detail to add; the general text for the code
        // then stands in.
        deliver(code, code == CURLE_OK ? "" : (errorBuffer[0] ? errorBuffer : Curl().EasyStrerror(CURLcode(code))));
    }

private:
    MailMessage mail;
    std::function<void(int, std::string)> deliver;
    std::string url, from;
    curl_slist* recipients = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace

// One byte outside the printable ASCII range encodes the whole text: "é" is C3 A9 and gives
// "=?UTF-8?B?w6k=?=". Line breaks are outside it too, so a subject holding one cannot begin
// another header line.
std::string EncodeHeaderWord(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    return plain ? std::string(text) : "=?UTF-8?B?" + Base64(text) + "?=";
}

SmtpClient::SmtpClient(CurlService& c, Loop& l) : curl(c), loop(l) {}

NetworkCall SmtpClient::Send(const Trackable& owner, MailMessage mail, std::function<void(const MailResult&)> done) {
    LifeToken life(owner);
    auto state = std::make_shared<NetworkCall::State>();
    state->curl = &curl;
    NetworkCall call(state);
    // Every route here runs on the loop, so the finished flag needs no lock. A late answer after a
    // time-out, or the reverse, stops at the first line. The owner is checked last because the
    // transfer's answer is posted without being tied to it.
    auto finish = [state, life, done](const MailResult& result) {
        if (state->finished) return;
        state->finished = true;
        state->timeout.Cancel();
        if (life.Alive()) done(result);
    };
    if (const std::string problem = Check(mail); !problem.empty()) {
        ClassLog().WithField("host", mail.host).Warn("mail refused: " + problem);
        // Posted instead of called, so that the callback never runs inside Send, even for a
        // refusal.
        loop.Post(Callback<>(owner, [finish, problem] { finish(MailResult{false, problem}); }));
        return call;
    }
    // Copied out now because the mail is moved into the transfer below.
    const Millis timeout = mail.timeout;
    Loop* target = &loop;
    auto transfer = std::make_unique<MailTransfer>(
        std::move(mail), loop.GetClock().WallMillis(), [target, finish](int code, const std::string& error) {
            // Takes the result over to the loop, where finish may touch the shared state.
            target->PostFromAnyThread([finish, code, error] { finish(MailResult{code == CURLE_OK, error}); });
        });
    state->transferId = curl.Start(std::move(transfer));
    // Cancels the transfer and then reports the time-out itself, without waiting for the transfer
    // to answer.
    state->timeout = loop.After(owner, timeout, [state, finish, timeout] {
        state->curl->Cancel(state->transferId);
        finish(MailResult{false, "no answer from the mail server within " + std::to_string(timeout.count()) + " ms"});
    });
    return call;
}

}  // namespace Zestory
