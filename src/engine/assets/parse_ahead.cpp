/*
 * Parses template files on worker threads and hands the documents to the thread that builds. A
 * slot goes from queued through parsing and parsed to taken. One mutex guards slots, queue and
 * counters, and `Parse` gives it up while it reads a file. One condition variable serves both
 * sides, for a new document, a freed place or a stop, so whoever wakes checks its own condition
 * again.
 */
#include "engine/assets/parse_ahead.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace Zestory {
namespace {

// The values of every `use` key of a template's document, in file order.
void CollectUses(const DataNode& node, std::vector<std::string>& uses) {
    if (node.IsSequence()) {
        for (const DataNode& item : node.Items()) CollectUses(item, uses);
    } else if (node.IsMap()) {
        // A scalar `use` counts at whatever depth it stands; one that holds a list or map is
        // searched like other values.
        for (const auto& [key, value] : node.Entries()) {
            if (key == "use" && value.IsScalar())
                uses.push_back(value.Text());
            else
                CollectUses(value, uses);
        }
    }
}

}  // namespace

DataNode ParseTemplateFile(const std::filesystem::path& file, const std::string& fileName) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return DataNode::Parse(text, fileName);
}

TemplatesParsedAhead::TemplatesParsedAhead(const std::vector<std::string>& resourcePaths, Locate l, int count)
    : locate(std::move(l)) {
    for (const std::string& path : resourcePaths)
        if (slots.find(path) == slots.end())
            if (auto file = locate(path)) {
                slots.emplace(path, Slot{*file});
                queue.push_back(path);
            }
    // No thread runs before this point, which is why the slots and the queue could be filled
    // without the lock.
    threads.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) threads.emplace_back([this] { Work(); });
}

TemplatesParsedAhead::~TemplatesParsedAhead() {
    {
        // Under the lock, so that a thread between its look at `stopping` and its wait cannot miss
        // the notice.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    // A thread in the middle of a document finishes it first, so this can take as long as one
    // parse.
    for (std::thread& thread : threads) thread.join();
}

std::optional<DataNode> TemplatesParsedAhead::Take(const std::string& resourcePath) {
    std::unique_lock lock(mutex);
    const auto it = slots.find(resourcePath);
    if (it == slots.end() || it->second.state == State::Taken) return std::nullopt;
    if (it->second.state == State::Queued) {
        // No thread has started on it: parsed here rather than waited for.
        queue.erase(std::find(queue.begin(), queue.end(), resourcePath));
        Parse(lock, resourcePath);
    }
    // Passes at once when the document was parsed just above. `it` outlives the unlocked
    // stretches, because inserting into a map moves no entries and none are erased.
    changed.wait(lock, [&] { return it->second.state == State::Parsed; });
    Slot& slot = it->second;
    slot.state = State::Taken;
    --waiting;
    std::optional<DataNode> document = std::move(slot.document);
    slot.document.reset();
    // Taken out of the slot and thrown after unlocking. The slot already counts as taken, so
    // asking again gives none and not the same error.
    const std::exception_ptr error = std::exchange(slot.error, nullptr);
    lock.unlock();
    // Wakes the threads held back by `MaxWaiting`.
    changed.notify_all();
    if (error) std::rethrow_exception(error);
    return document;
}

void TemplatesParsedAhead::Work() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (queue.empty()) {
            // Nothing is left to find once no thread is still reading a document.
            if (parsing == 0) break;
            changed.wait(lock);
            continue;
        }
        if (waiting >= MaxWaiting) {
            changed.wait(lock);
            continue;
        }
        const std::string next = queue.front();
        queue.pop_front();
        Parse(lock, next);
    }
    lock.unlock();
    changed.notify_all();
}

// Entered and left with the lock held, by a worker or by `Take`.
void TemplatesParsedAhead::Parse(std::unique_lock<std::mutex>& lock, const std::string& resourcePath) {
    Slot& slot = slots.at(resourcePath);
    slot.state = State::Parsing;
    ++parsing;
    const std::filesystem::path file = slot.file;
    lock.unlock();

    std::optional<DataNode> document;
    std::exception_ptr error;
    std::vector<std::pair<std::string, std::filesystem::path>> used;
    try {
        document = ParseTemplateFile(file, resourcePath + ".yaml");
        std::vector<std::string> uses;
        CollectUses(*document, uses);
        for (std::string& use : uses)
            if (auto found = locate(use)) used.emplace_back(std::move(use), std::move(*found));
    } catch (...) {
        // Kept for the taker: an exception leaving a thread's function would end the process.
        error = std::current_exception();
    }

    lock.lock();
    slot.document = std::move(document);
    slot.error = error;
    slot.state = State::Parsed;
    // The counters change in the same locked stretch as the queue. Otherwise another thread could
    // find nothing queued and nothing being parsed, and quit, before the used templates were
    // added.
    ++waiting;
    --parsing;
    // In reverse, so that the first used is at the very front.
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        if (slots.find(it->first) == slots.end()) {
            slots.emplace(it->first, Slot{it->second});
            queue.push_front(it->first);
        }
    changed.notify_all();
}

}  // namespace Zestory
