/*
 * Binds the names that test clips write and call, such as Gauge.level and Ping, to the members of
 * Gauge.
 */
#include "engine/animation/animation_fixture.h"

#include "engine/animation/animated_property.h"
#include "engine/scene/fields.h"

namespace Zestory::Testing {

namespace {
constexpr EnumName GaugeFaceNames[] = {
    {"Plain", int(GaugeFace::Plain)}, {"Happy", int(GaugeFace::Happy)}, {"Sad", int(GaugeFace::Sad)}};
}

void Gauge::Describe(Fields& fields) {
    fields.Value("level", level);
    fields.Value("tint", tint);
    fields.Enum("face", face, GaugeFaceNames);
    // Private operations: their addresses can be taken only inside the class.
    fields.Operation("Ping", &Gauge::Ping);
    fields.Operation("Step", &Gauge::Step);
    fields.Operation("Say", &Gauge::Say);
}

ZESTORY_COMPONENT(Gauge);
// Absent from Describe; writes go through SetGlow, so glowWrites counts them.
ZESTORY_ANIMATED_PROPERTY(Gauge, glow, &Gauge::Glow, &Gauge::SetGlow);

}  // namespace Zestory::Testing
