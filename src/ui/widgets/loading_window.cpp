/*
 * Maps the followed operation's progress into the range between two bounds on each Update and
 * writes it to the bar and the percent text. Init sets operation, bounds and callback together,
 * and both ShowLoading and StopLoading go through it. The stopwatch counts from OnOpen, whether or
 * not an operation is followed.
 */
#include "ui/widgets/loading_window.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "base/loop.h"

namespace Zestory {

ZESTORY_COMPONENT(LoadingWindow);

void LoadingWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("progress", progress);
    fields.Required("timerText", timerText);
    fields.Required("percentText", percentText);
}

void LoadingWindow::SetProgressValue(float value) {
    progress->SetValue(value);
    // The cast drops the fraction, so 0.456 shows 45%, and the text is written only when the whole
    // percent changes.
    const int percent = static_cast<int>(value * 100);
    if (percent == prevPercentValue) return;
    percentText->SetText(Format("{0}%", percent));
    prevPercentValue = percent;
}

void LoadingWindow::Init(float lower, float upper, std::shared_ptr<const IGameAsyncOperation> operation,
                         Callback<> finish) {
    asyncOperation = std::move(operation);
    finishAction = std::move(finish);
    // The inner min and max keep each clamp's low limit at or below its high one, as std::clamp
    // requires. Bounds given as 0.8 and 0.2 come out as 0.2 and 0.8.
    lowerBound = std::clamp(lower, 0.0f, std::max(0.0f, std::min(1.0f, upper)));
    upperBound = std::clamp(upper, std::min(1.0f, std::max(0.0f, lower)), 1.0f);
}

void LoadingWindow::ShowLoading(float from, float to, std::shared_ptr<const IGameAsyncOperation> operation) {
    // Nobody waits on the end of a shown loading.
    Init(from, to, std::move(operation), Callback<>([] {}));
}

void LoadingWindow::StopLoading(float value) {
    // The null operation keeps Update from moving the bar, and a pending finish callback is
    // dropped without running.
    Init(value, value, nullptr, {});
    SetProgressValue(value);
}

void LoadingWindow::OnOpen() {
    BaseWindow::OnOpen();
    startTime = GetLoop().Time().realTime;
}

void LoadingWindow::OnClose() {
    SetProgressValue(0);
    startTime = 0;
}

std::string LoadingWindow::StopwatchText(double elapsedSeconds) {
    const int whole = static_cast<int>(elapsedSeconds);
    // The hundredths of a decimal time read as written (7.25 s is 25, not 24.99...).
    const int hundredths = static_cast<int>(std::floor((elapsedSeconds - whole) * 100 + 1e-6));
    return Format("{0:d2}:{1:d2}", whole, hundredths);
}

void LoadingWindow::Update() {
    if (asyncOperation) {
        if (asyncOperation->IsDone()) {
            SetProgressValue(upperBound);
            // Callback and operation are cleared before the call, so finish may start another
            // loading through Init without having it wiped afterwards.
            Callback<> finish = std::move(finishAction);
            finishAction = {};
            asyncOperation.reset();
            finish();
        } else {
            // Bounds 0.2 and 0.6 with the operation at 0.5 give 0.4.
            SetProgressValue(lowerBound + asyncOperation->Progress() * (upperBound - lowerBound));
        }
    }
    timerText->SetText(StopwatchText(GetLoop().Time().realTime - startTime));
}

}  // namespace Zestory
