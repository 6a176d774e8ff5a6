/*
 * Keeps the table of variable types and implements the named variable sets built from it.
 * ReadDeclarations turns a JSON list into variables through MakeVariable, which calls the factory
 * RegisterVariableType stored, so a type has to be registered before data naming it is read;
 * WriteDeclarations goes back through the type-to-name map. The global set is filled by the same
 * reader when its service is constructed. A per-thread pointer tells parameter reading which
 * tree's variables to bind to.
 */
#include "engine/bt/variable.h"

#include <map>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace engine::bt {

namespace {
struct VariableTypeEntry {
    std::type_index type;
    VariableFactory factory;
};

struct VariableTypes {
    std::map<std::string, VariableTypeEntry, std::less<>> byName;
    std::map<std::type_index, std::string> names;
};

// Built on first call, so registrations that run during static initialisation find the maps ready
// whatever the order of the source files.
VariableTypes& Types() {
    static VariableTypes types;
    return types;
}

thread_local Blackboard* g_building = nullptr;
}  // namespace

void RegisterVariableType(std::string typeName, std::type_index type, VariableFactory factory) {
    auto& t = Types();
    // The name is copied here before the next line moves it away. Registering int as "SharedInt"
    // and later as "Count" leaves both names readable, while new data is written with "Count".
    t.names.insert_or_assign(type, typeName);
    t.byName.insert_or_assign(std::move(typeName), VariableTypeEntry{type, std::move(factory)});
}

std::unique_ptr<Variable> MakeVariable(std::string_view typeName, std::string name) {
    auto& t = Types();
    auto it = t.byName.find(typeName);
    return it == t.byName.end() ? nullptr : it->second.factory(std::move(name));
}

std::string VariableTypeName(const std::type_info& type) {
    auto& t = Types();
    auto it = t.names.find(std::type_index(type));
    return it == t.names.end() ? TypeNameOf(type) : it->second;
}

namespace detail {
Blackboard* BuildingTreeVariables() {
    return g_building;
}
// Does not own the board and does not remember the previous one; a caller that nests has to save
// and restore it.
void SetBuildingTreeVariables(Blackboard* board) {
    g_building = board;
}
}  // namespace detail

// ---- Blackboard -----------------------------------------------------------------------------------------

Variable* Blackboard::Find(std::string_view name) const {
    for (const auto& v : vars_) {
        if (v->name() == name) return v.get();
    }
    return nullptr;
}

bool Blackboard::Add(std::unique_ptr<Variable> variable) {
    if (!variable || Find(variable->name())) return false;
    vars_.push_back(std::move(variable));
    return true;
}

void Blackboard::AssignFrom(const Blackboard& values) {
    for (const auto& v : values.vars_) {
        // Copies into the existing variable objects instead of replacing them, because bound
        // parameters hold raw pointers to them. When the types differ, Assign refuses and the
        // variable keeps its value.
        if (Variable* mine = Find(v->name())) mine->Assign(*v);
    }
}

std::unique_ptr<Blackboard> Blackboard::Clone() const {
    auto out = std::make_unique<Blackboard>();
    for (const auto& v : vars_)
        out->vars_.push_back(v->Clone());
    return out;
}

void Blackboard::ReportTypeClash(std::string_view name, const std::type_info& wanted) const {
    const Variable* v = Find(name);
    Debug::LogError(fmt::format("Variable \"{}\" is {}, not {}", name, v ? v->typeName() : std::string("?"),
                                VariableTypeName(wanted)));
}

// Entries are added as they are read, so a failure leaves the earlier ones in the set: if the
// second of three is bad, the first stays and the third is never looked at.
bool Blackboard::ReadDeclarations(const Json& list, ReadContext& ctx) {
    if (list.is_null()) return true;
    if (!list.is_array()) {
        ctx.Error("\"variables\" must be a list");
        return false;
    }
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty() || !entry.contains("type") ||
            !entry["type"].is_string()) {
            ctx.Error("a variable needs a \"name\" and a \"type\": " + entry.dump());
            return false;
        }
        std::string name = entry["name"].get<std::string>();
        std::string type = entry["type"].get<std::string>();
        auto var = MakeVariable(type, name);
        if (!var) {
            ctx.Error(fmt::format("variable \"{}\" has the unknown type \"{}\"", name, type));
            return false;
        }
        if (Find(name)) {
            ctx.Error(fmt::format("variable \"{}\" is declared twice", name));
            return false;
        }
        // A missing or null value leaves the variable at its type's default.
        if (auto it = entry.find("value"); it != entry.end() && !it->is_null()) {
            try {
                // A codec reports a bad value by throwing; catching it here lets the error name
                // the variable.
                var->Read(*it, ctx);
            } catch (const std::exception& e) {
                ctx.Error(fmt::format("variable \"{}\": {}", name, e.what()));
                return false;
            }
        }
        vars_.push_back(std::move(var));
    }
    return true;
}

Json Blackboard::WriteDeclarations(WriteContext& ctx) const {
    Json out = Json::array();
    auto& names = Types().names;
    for (const auto& v : vars_) {
        // A variable of a type without a name was made by a parameter; reading the copy makes it again.
        if (!names.contains(v->valueType())) continue;
        out.push_back({{"name", v->name()}, {"type", v->typeName()}, {"value", v->Write(ctx)}});
    }
    return out;
}

// ---- GlobalVariables ------------------------------------------------------------------------------------

GlobalVariables::GlobalVariables(Runtime& runtime) {
    constexpr const char* kPath = "BehaviorTree/GlobalVariables";
    auto* text = static_cast<TextAsset*>(runtime.resources().LoadAs(typeid(TextAsset), kPath));
    if (!text) return;
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // tests.
    auto j = Json::parse(text->text(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError(fmt::format("Global variables '{}' are not a JSON object", kPath));
        return;
    }
    // There is no root object here for references in the values to resolve from.
    ReadContext ctx(kPath, nullptr);
    vars_.ReadDeclarations(j.value("variables", Json::array()), ctx);
}

GlobalVariables& GlobalVariables::Get() {
    return Runtime::Current().Service<GlobalVariables>();
}

}  // namespace engine::bt
