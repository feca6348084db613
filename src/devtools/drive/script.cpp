/*
 * Turns the text of a script into a list of commands without running any of them. The table in
 * `CommandShapes` drives the parse: each line's first word picks a row, and the row says how the
 * rest is split and checked. The first bad line ends the parse with its number and a message.
 */
#include "devtools/drive/script.h"

#include <charconv>

namespace Zestory::Drive {
namespace {

// Stands in the `words` column for commands that take the rest of the line as one text. It is
// negative so that it cannot be mistaken for a word count.
constexpr int Text = -1;

// The pointer leads into the static table, so it stays valid after the call.
const CommandShape* ShapeOf(std::string_view name) {
    for (const CommandShape& shape : CommandShapes())
        if (shape.name == name) return &shape;
    return nullptr;
}

// The whole word must be used up: `-2.5` passes, but `3x` stops at the `x` and fails. `from_chars`
// also refuses a leading `+` and an empty word, and ignores the locale.
bool IsNumber(const std::string& word) {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// Removing `\r` as well lets scripts with Windows line endings parse the same. The result is a
// view into the caller's text.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Splits at spaces, keeping quoted words whole; false for an open quote.
bool SplitWords(std::string_view text, std::vector<std::string>& words) {
    // A quote is special only at the start of a word; inside a bare word it is an ordinary
    // character. `""` gives an empty word, not none.
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
            continue;
        }
        std::string word;
        if (text[at] == '"') {
            ++at;
            bool closed = false;
            while (at < text.size()) {
                const char c = text[at++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character as it stands, so `\"` puts a quote in the
                // word and `\n` gives just an `n`.
                if (c == '\\' && at < text.size()) {
                    word += text[at++];
                    continue;
                }
                word += c;
            }
            if (!closed) return false;
        } else {
            while (at < text.size() && text[at] != ' ' && text[at] != '\t') word += text[at++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

}  // namespace

const std::vector<CommandShape>& CommandShapes() {
    // The columns are the name, the arguments as error messages show them, how many leading
    // arguments must be numbers, the most words taken, and how many of those may be left out.
    // `monkey` thus takes one or two words, the first a number.
    static const std::vector<CommandShape> shapes{
        {"wait", "SECONDS", 1, 1},        {"wait-for", "CLASS", 0, 1},
        {"wait-gone", "CLASS", 0, 1},     {"tap", "CLASS.OPERATION", 0, 1},
        {"tap-main", "", 0, 0},           {"tap-text", "TEXT", 0, Text},
        {"tap-at", "X Y", 2, 2},          {"tap-cell", "X Y", 2, 2},
        {"drag", "X Y X Y", 4, 4},        {"type", "TEXT", 0, Text},
        {"pick-event", "ID", 1, 1},       {"follow-tutorial", "", 0, 0},
        {"autoplay", "", 0, 0},           {"monkey", "N [CLASS]", 1, 2, 1},
        {"background", "", 0, 0},         {"foreground", "", 0, 0},
        {"expect-text", "TEXT", 0, Text}, {"expect-log", "TEXT", 0, Text},
        {"screenshot", "FILE.png", 0, 1}, {"dump", "", 0, 0},
        {"allow-error", "TEXT", 0, Text}, {"server", "stop|start|restart|hold|release", 0, 1},
        {"network", "off|on", 0, 1},      {"leave-to", "CLASS", 0, 1},
        {"print", "TEXT", 0, Text},       {"dump-profile", "", 0, 0},
    };
    return shapes;
}

Script Script::Parse(std::string_view text, std::optional<ScriptError>& error) {
    Script script;
    error.reset();
    int number = 0;
    std::size_t start = 0;
    // On the last line `end` is the text's size and `start` moves one past it, which ends the
    // loop. With `<=`, a text ending in a newline gives one more empty line, which is skipped.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        // Counted before blank lines and comments are skipped, so the number matches the line in
        // the script.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        // Returns an empty script, so commands parsed before the error are dropped and a broken
        // script cannot be run in part.
        const auto fail = [&](std::string message) {
            error = ScriptError{number, std::move(message)};
            return Script{};
        };
        const std::size_t space = line.find_first_of(" \t");
        Command command{number, std::string(line), std::string(line.substr(0, space)), {}};
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
        const CommandShape* shape = ShapeOf(command.name);
        if (!shape) return fail("unknown command '" + command.name + "'");
        if (shape->words == Text) {
            std::vector<std::string> words;
            // One quoted word is the text without its quotes; anything else is taken as written.
            if (!rest.empty() && rest.front() == '"') {
                if (!SplitWords(rest, words)) return fail("a quote is not closed");
            }
            // `print "a b"` gives `a b`, while `print "a" b` splits into two words and so keeps
            // the line's text, quotes included. An unquoted text leaves `words` empty and is also
            // taken whole.
            command.arguments.push_back(words.size() == 1 ? words.front() : std::string(rest));
            if (command.arguments.front().empty())
                return fail(command.name + " needs " + std::string(shape->arguments));
        } else {
            if (!SplitWords(rest, command.arguments)) return fail("a quote is not closed");
            const int given = int(command.arguments.size());
            // For `monkey` the bounds are 2 and 2 - 1 = 1, so none or three words fail.
            if (given > shape->words || given < shape->words - shape->optional)
                return fail(command.name +
                            (shape->words ? " takes " + std::string(shape->arguments) : " takes nothing"));
            // The index stays in range because no row asks for more numbers than its least count
            // of words; a new row must keep to that.
            for (int i = 0; i < shape->numbers; ++i)
                if (!IsNumber(command.arguments[i])) return fail("'" + command.arguments[i] + "' is not a number");
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}

}  // namespace Zestory::Drive
