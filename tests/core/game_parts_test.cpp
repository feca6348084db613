/*
 * Checks that Game::Part makes one instance per type on first request and that Game::Reset
 * destroys the parts, last made first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"

namespace Zestory {
namespace {

std::vector<std::string> destroyed;

struct FirstPart {
    int uses = 0;
    ~FirstPart() { destroyed.push_back("first"); }
};

struct SecondPart {
    SecondPart() { Game::Part<FirstPart>().uses++; }  // a part may use an earlier one
    ~SecondPart() { destroyed.push_back("second"); }
};

TEST(GameParts, MadeOnceAndFreedInReverseOrderAtReset) {
    destroyed.clear();
    Game::Reset();
    FirstPart& first = Game::Part<FirstPart>();
    // Making SecondPart raises uses from 0 to 1.
    Game::Part<SecondPart>();
    EXPECT_EQ(&first, &Game::Part<FirstPart>());
    EXPECT_EQ(first.uses, 1);

    // The reference first is dead after this reset, so nothing below reads it.
    Game::Reset();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(Game::Part<FirstPart>().uses, 0);  // a fresh instance part
    Game::Reset();
}

}  // namespace
}  // namespace Zestory
