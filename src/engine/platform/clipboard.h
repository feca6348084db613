#pragma once
// The system clipboard, for copying invite codes and ids and pasting into text fields.
//
// It goes through the window system once the window is up; before that (and in headless runs)
// it holds the text inside the game, so copy and paste still work within it.

#include <string>
#include <string_view>

namespace Zestory {

class Clipboard {
public:
    std::string GetText() const;
    void SetText(std::string_view text);

private:
    std::string local;
};

}  // namespace Zestory
