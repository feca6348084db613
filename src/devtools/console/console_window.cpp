/*
 * Shows the logger's entries as rows, a page at a time, and passes log files to the send-logs
 * window. Rows are reused: Clear moves them from active back to the pool, OpenPage takes them out
 * again, and ExpandPool makes more when the pool is empty. OpenPage only adds rows, so Opening and
 * Turn call Clear before it. Opening goes to the last page, Turn moves from the current one, and
 * without logs both leave the page empty.
 */
#include "devtools/console/console_window.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/files.h"
#include "base/numbers.h"
#include "core/game.h"
#include "devtools/developer_windows.h"
#include "devtools/mail/send_logs_window.h"
#include "engine/input/pointer.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/layout.h"
#include "profile/device_profile.h"
#include "profile/profile_manager.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(LogDataView);
ZESTORY_COMPONENT(ConsoleWindow);

using Console::LogData;
using Console::LogType;

namespace {

constexpr int PoolGrowth = 100;
constexpr const char* SendLogsTemplate = "ui/Windows/SendLogsWindow";

std::string FloatText(float value) {
    char buffer[32];
    // Without a format to_chars writes the shortest text that reads back as the same float, so 96
    // gives "96" and 160.5 gives "160.5". That fits easily in 32 characters.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The match is exact, including case. Any other name gives none, and SelectLogType then keeps the
// type it had.
std::optional<LogType> TypeNamed(const std::string& name) {
    if (name == "Error") return LogType::Error;
    if (name == "Assert") return LogType::Assert;
    if (name == "Warning") return LogType::Warning;
    if (name == "Log") return LogType::Log;
    if (name == "Exception") return LogType::Exception;
    return std::nullopt;
}

}  // namespace

// ---- a row ----

void LogDataView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("text", text);
    fields.Required("background", background);
    fields.Optional("lightGray", lightGray);
    fields.Optional("darkGray", darkGray);
    fields.Optional("layout", layout);
    fields.Operation("Click", &LogDataView::Click);
}

// Rows come from the pool with an earlier entry's state, so everything shown is set again,
// including the collapsed state. The entry is copied, so a later Click does not depend on the
// logger's list.
void LogDataView::Init(const LogData& data, bool even) {
    expanded = false;
    logData = data;
    text->SetText(logData.condition);
    dark = even;
    background->SetColor(even ? darkGray : lightGray);
}

void LogDataView::Click() {
    expanded = !expanded;
    text->SetText(expanded ? logData.condition + "\n" + logData.stackTrace : logData.condition);
    // The text has just changed its number of lines, so the row is laid out first and then the
    // layout assigned to it.
    if (RectTransform* own = Object().GetRectTransform()) LayoutRebuilder::ForceRebuildLayoutImmediate(*own);
    if (layout) LayoutRebuilder::ForceRebuildLayoutImmediate(*layout);
}

// ---- the window ----

void ConsoleWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("logView", logView);
    fields.Required("poolContainer", poolContainer);
    fields.Required("content", content);
    fields.Required("pageNumber", pageNumber);
    fields.Required("deviceDPIStandard", deviceDPIStandard);
    fields.Required("currentThresholdSensetivity", currentThresholdSensetivity);
    fields.Required("deviceDpi", deviceDpi);
    fields.Operation("Left", &ConsoleWindow::Left);
    fields.Operation("Right", &ConsoleWindow::Right);
    fields.Operation("SelectLogType", &ConsoleWindow::SelectLogType);
    fields.Operation("Close", &ConsoleWindow::CloseClick);
    fields.Operation("SendLogs", &ConsoleWindow::SendLogs);
    fields.Operation("SendPrevLogs", &ConsoleWindow::SendPrevLogs);
    fields.Operation("RestartWithSelectedServer", &ConsoleWindow::RestartWithSelectedServer);
}

const std::vector<LogData>* ConsoleWindow::CurrentLogs() const {
    const Console::Logger* logger = Console::Logger::Instance();
    return logger ? logger->GetLogs(currentType) : nullptr;
}

void ConsoleWindow::OnOpen() {
    BaseWindow::OnOpen();
    // Paired with OnClose, which turns the panels on again.
    if (Game::uiManager) Game::uiManager->SetActiveGlobalPanels(false);
    Opening();
}

void ConsoleWindow::Opening() {
    Clear();
    const auto* logs = CurrentLogs();
    if (!logs) return;
    // Pages count from 0 and the last one holds the newest entries. With 45 entries 45 / 20 gives
    // page 2, which shows entries 40 to 44, and the label reads "2/2".
    currentPage = int(logs->size()) / itemsOnPage;
    pageNumber->SetText(std::to_string(currentPage) + "/" + std::to_string(currentPage));
    OpenPage(*logs);
    // Passing no value leaves the threshold alone and only refreshes the two labels.
    UpdateDragThreshold(std::nullopt);
    // Opening also runs on every change of log type, so the old handler is removed first and one
    // edit triggers one update.
    deviceDPIStandard->EndEdit.RemoveAll(*this);
    deviceDPIStandard->EndEdit.Add(*this, [this](const std::string& value) { UpdateDragThreshold(value); });
}

void ConsoleWindow::OnClose() {
    if (Game::uiManager) Game::uiManager->SetActiveGlobalPanels(true);
}

void ConsoleWindow::CloseClick() {
    if (Game::uiManager) Game::uiManager->CloseTopWindow();
}

void ConsoleWindow::OpenPage(const std::vector<LogData>& data) {
    const std::size_t start = std::size_t(currentPage) * itemsOnPage;
    // Stops at the end of the data or after 20 rows, whichever comes first.
    for (std::size_t k = 0; start + k < data.size() && k < std::size_t(itemsOnPage); ++k) {
        if (pool.empty()) ExpandPool();
        // ExpandPool can come back without a row, when there is no template or nothing could be
        // instantiated. The page then ends early.
        if (pool.empty()) return;
        Ref<LogDataView> row = pool.front();
        pool.pop_front();
        row->Object().SetParent(&content->Object(), false);
        // Shading follows the place on the page, not the entry's index, so the top row is always
        // the light one.
        row->Init(data[start + k], k % 2 == 1);
        if (RectTransform* rect = row->Object().GetRectTransform()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        active.push_back(row);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

// Adds up to 100 rows at once, so most page turns need no new objects. They wait under
// poolContainer until OpenPage moves them to the content.
void ConsoleWindow::ExpandPool() {
    if (!logView) return;
    for (int i = 0; i < PoolGrowth; ++i) {
        SceneObject* made = GetScene().Instantiate(*logView, poolContainer.Get());
        if (!made) return;
        made->SetActive(true);
        made->GetTransform().SetLocalScale({1, 1, 1});
        made->GetTransform().SetLocalPosition({0, 0, 0});
        if (LogDataView* view = made->GetComponent<LogDataView>()) pool.emplace_back(*view);
    }
}

void ConsoleWindow::Clear() {
    for (Ref<LogDataView>& row : active) {
        // Rows are kept, not destroyed. They join the back of the pool while OpenPage takes from
        // the front.
        row->Object().SetParent(poolContainer.Get(), false);
        pool.push_back(row);
    }
    active.clear();
}

void ConsoleWindow::Turn(int step) {
    Clear();
    const auto* logs = CurrentLogs();
    if (!logs) return;
    const int lastPage = int(logs->size()) / itemsOnPage;
    // The last page is worked out from the present log size, as entries may have arrived since the
    // page was opened. On page 0 a step of -1 is clamped back to 0 and the page is simply shown
    // again.
    currentPage = std::clamp(currentPage + step, 0, lastPage);
    pageNumber->SetText(std::to_string(currentPage) + "/" + std::to_string(lastPage));
    OpenPage(*logs);
}

void ConsoleWindow::SelectLogType(const std::string& logType) {
    Clear();
    if (auto type = TypeNamed(logType)) currentType = *type;
    Opening();
}

float ConsoleWindow::ScreenDpi() const {
    const Graphics* graphics = Graphics::Of(GetScene());
    // Without graphics the DPI counts as 0.
    return graphics ? graphics->screen.dpi : 0;
}

void ConsoleWindow::UpdateDragThreshold(const std::optional<std::string>& value) {
    EventSystem* input = EventSystem::Of(GetScene());
    const float dpi = ScreenDpi();
    if (value && !value->empty()) {
        const auto standard = ParseInt32(*value);
        if (!standard) return;
        // A standard DPI of 0 gives no scale: the threshold stays.
        if (*standard != 0 && input) {
            // Scales the default of 5 by the ratio of screen to standard DPI and drops the
            // fraction. A 320 DPI screen with a standard of 160 gives 10. A 96 DPI screen gives 3,
            // which the next line raises to 5.
            const float scaled = std::trunc(dpi * float(dragThresholdDefault) / float(*standard));
            input->dragThreshold = std::max(float(dragThresholdDefault), scaled);
        }
    }
    const int threshold = input ? int(input->dragThreshold) : 0;
    currentThresholdSensetivity->SetText("Threshold = " + std::to_string(threshold));
    deviceDpi->SetText("DPI = " + FloatText(dpi));
}

std::filesystem::path ConsoleWindow::SaveLogs() {
    std::string text;
    // LogsLinear holds entries of all types together, unlike the pages. Without a logger the file
    // is written with no text.
    if (const Console::Logger* logger = Console::Logger::Instance())
        for (const LogData& entry : logger->LogsLinear())
            text += entry.condition + "\n" + entry.stackTrace + "\n" + "\n" + "\n";
    const std::filesystem::path folder = ProfileManager::persistentDataPath;
    std::filesystem::path path = folder / "Log.txt";
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing.
    std::filesystem::remove(path, ignored);
    IOUtils::WriteTextFile(folder, "Log.txt", text);
    return path;
}

std::filesystem::path ConsoleWindow::GetPrevLog() const {
    std::int32_t session = 0;
    if (ProfileManager* profiles = ProfileManager::Instance())
        if (auto device = profiles->GetDeviceProfile()) session = device->SessionNumber;
    // With a session number of 7 the name is "Log5.txt".
    return ProfileManager::persistentDataPath / ("Log" + std::to_string(session - 2) + ".txt");
}

void ConsoleWindow::SendLogs() { ShowSendLogs(SaveLogs()); }

void ConsoleWindow::SendPrevLogs() { ShowSendLogs(GetPrevLog()); }

void ConsoleWindow::ShowSendLogs(const std::filesystem::path& path) {
    UIManager* ui = Game::uiManager;
    if (!ui) return;
    if (SendLogsWindow* window = DeveloperWindows::Get<SendLogsWindow>(*ui, {SendLogsTemplate})) {
        // Replaces earlier attachments, so only this file is attached, and is set before the
        // window is shown.
        window->attachments = {path};
        ui->ShowWindow<SendLogsWindow>();
    }
}

}  // namespace Zestory
