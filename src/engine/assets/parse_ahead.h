#pragma once
// Template files parsed on threads of their own before their templates are built: a list of
// templates that start-up builds one after the other, with every template they `use`, found as
// their documents are read. Building stays on the game's thread and in its own order; a template
// built meanwhile takes its document from here, waiting if it is being parsed, or parses it
// itself if no thread has started on it yet. A document is the same whichever thread parsed it,
// and a mistake in one is thrown to the template that takes it, as if it had parsed it.
//
// At most `MaxWaiting` documents wait to be taken, so that the threads stay only a little ahead.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/data_node.h"

namespace Zestory {

// The document of a template file: its text, less a byte-order mark, parsed. `fileName` is the
// name that places in it give ("UI/Common/Popup.yaml").
DataNode ParseTemplateFile(const std::filesystem::path& file, const std::string& fileName);

class TemplatesParsedAhead {
public:
    static constexpr std::size_t MaxWaiting = 32;

    // The file of a template's resource path, or none; called on any of the threads.
    using Locate = std::function<std::optional<std::filesystem::path>(const std::string& resourcePath)>;

    TemplatesParsedAhead(const std::vector<std::string>& resourcePaths, Locate locate, int threads);
    // Stops the threads; what is still parsed ahead goes with it.
    ~TemplatesParsedAhead();
    TemplatesParsedAhead(const TemplatesParsedAhead&) = delete;

    // The document of the template at `resourcePath`, taken: none when it was never asked for or
    // was taken already. Throws what parsing it threw.
    std::optional<DataNode> Take(const std::string& resourcePath);

private:
    enum class State { Queued, Parsing, Parsed, Taken };
    struct Slot {
        std::filesystem::path file;
        State state = State::Queued;
        std::optional<DataNode> document;
        std::exception_ptr error;
    };

    void Work();
    // Parses the slot's file outside the lock, then files what came and queues the templates it
    // uses ahead of the rest: they are built before the next listed one.
    void Parse(std::unique_lock<std::mutex>& lock, const std::string& resourcePath);

    Locate locate;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Slot> slots;
    std::deque<std::string> queue;
    std::size_t waiting = 0;  // parsed, not taken
    int parsing = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

}  // namespace Zestory
