/*
 * Ties the names of easing functions to the numbers 0 to 33, listed in order so that an entry's
 * position equals its number.
 */
#include "ui/core/function_type_names.h"

namespace Zestory {

// From 3 on the curves come in threes (in, out, in-out), but "punch" at 30 breaks the pattern: the
// elastic three start at 31.
const EnumName FunctionTypeNames[34] = {
    {"linear", 0},           {"clerp", 1},
    {"spring", 2},           {"easeInQuad", 3},
    {"easeOutQuad", 4},      {"easeInOutQuad", 5},
    {"easeInCubic", 6},      {"easeOutCubic", 7},
    {"easeInOutCubic", 8},   {"easeInQuart", 9},
    {"easeOutQuart", 10},    {"easeInOutQuart", 11},
    {"easeInQuint", 12},     {"easeOutQuint", 13},
    {"easeInOutQuint", 14},  {"easeInSine", 15},
    {"easeOutSine", 16},     {"easeInOutSine", 17},
    {"easeInExpo", 18},      {"easeOutExpo", 19},
    {"easeInOutExpo", 20},   {"easeInCirc", 21},
    {"easeOutCirc", 22},     {"easeInOutCirc", 23},
    {"easeInBounce", 24},    {"easeOutBounce", 25},
    {"easeInOutBounce", 26}, {"easeInBack", 27},
    {"easeOutBack", 28},     {"easeInOutBack", 29},
    {"punch", 30},           {"easeInElastic", 31},
    {"easeOutElastic", 32},  {"easeInOutElastic", 33},
};

}  // namespace Zestory
