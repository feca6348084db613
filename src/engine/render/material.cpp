/*
 * Stores shader property values by id and resolves what a material draws with. Every setter goes
 * through one slot lookup, which keeps a single entry per id and raises the block's version. A
 * material reads its own block first and falls back to the shader's declared default. Loading
 * resolves the shader before anything else, because the declared property types decide how each
 * value in the file is parsed.
 */
#include "engine/render/material.h"

#include <algorithm>

#include "engine/scene/fields.h"

namespace Zestory {

// Textures compare by pointer, not by picture. Blocks compare their lists in order, so the same
// values set in a different order make unequal blocks.
bool PropertyBlock::Value::operator==(const Value& other) const {
    return id == other.id && type == other.type && vector == other.vector && matrix == other.matrix &&
           texture == other.texture;
}

// Finds the entry for the id or appends one, so an id never appears twice. The reference lasts
// only until the next append, which may move the list. The version rises even when the value
// written equals the old one.
PropertyBlock::Value& PropertyBlock::Slot(int id, PropertyType type) {
    ++version;
    for (auto& v : values)
        if (v.id == id) {
            v.type = type;
            return v;
        }
    Value& v = values.emplace_back();
    v.id = id;
    v.type = type;
    return v;
}

void PropertyBlock::SetFloat(int id, float value) { Slot(id, PropertyType::Float).vector = {value, 0, 0, 0}; }
void PropertyBlock::SetVector(int id, const Vec4& value) { Slot(id, PropertyType::Vector).vector = value; }
void PropertyBlock::SetTexture(int id, std::shared_ptr<const Texture> value) {
    Slot(id, PropertyType::Texture).texture = std::move(value);
}
void PropertyBlock::SetMatrix(int id, const Mat4& value) { Slot(id, PropertyType::Matrix).matrix = value; }

const PropertyBlock::Value* PropertyBlock::Find(int id) const {
    for (const auto& v : values)
        if (v.id == id) return &v;
    return nullptr;
}

float PropertyBlock::GetFloat(int id) const {
    const Value* v = Find(id);
    return v ? v->vector.x : 0.0f;
}
Vec4 PropertyBlock::GetVector(int id) const {
    const Value* v = Find(id);
    return v ? v->vector : Vec4(0, 0, 0, 0);
}
Color PropertyBlock::GetColor(int id) const {
    const Vec4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}
std::shared_ptr<const Texture> PropertyBlock::GetTexture(int id) const {
    const Value* v = Find(id);
    return v ? v->texture : nullptr;
}

void PropertyBlock::Clear() {
    values.clear();
    // The version goes up rather than back to zero, so a cache that remembers an earlier number
    // notices the clearing.
    ++version;
}

// The values are copied, but textures are shared pointers and the shader a plain one, so both
// copies refer to the same objects.
Material::Material(const Material& other)
    : DataAsset(other), renderQueue(other.renderQueue), shader(other.shader), properties(other.properties) {}

void Material::SetShader(const Shader* value) { shader = value; }

int Material::RenderQueue() const {
    // Zero is a real override; only a negative number means that none is set.
    if (renderQueue >= 0) return renderQueue;
    return shader ? shader->Queue() : RenderQueue::Opaque;
}

float Material::GetFloat(int id) const { return GetVector(id).x; }

Vec4 Material::GetVector(int id) const {
    if (const auto* v = properties.Find(id)) return v->vector;
    if (const ShaderProperty* p = shader ? shader->FindProperty(id) : nullptr) return p->defaultValue;
    return {0, 0, 0, 0};
}

Color Material::GetColor(int id) const {
    const Vec4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}

std::shared_ptr<const Texture> Material::GetTexture(int id) const {
    // A texture entry holding null counts as not set, so the shader's default still applies.
    if (const auto* v = properties.Find(id); v && v->texture) return v->texture;
    // The default of a texture property is kept as a number in x: 1 reads as white, 0 as black.
    if (const ShaderProperty* p = shader ? shader->FindProperty(id) : nullptr; p && p->type == PropertyType::Texture)
        return p->defaultValue.x > 0.5f ? Texture::White() : Texture::Black();
    return nullptr;
}

void Material::Load(const DataNode& document, FieldReader& reader) {
    const DataNode* shaderName = document.Find("shader");
    if (!shaderName) document.Fail("a material names its shader: `shader: Zs/MatCap/Common`");
    shader = Shader::Find(shaderName->Text());
    if (!shader) shaderName->Fail("unknown shader '" + shaderName->Text() + "'");
    for (const auto& [key, value] : document.Entries()) {
        // These two keys are not properties: the shader was resolved above, and `asset` names the
        // kind of file.
        if (key == "asset" || key == "shader") continue;
        if (key == "renderQueue") {
            const long long queue = value.AsInt();
            if (queue < 0 || queue > 5000) value.Fail("a render queue is a number from 0 to 5000");
            renderQueue = int(queue);
            continue;
        }
        const int id = PropertyId(key);
        const ShaderProperty* property = shader->FindProperty(id);
        if (!property) value.Fail("shader '" + shader->Name() + "' has no property '" + key + "'");
        switch (property->type) {
            case PropertyType::Float: properties.SetFloat(id, float(value.AsDouble())); break;
            case PropertyType::Vector: {
                // A vector property accepts a colour string such as "#FF9A3C" as well as plain
                // vector data; the leading # selects the colour reader. The emptiness test must
                // come before the look at the first character.
                if (value.IsScalar() && !value.Text().empty() && value.Text()[0] == '#') {
                    Color color;
                    FieldCodec<Color>::Read(value, color, reader);
                    properties.SetColor(id, color);
                } else {
                    Vec4 vector;
                    FieldCodec<Vec4>::Read(value, vector, reader);
                    properties.SetVector(id, vector);
                }
                break;
            }
            case PropertyType::Texture:
                properties.SetTexture(
                    id, std::dynamic_pointer_cast<const Texture>(reader.LoadAsset(typeid(Texture), value)));
                // Reads back the block itself rather than the material, whose fallback to white or
                // black would hide a missing picture or an asset of another type.
                if (!properties.GetTexture(id)) value.Fail("no picture at '" + value.Text() + "'");
                break;
            case PropertyType::Matrix: value.Fail("matrix properties are set in code");
        }
    }
}

ZESTORY_DATA_ASSET(Material);

}  // namespace Zestory
