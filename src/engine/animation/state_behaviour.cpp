/*
 * Keeps a program-wide list that links a state behaviour's name, its type and the factory that
 * makes it, and gives `StateBehaviour` empty default hooks. `Add` fills the list; the lookups scan
 * it in order by name or by type.
 */
#include "engine/animation/state_behaviour.h"

#include <stdexcept>
#include <vector>

namespace Zestory {
namespace {

struct Entry {
    std::string name;
    std::type_index type;
    StateBehaviourRegistry::Factory make;
};

std::vector<Entry>& Entries() {
    // Built on the first call, so a registration run during static initialization of another
    // source file finds it ready.
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void StateBehaviour::Describe(Fields&) {}
void StateBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {}
void StateBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) {}
void StateBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {}

// `typeid(*this)` is the derived type at run time; a type that was not registered yields an empty
// name.
std::string_view StateBehaviour::TypeName() const { return StateBehaviourRegistry::NameOf(typeid(*this)); }

bool StateBehaviourRegistry::Add(std::string name, std::type_index type, Factory make) {
    for (const Entry& e : Entries())
        if (e.name == name) {
            // Repeating a name with the same type is accepted and keeps the first factory.
            if (e.type != type) throw std::logic_error("state behaviour name registered twice: " + name);
            return true;
        }
    Entries().push_back(Entry{std::move(name), type, make});
    return true;
}

StateBehaviourRegistry::Factory StateBehaviourRegistry::Find(std::string_view name) {
    for (const Entry& e : Entries())
        if (e.name == name) return e.make;
    return nullptr;
}

StateBehaviourRegistry::Factory StateBehaviourRegistry::Find(std::type_index type) {
    for (const Entry& e : Entries())
        if (e.type == type) return e.make;
    return nullptr;
}

// The view points into the stored entry, so copy it if it must outlast a later `Add`.
std::string_view StateBehaviourRegistry::NameOf(std::type_index type) {
    for (const Entry& e : Entries())
        if (e.type == type) return e.name;
    return {};
}

}  // namespace Zestory
