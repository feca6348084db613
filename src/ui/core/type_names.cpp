#include "ui/core/type_names.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Zestory {

std::string TypeFullName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::string TypeShortName(std::type_index type) {
    std::string name = TypeFullName(type);
    // Template arguments may hold "::" too: cut at the last one before the first '<'.
    const auto bracket = name.find('<');
    const auto colons = name.rfind("::", bracket == std::string::npos ? std::string::npos : bracket);
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace Zestory
