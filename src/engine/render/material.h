#pragma once
// Materials and property blocks: the values a shader draws with.
//
// A material is a shader and values for its properties; renderers share materials, and a
// renderer that needs its own values either asks for its own copy (`MeshRenderer::GetMaterial`)
// or, without copying, sets a property block, whose values win over the material's. Either way
// a property the material has not set reads as the shader's default.
//
// Materials are YAML files: the shader by name, then property values by name.
//
//     asset: Material
//     shader: Zs/MatCap/Common
//     _Color: "#FF9A3C"
//     _MatCap: Textures/MatCap/Warm
//     renderQueue: 3100          # optional: the shader's queue otherwise

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/render/shader.h"

namespace Zestory {

class PropertyBlock {
public:
    struct Value {
        int id = 0;
        PropertyType type = PropertyType::Float;
        Vec4 vector{0, 0, 0, 0};  // a float in x
        Mat4 matrix{1};
        std::shared_ptr<const Texture> texture;
        bool operator==(const Value& other) const;
    };

    void SetFloat(int id, float value);
    void SetVector(int id, const Vec4& value);
    void SetColor(int id, const Color& value) { SetVector(id, {value.r, value.g, value.b, value.a}); }
    void SetTexture(int id, std::shared_ptr<const Texture> value);
    void SetMatrix(int id, const Mat4& value);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyId(name), value); }
    void SetVector(std::string_view name, const Vec4& value) { SetVector(PropertyId(name), value); }
    void SetColor(std::string_view name, const Color& value) { SetColor(PropertyId(name), value); }
    void SetTexture(std::string_view name, std::shared_ptr<const Texture> value) {
        SetTexture(PropertyId(name), std::move(value));
    }
    void SetMatrix(std::string_view name, const Mat4& value) { SetMatrix(PropertyId(name), value); }

    // The value set under that id, or null.
    const Value* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    // What was set, or zero (null for a texture).
    float GetFloat(int id) const;
    Vec4 GetVector(int id) const;
    Color GetColor(int id) const;
    std::shared_ptr<const Texture> GetTexture(int id) const;

    bool Empty() const { return values.empty(); }
    void Clear();
    std::span<const Value> Values() const { return values; }
    // Changes with every set, for caches.
    std::uint64_t Version() const { return version; }
    bool operator==(const PropertyBlock& other) const { return values == other.values; }

private:
    Value& Slot(int id, PropertyType type);

    std::vector<Value> values;
    std::uint64_t version = 0;
};

class Material : public DataAsset {
public:
    Material() = default;
    explicit Material(const Shader* shader) : shader(shader) {}
    // A copy for one user: same shader and values, its own identity.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const Shader* GetShader() const { return shader; }
    // Keeps the values, so a swap to a shader with the same property names looks the same.
    void SetShader(const Shader* value);
    // The override when set (>= 0), else the shader's.
    int RenderQueue() const;
    int renderQueue = -1;

    // Whether the shader declares it.
    bool HasProperty(int id) const { return shader && shader->HasProperty(id); }
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyId(name)); }

    void SetFloat(int id, float value) { properties.SetFloat(id, value); }
    void SetVector(int id, const Vec4& value) { properties.SetVector(id, value); }
    void SetColor(int id, const Color& value) { properties.SetColor(id, value); }
    void SetTexture(int id, std::shared_ptr<const Texture> value) { properties.SetTexture(id, std::move(value)); }
    void SetMatrix(int id, const Mat4& value) { properties.SetMatrix(id, value); }
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyId(name), value); }
    void SetVector(std::string_view name, const Vec4& value) { SetVector(PropertyId(name), value); }
    void SetColor(std::string_view name, const Color& value) { SetColor(PropertyId(name), value); }
    void SetTexture(std::string_view name, std::shared_ptr<const Texture> value) {
        SetTexture(PropertyId(name), std::move(value));
    }

    // The value set, else the shader's default, else zero.
    float GetFloat(int id) const;
    Vec4 GetVector(int id) const;
    Color GetColor(int id) const;
    // The texture set, else the shader's default (white or black); null for no such property.
    std::shared_ptr<const Texture> GetTexture(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(PropertyId(name)); }
    Color GetColor(std::string_view name) const { return GetColor(PropertyId(name)); }
    std::shared_ptr<const Texture> GetTexture(std::string_view name) const { return GetTexture(PropertyId(name)); }

    const PropertyBlock& Properties() const { return properties; }

    void Load(const DataNode& document, FieldReader& reader) override;

private:
    const Shader* shader = nullptr;
    PropertyBlock properties;
};

}  // namespace Zestory
