#pragma once
// Mails the chosen log files to the developers with a message typed above them. The console fills
// `attachments` before it shows the window; the answer closes the window, whether the mail went
// out or not, if nothing else was opened over it meanwhile.

#include <filesystem>
#include <vector>

#include "engine/ui/input_field.h"
#include "ui/core/base_window.h"

namespace Zestory {

class SendLogsWindow : public BaseWindow {
public:
    static constexpr const char* Subject = "LOG";

    std::vector<std::filesystem::path> attachments;

    void Init(std::vector<std::filesystem::path> att) { attachments = std::move(att); }
    void Send();
    void UpdateWindow() override {}
    void OnClose() override {}

    // The close button: closes the top window.
    void CloseClick() { Close(); }

    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void OnSent();

    Ref<InputField> messageLabel;
};

}  // namespace Zestory
