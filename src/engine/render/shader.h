#pragma once
// Shaders, found by name ("Zs/MatCap/Common"), with the properties that materials and
// property blocks set by name ("_MatCap", "_Color").
//
// The built-in shaders:
//   Zs/MatCap/Common        opaque matcap: _MatCap, _MatCap2 blended by _MatCap2Power, _Color,
//                           _MainTex, _GrayscaleAmount, and up to four point lights (lPositions,
//                           lColors, _NormalIgnoreCoeff)
//   Zs/MatCap/Transparent   the same, faded by _Alpha
//   Zs/Lit/Diffuse          _Color, _MainTex lit by the ambient colour and the directional light
//   Zs/Unlit/Color          _Color
//   Zs/Unlit/Texture        _MainTex x _Color
//   Zs/Unlit/Transparent    _MainTex x _Color x _TintColor, alpha-blended
//   Zs/Particles/Alpha      _MainTex x _TintColor x vertex colour, alpha-blended
//   Zs/Particles/Additive   the same, added
//   Zs/BlobShadow           a soft disc of _Color, _Softness at the rim
//   Zs/UI/Default           _MainTex x vertex colour x _Alpha, _GrayscaleAmount, clipped
//   Zs/UI/Coverage          vertex colour x the texture's red channel as coverage (glyphs)
//   Zs/UI/Grayscale         Zs/UI/Default turned grey by _EffectAmount
//   Zs/UI/Flash             Zs/UI/Default turned white by _EffectAmount
//   Zs/UI/MotionBlur        sampled through the _Rect window of the texture (min u, min v,
//                           max u, max v), blurred vertically by _VerticalMotionBlur
// Fog (from the render settings) applies to every shader but the UI ones. A module registers
// more with `Shader::Register`.
//
// The device compiles a shader once for each set of parts that its draws leave out, and a source
// may leave them out by these defines, each set only where the part would add nothing:
// NO_FOG (the fog is off), NO_POINT_LIGHTS (no light of lPositions has a range), NO_MATCAP2
// (_MatCap2Power is 0), NO_MAIN_TEXTURE (_MainTex is the white texture), NO_GREY
// (_GrayscaleAmount is 0).
//
// Colours are premultiplied by alpha from textures to the screen: a shader outputs
// premultiplied colour, and alpha blending is (1, 1 - source alpha).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/math.h"

namespace Zestory {

enum class PropertyType { Float, Vector, Texture, Matrix };
enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, None };
enum class DepthTest { LessEqual, Always };

// Draw order between shaders: lower first. Queues from `Transparent` up are sorted back to front.
namespace RenderQueue {
inline constexpr int Opaque = 2000;
inline constexpr int Shadows = 2900;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

// The number that stands for a property name: the same name gives the same id for the whole run.
int PropertyId(std::string_view name);
const std::string& PropertyName(int id);

struct ShaderProperty {
    std::string name;
    PropertyType type = PropertyType::Float;
    // Floats in x; colours and vectors whole; textures: x = 1 for white, 0 for black.
    Vec4 defaultValue{0, 0, 0, 0};
};

struct ShaderDefinition {
    std::string name;
    // GLSL ES 3.00 without the version line; the shared prelude (attributes zs_Position,
    // zs_Normal, zs_Uv, zs_Color; uniforms zs_Model, zs_View, zs_Projection, zs_NormalMatrix,
    // zs_CameraPosition; the fog, light and clip helpers) comes first.
    std::string vertex;
    std::string fragment;
    std::vector<ShaderProperty> properties;
    BlendMode blend = BlendMode::Opaque;
    bool depthWrite = true;
    DepthTest depthTest = DepthTest::LessEqual;
    CullMode cull = CullMode::Back;
    int queue = RenderQueue::Opaque;
};

class Shader {
public:
    explicit Shader(ShaderDefinition definition);
    Shader(const Shader&) = delete;

    // The shader of that name, or null.
    static const Shader* Find(std::string_view name);
    // Adds a shader; a second one of the same name replaces nothing and is refused (null).
    static const Shader* Register(ShaderDefinition definition);

    const std::string& Name() const { return definition.name; }
    const ShaderDefinition& Definition() const { return definition; }
    int Queue() const { return definition.queue; }
    bool IsTransparent() const { return definition.queue >= RenderQueue::Transparent; }
    // The declared property, or null.
    const ShaderProperty* FindProperty(int id) const;
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    const std::vector<int>& PropertyIds() const { return ids; }

    // The compiled program, made by the device on first draw.
    mutable std::unique_ptr<GpuResource> gpu;

private:
    ShaderDefinition definition;
    std::vector<int> ids;  // one per property, in declaration order
};

// The GLSL that every shader starts with.
const std::string& ShaderVertexPrelude();
const std::string& ShaderFragmentPrelude();

}  // namespace Zestory
