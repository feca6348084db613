#pragma once
// Readable C++ names of types, for the messages of the interface framework.

#include <string>
#include <typeindex>

namespace Zestory {

// The name with its namespaces: "Zestory::LoadingWindow".
std::string TypeFullName(std::type_index type);
// The name without namespaces: "LoadingWindow".
std::string TypeShortName(std::type_index type);

}  // namespace Zestory
