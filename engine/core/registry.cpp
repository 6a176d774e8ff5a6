/*
 * Keeps a catalogue of types with their fields and methods, and uses it to fill objects from JSON,
 * write them back and call methods by name. A TypeInfo's base links serve both the search for a
 * member and the pointer adjustment needed before that member may touch an object. ApplyFields and
 * WriteFields go through the fields, while the codecs convert single values and references. Codecs
 * throw on malformed JSON, and ApplyFields logs that for the one field and goes on. Types must be
 * registered before they are looked up, and external references only make sense together with the
 * list they index.
 */
#include "engine/core/registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace engine {

// ---- TypeInfo / TypeRegistry -----------------------------------------------------------------------

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    // The search starts at the most derived type and reads each list backwards, so a derived field
    // hides a base field of the same name, and within one type the later entry wins.
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto it = t->fields.rbegin(); it != t->fields.rend(); ++it) {
            if (it->name == field) return &*it;
        }
    }
    return nullptr;
}

// Lists base fields before derived ones. A redeclared name keeps its old place but points to the
// newer entry: base fields a, b and derived fields b, c give a, the derived b, c. This picks the
// same entry as FindField, so a value is written and read back through one field.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base)
        chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const auto& f : (*it)->fields) {
            auto same =
                std::find_if(out.begin(), out.end(), [&](const FieldInfo* o) { return o->name == f.name; });
            if (same != out.end()) {
                *same = &f;
            } else {
                out.push_back(&f);
            }
        }
    }
    return out;
}

// Uses the same order as FindField. Only the name is compared, so the parameter count and isStatic
// are left for the caller to check.
const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto it = t->methods.rbegin(); it != t->methods.rend(); ++it) {
            if (it->name == method) return &*it;
        }
    }
    return nullptr;
}

// A type counts as its own kind. Comparing addresses is enough because the registry holds one
// TypeInfo for each type_index.
bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == other) return true;
    }
    return false;
}

// The object must be the address of an instance of this very type. Each toBase step may move the
// pointer, since a base can lie at an offset inside the derived object, so the steps have to be
// taken one by one. Null means that the target is not in the chain or that a link on the way has
// no conversion.
void* TypeInfo::UpCast(void* object, const TypeInfo* target) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == target) return object;
        if (!t->toBase) return nullptr;
        object = t->toBase(object);
    }
    return nullptr;
}

const void* TypeInfo::UpCast(const void* object, const TypeInfo* target) const {
    // The cast only lets both overloads share one walk; the result is const again for the caller.
    return UpCast(const_cast<void*>(object), target);
}

// ---- fields and methods ----------------------------------------------------------------------------

const void* FieldInfo::OwnerAddress(const TypeInfo& type, const void* object) const {
    // A null object and an object of an unrelated type both give a null address. Throwing here
    // keeps the accessors from running on memory that is not their owner's.
    const void* address = object ? type.UpCast(object, owner) : nullptr;
    if (!address) {
        throw Exception(fmt::format("field '{}' of {} used on {}", name, owner ? owner->fullName : "?",
                                    object ? "a " + type.fullName : "no object"));
    }
    return address;
}

void FieldInfo::Read(const TypeInfo& type, void* object, const Json& value, ReadContext& ctx) const {
    // Casting const away is sound here because the object came in as non-const.
    read_(const_cast<void*>(OwnerAddress(type, object)), value, ctx);
}

Json FieldInfo::Write(const TypeInfo& type, const void* object, WriteContext& ctx) const {
    return write_(OwnerAddress(type, object), ctx);
}

std::vector<Object*> FieldInfo::GetReferences(const TypeInfo& type, const void* object) const {
    // A field without references answers with an empty list, before the object is looked at, so a
    // caller can ask this of any field. SetReferences throws in the same case, because the targets
    // would be lost.
    if (!getReferences_) return {};
    return getReferences_(OwnerAddress(type, object));
}

void FieldInfo::SetReferences(const TypeInfo& type, void* object, const std::vector<Object*>& targets) const {
    if (!setReferences_) throw Exception(fmt::format("field '{}' holds no references", name));
    setReferences_(const_cast<void*>(OwnerAddress(type, object)), targets);
}

void MethodInfo::Invoke(const TypeInfo& type, void* target, const std::vector<std::string>& args) const {
    // Static methods ignore the target, which may then be null.
    if (isStatic) {
        invoke_(nullptr, args);
        return;
    }
    // The target must be the address that belongs to `type`. The method may come from a base, so
    // the pointer is moved to the part of the object its owner describes.
    void* address = target ? type.UpCast(target, owner) : nullptr;
    if (!address) {
        throw Exception(fmt::format("method {} of {} called on {}", name, owner ? owner->fullName : "?",
                                    target ? "a " + type.fullName : "no object"));
    }
    invoke_(address, args);
}

void MethodInfo::InvokeStatic(const std::vector<std::string>& args) const {
    if (!isStatic) throw Exception(fmt::format("method {} needs an object", name));
    invoke_(nullptr, args);
}

// An empty result means an unknown name; no number could stand for that, since an enum value may
// be any int64_t, 0 and -1 included.
std::optional<int64_t> TypeInfo::EnumValue(std::string_view valueName) const {
    for (const auto& [n, v] : enumValues) {
        if (n == valueName) return v;
    }
    return std::nullopt;
}

TypeRegistry& TypeRegistry::Get() {
    // Built on the first call, so types can be registered during static initialisation, whatever
    // order the files are initialised in.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::type_index type, std::string fullName, TypeKind kind) {
    auto& slot = byType_[type];
    // A type registered again keeps its TypeInfo address and its place in order_, so base links
    // and name entries pointing to it stay valid. Pointers to its former FieldInfo and MethodInfo
    // entries do not.
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        order_.push_back(slot.get());
    } else {
        // A second registration replaces the first.
        *slot = TypeInfo{};
    }
    TypeInfo& info = *slot;
    info.type = type;
    info.kind = kind;
    info.fullName = fullName;
    // "Tests.Lamp" gets the short name "Lamp"; a name without a dot is both the full and the short
    // one.
    auto dot = fullName.rfind('.');
    info.name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    byName_[info.fullName] = &info;
    // A short name never hides a type whose full name it is ("Tests.SignPanel" leaves "SignPanel" alone).
    auto held = byName_.find(info.name);
    // Otherwise the latest registration takes the short name: after "A.Lamp" and then "B.Lamp",
    // "Lamp" finds the second, and the first is still found by its full name.
    if (held == byName_.end() || held->second->fullName != info.name) byName_[info.name] = &info;
    return info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindIgnoreCase(std::string_view name) const {
    auto lower = [](std::string_view s) {
        std::string out(s);
        // Taking unsigned char matters: std::tolower is undefined for negative values, which a
        // plain char can hold for bytes outside ASCII.
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
        return out;
    };
    std::string wanted = lower(name);
    const TypeInfo* found = nullptr;
    // The loop does not stop at a match, so the type registered last wins among names that differ
    // only in case.
    for (const TypeInfo* t : order_) {
        if (lower(t->fullName) == wanted || lower(t->name) == wanted) found = t;
    }
    return found;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second.get();
}

std::string PrefixedTypeName(std::string_view prefix, const std::string& name) {
    std::string out(prefix);
    out += name;
    return out;
}

std::string TypeNameOf(const std::type_info& type, bool full) {
    // A registered name comes first, so that references by component type use the same names as
    // the registry.
    if (const TypeInfo* info = TypeRegistry::Get().Find(std::type_index(type)))
        return full ? info->fullName : info->name;
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it has to be released with free and not
    // delete.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                               std::free);
    std::string name = status == 0 && out ? out.get() : type.name();
    // An unregistered Tests::Lamp becomes "Tests.Lamp", the dotted form of registered names, and
    // "Lamp" when the short name is wanted.
    for (size_t pos; (pos = name.find("::")) != std::string::npos;)
        name.replace(pos, 2, ".");
    if (!full) {
        auto dot = name.rfind('.');
        if (dot != std::string::npos) name = name.substr(dot + 1);
    }
    return name;
}

// Returns how many components were called. Those without the method, and those whose type is not
// registered, are passed over silently, so 0 is a normal answer.
int InvokeOnComponents(GameObject* object, std::string_view method, const std::string& argument) {
    if (!object) return 0;
    // A called method may destroy the object or some of its components, so both are held by
    // handles and asked again before each call.
    Handle<GameObject> keep(object);
    int called = 0;
    // Methods may add components; the ones present at the start are called.
    std::vector<Handle<Component>> targets;
    for (const auto& comp : object->components())
        targets.emplace_back(comp.get());
    for (const auto& h : targets) {
        Component* comp = h.get();
        if (!comp || !keep.get()) continue;
        const TypeInfo* info = TypeRegistry::Get().Find(std::type_index(typeid(*comp)));
        const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
        if (!m || m->isStatic) continue;
        std::vector<std::string> args;
        // A method without parameters can answer too; the argument is then dropped.
        if (m->parameterCount > 0) args.push_back(argument);
        m->Invoke(*info, info->AddressOf(comp), args);
        ++called;
    }
    return called;
}

// Fields not named in the JSON keep their present values. A null means nothing to apply and is no
// error.
void ApplyFields(const TypeInfo& info, void* object, const Json& fields, ReadContext& ctx) {
    if (fields.is_null()) return;
    if (!fields.is_object()) {
        ctx.Error(fmt::format("fields of {} must be an object", info.fullName));
        return;
    }
    if (!object) {
        ctx.Error(fmt::format("fields of {} given no object", info.fullName));
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = info.FindField(it.key());
        if (!f) {
            ctx.Error(fmt::format("unknown field '{}' of {}", it.key(), info.fullName));
            continue;
        }
        // Caught for each field, so one bad value costs only that field and the loop goes on to
        // the next key.
        try {
            f->Read(info, object, it.value(), ctx);
        } catch (const std::exception& e) {
            ctx.Error(fmt::format("field '{}' of {}: {}", it.key(), info.fullName, e.what()));
        }
    }
}

Json WriteFields(const TypeInfo& info, const void* object, WriteContext& ctx) {
    Json out = Json::object();
    // AllFields gives each name once, so a redeclared field is written through its most derived
    // entry.
    for (const FieldInfo* f : info.AllFields())
        out[f->name] = f->Write(info, object, ctx);
    return out;
}

// ---- contexts --------------------------------------------------------------------------------------

void ReadContext::Error(const std::string& message) {
    Debug::LogError(fmt::format("Template '{}': {}", source_, message));
}

// Null means that the reference could not be followed; ResolveReference reports it. An empty path
// and "." both mean the root itself.
GameObject* ReadContext::ResolveObject(const Json& ref) {
    if (!root_ || !ref.is_string()) return nullptr;
    std::string path = ref.get<std::string>();
    if (path.empty() || path == ".") return root_;
    if (path[0] == '#') {
        // Index path "#/0/2" (written by copies): child indices from the root.
        GameObject* g = root_;
        size_t pos = 1;
        // For "#/0/2" this goes to the root's first child and then to that child's third child. A
        // bare "#" never enters the loop and gives the root.
        while (pos < path.size()) {
            if (path[pos] == '/') {
                ++pos;
                continue;
            }
            size_t end = path.find('/', pos);
            // When no slash follows, end is npos and substr takes the rest of the path.
            int index = std::atoi(path.substr(pos, end - pos).c_str());
            if (index < 0 || index >= static_cast<int>(g->children().size())) return nullptr;
            g = g->children()[static_cast<size_t>(index)].get();
            pos = end == std::string::npos ? path.size() : end;
        }
        return g;
    }
    Transform* t = root_->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// The reference is an index into externals_, as written by WriteContext under "ext". It fits only
// the list collected by that same write, in the same order.
Object* ReadContext::ResolveExternal(const Json& ref) {
    if (!ref.is_number_integer()) return nullptr;
    auto index = ref.get<int64_t>();
    if (index < 0 || index >= static_cast<int64_t>(externals_.size())) return nullptr;
    return externals_[static_cast<size_t>(index)].get();
}

Asset* ReadContext::LoadAsset(const std::type_info& type, std::string_view path) {
    return Resources::Get().LoadAs(type, path);
}

namespace {
std::string IndexPath(const GameObject* root, const GameObject* g) {
    std::vector<int> indices;
    // g must be the root or lie below it, or the climb would run past the top of the tree;
    // WriteReference makes sure with Inside first.
    for (const GameObject* cur = g; cur != root; cur = cur->parent()) {
        const auto& kids = cur->parent()->children();
        for (size_t i = 0; i < kids.size(); ++i) {
            if (kids[i].get() == cur) indices.push_back(static_cast<int>(i));
        }
    }
    std::string out = "#";
    // The indices were gathered from the object upwards, so they are put out in reverse: 2 and
    // then 0 become "#/0/2", the form ResolveObject follows down from the root.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        out += "/" + std::to_string(*it);
    return out;
}

// The root counts as inside itself, and a null g is inside nothing.
bool Inside(const GameObject* root, const GameObject* g) {
    for (const GameObject* cur = g; cur; cur = cur->parent()) {
        if (cur == root) return true;
    }
    return false;
}
}  // namespace

// Picks the form by where the target lives: null for none, "res" for an asset, "ref" for something
// within the tree being written, and "ext" for everything else.
Json WriteContext::WriteReference(const Object* target) {
    if (!target) return nullptr;
    if (auto* asset = dynamic_cast<const Asset*>(target)) return Json{{"res", asset->path()}};
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    const Component* comp = dynamic_cast<const Component*>(target);
    const Transform* tr = dynamic_cast<const Transform*>(target);
    // Only scene objects have a place in the tree, so a component or transform is located through
    // the object it belongs to.
    if (comp) go = comp->gameObject();
    if (tr) go = tr->gameObject();
    if (go && root_ && Inside(root_, go)) {
        Json ref{{"ref", IndexPath(root_, go)}};
        if (comp) {
            // The position tells apart several components of one type. The second component of the
            // root's first child is written as {"ref": "#/0", "index": 1}.
            const auto& list = go->components();
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i].get() == comp) ref["index"] = i;
            }
        }
        if (tr) ref["transform"] = true;
        return ref;
    }
    // The target itself goes into the side list and the JSON keeps only its index, so the first
    // external becomes {"ext": 0}. A target written twice gets two entries.
    externals_.emplace_back(const_cast<Object*>(target));
    return Json{{"ext", externals_.size() - 1}};
}

// ---- codecs ----------------------------------------------------------------------------------------

namespace detail {

// Always throws, and the readers rely on it: they use the value right after their check without
// returning.
void CodecError(const std::string& what, const Json& value) {
    throw Exception(fmt::format("expected {}, found {}", what, value.dump()));
}

void RangeError(bool isInteger, bool isSigned, size_t bits, const Json& value) {
    // A signed 32-bit integer is named "int32" in the message; for floating point only the width
    // decides between "float" and "double".
    const std::string type = isInteger ? fmt::format("{}{}", isSigned ? "int" : "uint", bits)
                                       : std::string(bits == 32 ? "float" : "double");
    throw Exception(fmt::format("expected a number within the range of {}, found {}", type, value.dump()));
}

void CheckJsonDepth(const Json& value) {
    // A value nested exactly kMaxJsonDepth levels still passes.
    if (JsonDepth(value) > kMaxJsonDepth)
        throw Exception(fmt::format("expected a value nested at most {} levels", kMaxJsonDepth));
}

float JsonFloat(const Json& v) {
    return JsonNumber<float>(v);
}

// A malformed reference throws, while a well-formed one that leads nowhere mostly logs an error
// and gives null. The keys are tried in the order "res", "ext", "ref". The cast decides whether a
// candidate is of the wanted kind by returning null or not, and it must accept null, since an
// external may resolve to nothing.
Object* ResolveReference(const Json& v, ReadContext& ctx, const std::type_info& wanted,
                         const std::function<Object*(Object*)>& cast) {
    // Plain text is short for a path: "Body" is treated as {"ref": "Body"}.
    Json ref = v.is_string() ? Json{{"ref", v}} : v;
    if (!ref.is_object()) CodecError("a reference", v);
    if (ref.contains("res")) {
        if (!ref["res"].is_string()) CodecError("a resource path", ref["res"]);
        Asset* a = ctx.LoadAsset(wanted, ref["res"].get<std::string>());
        if (!a) {
            // A cycle of data assets was reported by the loader, naming it.
            if (!Resources::Get().IsLoadingData(ref["res"].get<std::string>()))
                ctx.Error("missing resource \"" + ref["res"].get<std::string>() + "\"");
            return nullptr;
        }
        return cast(a);
    }
    if (ref.contains("ext")) return cast(ctx.ResolveExternal(ref["ext"]));
    if (!ref.contains("ref")) CodecError("a reference", v);
    GameObject* g = ctx.ResolveObject(ref["ref"]);
    if (!g) {
        ctx.Error("no object at \"" + ref["ref"].dump() + "\"");
        return nullptr;
    }
    if (ref.contains("index")) {
        // An index past the end gives null without a message, unlike an unknown path or component
        // name.
        auto i = ref["index"].get<size_t>();
        return i < g->components().size() ? cast(g->components()[i].get()) : nullptr;
    }
    if (ref.contains("component")) {
        std::string type = ref["component"].get<std::string>();
        for (const auto& c : g->components()) {
            const std::type_info& ti = typeid(*c);
            // Either the full or the short type name will do. A component that matches by name but
            // fails the cast is passed over, and the search goes on.
            if ((TypeNameOf(ti, true) == type || TypeNameOf(ti, false) == type) && cast(c.get()))
                return c.get();
        }
        ctx.Error(fmt::format("no component {} on \"{}\"", type, g->transform()->Path()));
        return nullptr;
    }
    // With only a path, the wanted kind chooses: the object itself, then its transform, then the
    // first component in list order that passes the cast.
    if (Object* o = cast(g)) return o;
    if (Object* o = cast(g->transform())) return o;
    for (const auto& c : g->components()) {
        if (Object* o = cast(c.get())) return o;
    }
    ctx.Error(fmt::format("\"{}\" has nothing of kind {}", g->transform()->Path(), TypeNameOf(wanted)));
    return nullptr;
}

}  // namespace detail

namespace {
// Both bounds are inclusive. Callers index the result up to minCount without checking and must
// test the size before going further.
std::vector<float> Floats(const Json& v, size_t minCount, size_t maxCount) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        detail::CodecError(fmt::format("a list of {} to {} numbers", minCount, maxCount), v);
    }
    std::vector<float> out;
    for (const auto& e : v)
        out.push_back(detail::JsonFloat(e));
    return out;
}
}  // namespace

void FieldCodec<Vector2>::Read(Vector2& out, const Json& v, ReadContext&) {
    auto f = Floats(v, 2, 2);
    out = {f[0], f[1]};
}

void FieldCodec<Vector3>::Read(Vector3& out, const Json& v, ReadContext&) {
    auto f = Floats(v, 2, 3);
    // Two numbers are enough: [3, 4] gives (3, 4, 0).
    out = {f[0], f[1], f.size() > 2 ? f[2] : 0.0f};
}

void FieldCodec<Vector4>::Read(Vector4& out, const Json& v, ReadContext&) {
    auto f = Floats(v, 4, 4);
    out = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<Vector2Int>::Read(Vector2Int& out, const Json& v, ReadContext&) {
    // A number written with a fraction part is refused, even 1.0, because JSON keeps it as
    // floating point.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
        detail::CodecError("two whole numbers", v);
    }
    out = {detail::JsonNumber<int>(v[0]), detail::JsonNumber<int>(v[1])};
}

void FieldCodec<Quaternion>::Read(Quaternion& out, const Json& v, ReadContext&) {
    auto f = Floats(v, 3, 4);
    // Four numbers are the quaternion's components as they stand; three are passed to Euler as
    // angles.
    out = f.size() == 4 ? Quaternion{f[0], f[1], f[2], f[3]} : Quaternion::Euler(f[0], f[1], f[2]);
}

void FieldCodec<Color>::Read(Color& out, const Json& v, ReadContext&) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // The length is checked first, so s[0] and each pair read by hex lie within the text.
        if (s.size() != 7 && s.size() != 9) detail::CodecError("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
        if (s[0] != '#') detail::CodecError("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
        auto hex = [&](size_t at) {
            // "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 as no fourth
            // pair is there. Text that is not hexadecimal makes stoi throw, which ApplyFields
            // reports for the field.
            return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    // Numbers in a list are taken as they are, without division by 255; a missing alpha is 1.
    auto f = Floats(v, 3, 4);
    out = {f[0], f[1], f[2], f.size() > 3 ? f[3] : 1.0f};
}

void FieldCodec<Rect>::Read(Rect& out, const Json& v, ReadContext&) {
    auto f = Floats(v, 4, 4);
    out = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<Matrix4x4>::Read(Matrix4x4& out, const Json& v, ReadContext&) {
    Matrix4x4 m;
    if (v.is_array() && v.size() == 4) {
        for (size_t r = 0; r < 4; ++r) {
            auto row = Floats(v[r], 4, 4);
            for (size_t c = 0; c < 4; ++c)
                m.m[r * 4 + c] = row[c];
        }
    } else if (v.is_array() && v.size() == 16) {
        auto f = Floats(v, 16, 16);
        std::copy(f.begin(), f.end(), m.m.begin());
    } else {
        detail::CodecError("four rows of four numbers", v);
    }
    // Assigned only when everything has been read, so a bad row leaves the old matrix untouched.
    out = m;
}

Json FieldCodec<Matrix4x4>::Write(const Matrix4x4& v, WriteContext&) {
    Json rows = Json::array();
    for (int r = 0; r < 4; ++r) {
        Vector4 row = v.GetRow(r);
        rows.push_back(Json::array({row.x, row.y, row.z, row.w}));
    }
    return rows;
}

void FieldCodec<AnimationCurve>::Read(AnimationCurve& out, const Json& v, ReadContext&) {
    if (!v.is_object() || !v.contains("keys") || !v["keys"].is_array()) {
        detail::CodecError("a curve {\"keys\": [[time, value, in, out], ...]}", v);
    }
    std::vector<Keyframe> keys;
    for (const auto& k : v["keys"]) {
        // Each key needs all four numbers, in the order that Write puts them out: time, value, in
        // tangent, out tangent.
        auto f = Floats(k, 4, 4);
        keys.push_back({f[0], f[1], f[2], f[3]});
    }
    out = AnimationCurve(std::move(keys));
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& v, WriteContext&) {
    Json keys = Json::array();
    for (const Keyframe& k : v.keys())
        keys.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return Json{{"keys", keys}};
}

}  // namespace engine
