#pragma once
// The developer console: pages through the on-screen log's entries of one message type, 20 rows
// a page, writes every entry to "Log.txt", hands that file or the previous session's log to the
// send-logs window, and shows the input's drag threshold for a standard DPI typed in.

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/console/logger.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "ui/core/base_window.h"

namespace Zestory {

// One row: the entry's text, expanded to its stack trace by a tap.
class LogDataView : public Component {
public:
    void Init(const Console::LogData& data, bool even);
    void Click();
    bool IsExpanded() const { return expanded; }
    const std::string& ShownText() const { return text->GetText(); }
    const Console::LogData& Data() const { return logData; }
    bool IsDark() const { return dark; }
    void Describe(Fields& fields) override;

private:
    Ref<Text> text;
    Ref<UI::Image> background;
    Color lightGray{0.93f, 0.93f, 0.93f, 1};
    Color darkGray{0.8f, 0.8f, 0.8f, 1};
    Ref<RectTransform> layout;
    Console::LogData logData;
    bool expanded = false;
    bool dark = false;
};

class ConsoleWindow : public BaseWindow {
public:
    static constexpr int itemsOnPage = 20;
    static constexpr int dragThresholdDefault = 5;

    void OnOpen() override;
    void OnClose() override;
    void UpdateWindow() override {}

    // Controls.
    void Left() { Turn(-1); }
    void Right() { Turn(+1); }
    void SelectLogType(const std::string& logType);
    void CloseClick();
    void SendLogs();
    void SendPrevLogs();
    void RestartWithSelectedServer() {}
    // With a standard DPI entered, the drag threshold follows the screen's DPI; the labels
    // always refresh.
    void UpdateDragThreshold(const std::optional<std::string>& value);

    // Writes every entry, separated by empty lines, to "Log.txt" in the data folder.
    std::filesystem::path SaveLogs();
    // The previous session's log file, whether it exists or not.
    std::filesystem::path GetPrevLog() const;

    // For tests.
    const std::deque<Ref<LogDataView>>& ActiveRows() const { return active; }
    std::size_t PooledRows() const { return pool.size(); }
    const Text& PageNumber() const { return *pageNumber; }
    const Text& ThresholdLabel() const { return *currentThresholdSensetivity; }
    const Text& DpiLabel() const { return *deviceDpi; }
    int CurrentPage() const { return currentPage; }
    Console::LogType CurrentType() const { return currentType; }

    void Describe(Fields& fields) override;

private:
    void OpenPage(const std::vector<Console::LogData>& data);
    void Clear();
    void ExpandPool();
    void Turn(int step);
    void ShowSendLogs(const std::filesystem::path& path);
    void Opening();
    const std::vector<Console::LogData>* CurrentLogs() const;
    float ScreenDpi() const;

    Console::LogType currentType = Console::LogType::Log;
    int currentPage = 0;
    std::deque<Ref<LogDataView>> pool;
    std::deque<Ref<LogDataView>> active;

    std::shared_ptr<Template> logView;
    Ref<SceneObject> poolContainer;
    Ref<RectTransform> content;
    Ref<Text> pageNumber;
    Ref<InputField> deviceDPIStandard;
    Ref<Text> currentThresholdSensetivity;
    Ref<Text> deviceDpi;
};

}  // namespace Zestory
