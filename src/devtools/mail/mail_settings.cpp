/*
 * Reads the mail account from a JSON file and falls back to empty settings when the file is
 * missing, open to others or not an object. Single fields are read leniently: one of the wrong
 * type counts as absent and does not spoil the rest.
 */
#include "devtools/mail/mail_settings.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "base/files.h"
#include "base/log.h"

namespace Zestory {
namespace {

const Logger& ClassLog() {
    static const Logger log("MailSettings");
    return log;
}

std::vector<std::string> Addresses(const nlohmann::json& object, const char* key) {
    std::vector<std::string> list;
    // A missing key or a value that is not an array gives an empty list; entries that are not
    // strings are skipped.
    if (const auto found = object.find(key); found != object.end() && found->is_array())
        for (const auto& address : *found)
            if (address.is_string()) list.push_back(address.get<std::string>());
    return list;
}

std::string Text(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

MailSettings MailSettings::Load(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / FileName;
    struct stat info {};
    // No file is a normal case and gives empty settings without a warning.
    if (::stat(path.c_str(), &info) != 0) return {};
    // The file holds a password: like a private key, it counts only while nobody else may read it.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        // One group or other permission bit is enough: mode 0600 passes, 0640 ends here.
        ClassLog().WithField("path", path.string()).Warn("mail settings ignored: others may read the file");
        return {};
    }
    const std::optional<std::string> text = IOUtils::ReadTextFile(path);
    if (!text) return {};
    // With exceptions turned off, broken JSON comes back as a discarded value, which is not an
    // object either, so the next check covers both cases.
    const nlohmann::json object = nlohmann::json::parse(*text, nullptr, false);
    if (!object.is_object()) {
        ClassLog().WithField("path", path.string()).Warn("mail settings ignored: not a JSON object");
        return {};
    }
    MailSettings settings;
    settings.senderMailAddress = Text(object, "senderMailAddress");
    settings.senderPassword = Text(object, "senderPassword");
    settings.smtpHost = Text(object, "smtpHost");
    settings.caFile = Text(object, "caFile");
    settings.developerEmails = Addresses(object, "developerEmails");
    settings.marketingEmails = Addresses(object, "marketingEmails");
    if (const auto port = object.find("smtpPort"); port != object.end() && port->is_number_unsigned() &&
                                                   port->get<std::uint64_t>() > 0 && port->get<std::uint64_t>() < 65536)
        settings.smtpPort = std::uint16_t(port->get<std::uint64_t>());
    return settings;
}

}  // namespace Zestory
