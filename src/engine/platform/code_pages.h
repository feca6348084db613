#pragma once
// Letting go of the code that start-up ran once.
//
// The program's and its libraries' code is mapped from their files, and the kernel maps a block
// of a file (64 KiB or more) around each page a process runs. Every library's initialisers run
// at start, and they lie all over each library: once the window's GL context is made, 36 MiB of
// the GL compiler's code alone are resident, while a launch that finds its programs in the
// driver's cache runs 5 MiB of it afterwards.
// `ReleaseCodePages` lets go of the code pages mapped from files that hold no change of the
// process's own: the system keeps them cached, and a page that runs again is mapped again at its
// next use, read from that cache. A mapping whose pages the process has changed is left as it is.
// Elsewhere than Linux it does nothing.

#include <cstddef>
#include <string>

namespace Zestory {

// The bytes of code that were resident and are let go.
std::size_t ReleaseCodePages();

// Loads a shared library for the game's own use (`dlopen`, its functions bound now and its
// names kept to itself), never while `ReleaseCodePages` runs on another thread: a release that
// met a library half mapped could let go of what its loading had just written. Null, with the
// loader's reason in `why`, when it cannot be loaded.
void* OpenLibrary(const char* file, std::string& why);

}  // namespace Zestory
