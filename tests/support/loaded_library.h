#pragma once
// Whether a shared library is in this process now, without loading it.

#include <dlfcn.h>

namespace Zestory::Testing {

inline bool LibraryIsLoaded(const char* file) {
    void* library = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (library) dlclose(library);
    return library != nullptr;
}

}  // namespace Zestory::Testing
