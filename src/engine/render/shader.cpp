/*
 * Keeps the GLSL ES 3.00 sources of the built-in shaders, the table of shaders by name and the
 * table that turns property names into small integer ids. `BuiltIn` puts each fragment stage
 * together from defines, varying inputs and a shared body, so one body serves several variants.
 * The first `Find` or `Register` builds the library, and every `Shader` made there looks up ids
 * for its properties. The sources leave out the version line and the common uniforms, which the
 * two prelude functions supply and which have to come first. Colours are premultiplied by alpha
 * throughout the fragment stages.
 */
#include "engine/render/shader.h"

#include <deque>
#include <map>
#include <mutex>

#include "base/log.h"

namespace Zestory {
namespace {

// Name `i` has id `i + 1`, so 0 is never a valid id. The deque keeps its strings in place as it
// grows, which lets `PropertyName` return references. `std::less<>` allows lookups by string_view
// without building a string.
struct PropertyNames {
    std::mutex mutex;
    std::map<std::string, int, std::less<>> ids;
    std::deque<std::string> names;
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

// The text starts right after the parenthesis because `#version` must stand on the first line.
// Locations 0 to 3 follow the order of the fields in `MeshVertex`.
const char* const VertexPrelude = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 zs_Position;
layout(location = 1) in vec3 zs_Normal;
layout(location = 2) in vec2 zs_Uv;
layout(location = 3) in vec4 zs_Color;
uniform mat4 zs_Model;
uniform mat4 zs_View;
uniform mat4 zs_Projection;
uniform mat3 zs_NormalMatrix;
uniform vec3 zs_CameraPosition;
)";

// Linear fog from 10 to 30 leaves half the colour at depth 20; the 1e-5 floor avoids dividing by
// zero when start equals end. `ZsFog` scales the fog colour by alpha, so empty pixels do not pick
// up fog. `ZsFogAdditive` just fades, since adding fog colour would brighten the scene.
const char* const FragmentPrelude = R"(#version 300 es
precision highp float;
out vec4 zs_Out;
uniform vec4 zs_FogColor;
uniform vec4 zs_FogParams;  // mode (0 none, 1 linear, 2 exponential, 3 squared), start, end, density
uniform vec4 zs_Ambient;
uniform vec3 zs_LightDirection;  // towards the light
uniform vec4 zs_LightColor;
uniform vec4 zs_ClipRect;  // min x, min y, max x, max y

float ZsFogVisibility(float depth) {
#ifdef NO_FOG
    return 1.0;
#else
    int mode = int(zs_FogParams.x + 0.5);
    if (mode == 1) return clamp((zs_FogParams.z - depth) / max(zs_FogParams.z - zs_FogParams.y, 1e-5), 0.0, 1.0);
    if (mode == 2) return clamp(exp(-zs_FogParams.w * depth), 0.0, 1.0);
    if (mode == 3) { float k = zs_FogParams.w * depth; return clamp(exp(-k * k), 0.0, 1.0); }
    return 1.0;
#endif
}
vec4 ZsFog(vec4 premultiplied, float depth) {
    float f = ZsFogVisibility(depth);
    return vec4(mix(zs_FogColor.rgb * premultiplied.a, premultiplied.rgb, f), premultiplied.a);
}
vec4 ZsFogAdditive(vec4 premultiplied, float depth) { return premultiplied * ZsFogVisibility(depth); }
void ZsClip(vec2 p) {
    if (p.x < zs_ClipRect.x || p.y < zs_ClipRect.y || p.x > zs_ClipRect.z || p.y > zs_ClipRect.w) discard;
}
vec4 ZsPremultiply(vec4 c) { return vec4(c.rgb * c.a, c.a); }
)";

// Shared vertex stages.
const char* const WorldVertex = R"(
out vec3 vWorldPosition;
out vec3 vWorldNormal;
out vec3 vViewNormal;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
    vec4 world = zs_Model * vec4(zs_Position, 1.0);
    vec4 view = zs_View * world;
    vWorldPosition = world.xyz;
    vWorldNormal = normalize(zs_NormalMatrix * zs_Normal);
    vViewNormal = mat3(zs_View) * vWorldNormal;
    vUv = zs_Uv;
    vColor = zs_Color;
    vDepth = view.z;
    gl_Position = zs_Projection * view;
}
)";

// Names and types must match the outputs of `WorldVertex`, or the program does not link. This goes
// before the fragment body, whose functions read these inputs.
const char* const WorldInputs = R"(
in vec3 vWorldPosition;
in vec3 vWorldNormal;
in vec3 vViewNormal;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
)";

// `vLocal` passes on the position before any matrix, so the clip rectangle is compared in the
// canvas's own space and still fits when the canvas is turned or scaled.
const char* const UiVertex = R"(
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
void main() {
    vUv = zs_Uv;
    vColor = zs_Color;
    vLocal = zs_Position.xy;
    gl_Position = zs_Projection * zs_View * zs_Model * vec4(zs_Position, 1.0);
}
)";

// The view-space normal picks the point of the matcap: x and y of -1..1 become 0..1, so a surface
// facing the camera reads the centre. A light with range 0 or less is skipped. Falloff is squared:
// at distance 5 of range 10 a light gives a quarter of its strength. `_NormalIgnoreCoeff` at 1
// lights all sides alike. `_Alpha` scales rgb as well as alpha, because the colour is already
// premultiplied.
const char* const MatCapFragment = R"(
uniform sampler2D _MatCap;
uniform sampler2D _MatCap2;
uniform float _MatCap2Power;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform mat4 lPositions;  // column i: light i's position and range
uniform mat4 lColors;     // column i: light i's colour and intensity
uniform float _NormalIgnoreCoeff;
uniform float _GrayscaleAmount;
#ifdef FADED
uniform float _Alpha;
#endif
#ifndef NO_POINT_LIGHTS
vec3 PointLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        float range = lPositions[i].w;
        if (range <= 0.0) continue;
        vec3 toLight = lPositions[i].xyz - vWorldPosition;
        float d = length(toLight);
        float fall = clamp(1.0 - d / range, 0.0, 1.0);
        float facing = mix(max(dot(n, toLight / max(d, 1e-5)), 0.0), 1.0, _NormalIgnoreCoeff);
        sum += lColors[i].rgb * lColors[i].a * fall * fall * facing;
    }
    return sum;
}
#endif
void main() {
    vec3 n = normalize(vViewNormal);
    vec2 uv = n.xy * 0.5 + 0.5;
#ifdef NO_MATCAP2
    vec3 look = texture(_MatCap, uv).rgb;
#else
    vec3 look = mix(texture(_MatCap, uv).rgb, texture(_MatCap2, uv).rgb, clamp(_MatCap2Power, 0.0, 1.0));
#endif
#ifdef NO_MAIN_TEXTURE
    vec4 albedo = ZsPremultiply(_Color);
#else
    vec4 albedo = texture(_MainTex, vUv) * ZsPremultiply(_Color);
#endif
#ifdef NO_POINT_LIGHTS
    vec3 rgb = albedo.rgb * look;
#else
    vec3 rgb = albedo.rgb * (look + PointLights(normalize(vWorldNormal)));
#endif
#ifndef NO_GREY
    rgb = mix(rgb, vec3(dot(rgb, vec3(0.299, 0.587, 0.114))), clamp(_GrayscaleAmount, 0.0, 1.0));
#endif
#ifdef FADED
    float a = albedo.a * _Alpha;
    zs_Out = ZsFog(vec4(rgb * _Alpha, a), vDepth);
#else
    zs_Out = ZsFog(vec4(rgb, 1.0), vDepth);
#endif
}
)";

// Normals are normalized again because interpolation shortens them. Sides turned away from the
// light get the ambient colour alone, and alpha is written as 1 whatever the texture holds.
const char* const DiffuseFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 albedo = texture(_MainTex, vUv) * ZsPremultiply(_Color);
    float facing = max(dot(normalize(vWorldNormal), normalize(zs_LightDirection)), 0.0);
    vec3 light = zs_Ambient.rgb + zs_LightColor.rgb * facing;
    zs_Out = ZsFog(vec4(albedo.rgb * light, 1.0), vDepth);
}
)";

// Without TINTED the result is forced opaque; with it, the alpha of colour, texture and tint
// multiply together.
const char* const UnlitFragment = R"(
uniform vec4 _Color;
#ifdef TEXTURED
uniform sampler2D _MainTex;
#endif
#ifdef TINTED
uniform vec4 _TintColor;
#endif
void main() {
    vec4 c = ZsPremultiply(_Color);
#ifdef TEXTURED
    c *= texture(_MainTex, vUv);
#endif
#ifdef TINTED
    c *= ZsPremultiply(_TintColor);
#else
    c.a = 1.0;
#endif
    zs_Out = ZsFog(c, vDepth);
}
)";

// The additive variant writes alpha 0 after rgb has been scaled by alpha, so a faint particle adds
// little light and covers nothing.
const char* const ParticleFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
void main() {
    vec4 c = texture(_MainTex, vUv) * ZsPremultiply(_TintColor) * ZsPremultiply(vColor);
#ifdef ADDITIVE
    zs_Out = ZsFogAdditive(vec4(c.rgb, 0.0), vDepth);
#else
    zs_Out = ZsFog(c, vDepth);
#endif
}
)";

// `d` is 0 at the centre of the quad and 1 at the middle of an edge, so the corners are clear.
// With softness 0.6 and alpha 0.35 the blob is full up to 0.4, then falls to 0.175 at 0.7. The
// 0.999 cap keeps the two smoothstep edges apart, as equal edges are undefined.
const char* const BlobShadowFragment = R"(
uniform vec4 _Color;
uniform float _Softness;
void main() {
    float d = length(vUv * 2.0 - 1.0);
    float inner = clamp(1.0 - _Softness, 0.0, 0.999);
    float a = _Color.a * vColor.a * (1.0 - smoothstep(inner, 1.0, d));
    zs_Out = ZsFog(vec4(_Color.rgb * a, a), vDepth);
}
)";

// One variant define selects the effect. COVERAGE takes the red channel as the opacity of the
// vertex colour. FLASH mixes towards `c.a`, which is white in premultiplied form, so clear pixels
// stay clear. The blur averages nine taps over half a window height each way at strength 1: for a
// window of v 0.25 to 0.5, the last tap from 0.45 lands on 0.575 and wraps to 0.325.
const char* const UiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
uniform sampler2D _MainTex;
uniform float _Alpha;
#if defined(GREY)
uniform float _GrayscaleAmount;
#elif defined(GREY_EFFECT) || defined(FLASH)
uniform float _EffectAmount;
#elif defined(MOTION_BLUR)
uniform vec4 _Rect;  // the sprite's window of the texture: min u, min v, max u, max v
uniform float _VerticalMotionBlur;
#endif
vec4 Sample() {
#ifdef MOTION_BLUR
    // Taps spread along v, wrapping inside the sprite's window.
    vec4 sum = vec4(0.0);
    float height = max(_Rect.w - _Rect.y, 1e-5);
    for (int i = -4; i <= 4; ++i) {
        float v = vUv.y + float(i) * 0.125 * _VerticalMotionBlur * height;
        v = _Rect.y + mod(v - _Rect.y, height);
        sum += texture(_MainTex, vec2(vUv.x, v));
    }
    return sum / 9.0;
#else
    return texture(_MainTex, vUv);
#endif
}
void main() {
    ZsClip(vLocal);
#ifdef COVERAGE
    vec4 c = ZsPremultiply(vColor) * texture(_MainTex, vUv).r;
#else
    vec4 c = Sample() * ZsPremultiply(vColor);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
#if defined(GREY) && !defined(NO_GREY)
    c.rgb = mix(c.rgb, vec3(grey), clamp(_GrayscaleAmount, 0.0, 1.0));
#elif defined(GREY_EFFECT)
    c.rgb = mix(c.rgb, vec3(grey), clamp(_EffectAmount, 0.0, 1.0));
#elif defined(FLASH)
    c.rgb = mix(c.rgb, vec3(c.a), clamp(_EffectAmount, 0.0, 1.0));
#endif
#endif
    zs_Out = c * _Alpha;
}
)";

ShaderProperty Float(std::string name, float value) { return {std::move(name), PropertyType::Float, {value, 0, 0, 0}}; }
ShaderProperty Vector(std::string name, Vec4 value) { return {std::move(name), PropertyType::Vector, value}; }
// White and black texture defaults differ in the first component alone: 1 against 0.
ShaderProperty White(std::string name) { return {std::move(name), PropertyType::Texture, {1, 0, 0, 0}}; }
ShaderProperty Black(std::string name) { return {std::move(name), PropertyType::Texture, {0, 0, 0, 0}}; }
ShaderProperty Matrix(std::string name) { return {std::move(name), PropertyType::Matrix, {0, 0, 0, 0}}; }

// Each define ends its own line, as a preprocessor directive must. An empty list gives empty text.
std::string Defines(std::initializer_list<std::string_view> names) {
    std::string text;
    for (std::string_view n : names) {
        text.append("#define ");
        text.append(n);
        text.push_back('\n');
    }
    return text;
}

// The parts may view temporary strings, such as the result of `Defines`: those live until the call
// ends, and the text is copied by then.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view p : parts) text.append(p);
    return text;
}

constexpr Vec4 WhiteColor{1, 1, 1, 1};

// Names must differ within this list. It does not pass through the duplicate check in `Register`,
// and `Find` would return only the first of two.
std::vector<ShaderDefinition> BuiltIn() {
    std::vector<ShaderDefinition> all;
    auto matcap = [](std::string name, bool faded) {
        ShaderDefinition d;
        d.name = std::move(name);
        d.vertex = WorldVertex;
        // The define has to precede the body, whose `#ifdef` lines test it.
        d.fragment = Join({faded ? Defines({"FADED"}) : "", WorldInputs, MatCapFragment});
        d.properties = {White("_MatCap"),
                        Black("_MatCap2"),
                        Float("_MatCap2Power", 0),
                        Vector("_Color", WhiteColor),
                        White("_MainTex"),
                        Matrix("lPositions"),
                        Matrix("lColors"),
                        Float("_NormalIgnoreCoeff", 0),
                        Float("_GrayscaleAmount", 0)};
        // `_Alpha` is listed only here because the body declares that uniform only under FADED.
        // Depth writing stays at the definition's default, unlike in the other blended shaders
        // below.
        if (faded) {
            d.properties.push_back(Float("_Alpha", 1));
            d.blend = BlendMode::Alpha;
            d.queue = RenderQueue::Transparent;
        }
        return d;
    };
    all.push_back(matcap("Zs/MatCap/Common", false));
    all.push_back(matcap("Zs/MatCap/Transparent", true));

    ShaderDefinition diffuse;
    diffuse.name = "Zs/Lit/Diffuse";
    diffuse.vertex = WorldVertex;
    diffuse.fragment = Join({WorldInputs, DiffuseFragment});
    diffuse.properties = {Vector("_Color", WhiteColor), White("_MainTex")};
    all.push_back(diffuse);

    // Lists just `_Color`; a caller that passes TEXTURED or TINTED must add `_MainTex` or
    // `_TintColor` itself.
    auto unlit = [](std::string name, std::initializer_list<std::string_view> defines) {
        ShaderDefinition d;
        d.name = std::move(name);
        d.vertex = WorldVertex;
        d.fragment = Join({Defines(defines), WorldInputs, UnlitFragment});
        d.properties = {Vector("_Color", WhiteColor)};
        return d;
    };
    all.push_back(unlit("Zs/Unlit/Color", {}));
    ShaderDefinition unlitTexture = unlit("Zs/Unlit/Texture", {"TEXTURED"});
    unlitTexture.properties.push_back(White("_MainTex"));
    all.push_back(unlitTexture);
    ShaderDefinition transparent = unlit("Zs/Unlit/Transparent", {"TEXTURED", "TINTED"});
    transparent.properties.push_back(White("_MainTex"));
    transparent.properties.push_back(Vector("_TintColor", WhiteColor));
    transparent.blend = BlendMode::Alpha;
    transparent.depthWrite = false;
    transparent.queue = RenderQueue::Transparent;
    all.push_back(transparent);

    // Particles write no depth, so overlapping ones blend instead of cutting each other off, and
    // both faces are drawn.
    auto particles = [](std::string name, bool additive) {
        ShaderDefinition d;
        d.name = std::move(name);
        d.vertex = WorldVertex;
        d.fragment = Join({additive ? Defines({"ADDITIVE"}) : "", WorldInputs, ParticleFragment});
        d.properties = {White("_MainTex"), Vector("_TintColor", WhiteColor)};
        d.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
        d.depthWrite = false;
        d.cull = CullMode::None;
        d.queue = RenderQueue::Transparent;
        return d;
    };
    all.push_back(particles("Zs/Particles/Alpha", false));
    all.push_back(particles("Zs/Particles/Additive", true));

    ShaderDefinition shadow;
    shadow.name = "Zs/BlobShadow";
    shadow.vertex = WorldVertex;
    shadow.fragment = Join({WorldInputs, BlobShadowFragment});
    shadow.properties = {Vector("_Color", {0, 0, 0, 0.35f}), Float("_Softness", 0.6f)};
    shadow.blend = BlendMode::Alpha;
    // The quad leaves no depth behind, so it cannot hide what is drawn after it.
    shadow.depthWrite = false;
    shadow.cull = CullMode::None;
    shadow.queue = RenderQueue::Shadows;
    all.push_back(shadow);

    // `extra` must name the uniforms that the variant's branch of `UiFragment` reads; `_MainTex`
    // and `_Alpha` are common to all variants.
    auto ui = [](std::string name, std::string_view variant, std::vector<ShaderProperty> extra) {
        ShaderDefinition d;
        d.name = std::move(name);
        d.vertex = UiVertex;
        d.fragment = Join({Defines({variant}), UiFragment});
        d.properties = {White("_MainTex"), Float("_Alpha", 1)};
        for (auto& p : extra) d.properties.push_back(std::move(p));
        d.blend = BlendMode::Alpha;
        d.depthWrite = false;
        d.cull = CullMode::None;
        d.queue = RenderQueue::Transparent;
        return d;
    };
    all.push_back(ui("Zs/UI/Default", "GREY", {Float("_GrayscaleAmount", 0)}));
    all.push_back(ui("Zs/UI/Coverage", "COVERAGE", {}));
    // The amount starts at 1, so this shader is fully grey unless told otherwise, while Default
    // and Flash start at 0 and leave the picture unchanged.
    all.push_back(ui("Zs/UI/Grayscale", "GREY_EFFECT", {Float("_EffectAmount", 1)}));
    all.push_back(ui("Zs/UI/Flash", "FLASH", {Float("_EffectAmount", 0)}));
    all.push_back(
        ui("Zs/UI/MotionBlur", "MOTION_BLUR", {Vector("_Rect", {0, 0, 1, 1}), Float("_VerticalMotionBlur", 0)}));
    return all;
}

// A deque, because `Find` and `Register` hand out pointers to its elements: adding at the end
// leaves them valid, where a vector could move the shaders.
struct Library {
    std::deque<Shader> shaders;
    Library() {
        for (auto& d : BuiltIn()) shaders.emplace_back(std::move(d));
    }
};

Library& Shaders() {
    static Library library;
    return library;
}

}  // namespace

// The same name gives the same id for the whole run, and the first name gets 1. Lookup and
// insertion share one lock, so two threads cannot give a name two ids. Ids depend on the order of
// first use, so they must not be saved between runs.
int PropertyId(std::string_view name) {
    PropertyNames& n = Names();
    std::lock_guard lock(n.mutex);
    if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
    const int id = int(n.names.size()) + 1;
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

// An id that was never given out, 0 and negatives included, yields the empty string. The reference
// stays good after the lock is released because names are never removed or moved.
const std::string& PropertyName(int id) {
    static const std::string none;
    PropertyNames& n = Names();
    std::lock_guard lock(n.mutex);
    return id >= 1 && id <= int(n.names.size()) ? n.names[std::size_t(id - 1)] : none;
}

// `ids[i]` belongs to `properties[i]`; `FindProperty` relies on both keeping the same order and
// length.
Shader::Shader(ShaderDefinition d) : definition(std::move(d)) {
    for (const auto& p : definition.properties) ids.push_back(PropertyId(p.name));
}

const ShaderProperty* Shader::FindProperty(int id) const {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return &definition.properties[i];
    return nullptr;
}

// The match is exact, case included; an unknown name gives null.
const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : Shaders().shaders)
        if (s.Name() == name) return &s;
    return nullptr;
}

// A taken name is logged and refused with null, and the earlier shader stays as it was. Built-in
// names count as taken, since the check itself creates the library.
const Shader* Shader::Register(ShaderDefinition definition) {
    if (Find(definition.name)) {
        static const Logger log("Render");
        log.WithField("shader", definition.name).Error("a shader of that name exists already");
        return nullptr;
    }
    return &Shaders().shaders.emplace_back(std::move(definition));
}

const std::string& ShaderVertexPrelude() {
    static const std::string text = VertexPrelude;
    return text;
}

const std::string& ShaderFragmentPrelude() {
    static const std::string text = FragmentPrelude;
    return text;
}

}  // namespace Zestory
