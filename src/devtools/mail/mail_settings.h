#pragma once
// The account that developer and feedback mails leave from, and who receives them.
//
// Nothing of it comes with the build: it is read at start from "MailSettings.json" in the data
// folder, which a developer writes by hand and keeps owner-only (a file that others may read is
// ignored, as is a broken one). Without it every mail fails at once. The password is never
// logged.
//
//     {"senderMailAddress": "tools@kitchen.example", "senderPassword": "...",
//      "smtpHost": "smtp.kitchen.example", "smtpPort": 587,
//      "developerEmails": ["dev@kitchen.example"], "marketingEmails": [],
//      "caFile": ""}

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Zestory {

struct MailSettings {
    static constexpr const char* FileName = "MailSettings.json";

    std::string senderMailAddress;
    std::string senderPassword;
    std::vector<std::string> developerEmails;
    std::vector<std::string> marketingEmails;
    std::string smtpHost;
    std::uint16_t smtpPort = 587;
    // A PEM file of the authorities to trust; empty: the system's.
    std::string caFile;

    // Enough to try a mail: a host, an account and its password.
    bool Configured() const { return !smtpHost.empty() && !senderMailAddress.empty() && !senderPassword.empty(); }

    // The settings of `folder`, or empty ones (with a warning for a file that was refused).
    static MailSettings Load(const std::filesystem::path& folder);
};

}  // namespace Zestory
