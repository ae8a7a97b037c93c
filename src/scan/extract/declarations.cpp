#include "scan/extract/declarations.hpp"

#include <algorithm>

#include "scan/location.hpp"

namespace varkle::scan {
namespace {

std::string item_key(const Module& module, const rust::Node& item) {
    return module.key + "::" + std::string(module.file->name_text(item.name));
}

}  // namespace

Result<void> declarations(Facts& facts, const policy::Policy& policy, report::Report& report) {
    // The pass adds types, aliases and slots; the modules it walks stay as they are.
    for (const auto& [key, module] : facts.modules) {
        for (const rust::Node* item : module.items) {
            auto done = declaration(facts, module, *item, policy, report);
            if (!done.ok()) return done;
        }
    }
    return {};
}

Result<void> declaration(Facts& facts, const Module& module, const rust::Node& item, const policy::Policy& policy,
                         report::Report& report) {
    switch (item.kind) {
        case rust::Kind::ItemStruct:
            return struct_declaration(facts, module, item, policy, report);
        case rust::Kind::ItemEnum:
            return enum_declaration(facts, module, item, policy, report);
        case rust::Kind::ItemType:
            return type_alias(facts, module, item);
        case rust::Kind::ItemTrait:
            trait_declaration(module, item, policy, report);
            return {};
        case rust::Kind::ItemVerbatim:
            return fail("unsupported item syntax in " + module.path);
        default:
            return {};
    }
}

Result<void> struct_declaration(Facts& facts, const Module& module, const rust::Node& item,
                                const policy::Policy& policy, report::Report& report) {
    const rust::File& file = *module.file;
    const std::string key = item_key(module, item);
    const rust::Span name = file.token_span(item.name);
    const std::vector<const rust::Node*> fields = item.all(rust::Role::Field);
    report.maximum(policy, "rust.type_fields", key, location(module.path, name), fields.size(), "declared fields");
    facts.slots.push_back(field_slots(key, module.path, file, name, fields));

    TypeFacts type;
    type.location = location(module.path, name);
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const rust::Node* field = fields[index];
        std::string field_name = field->name == rust::npos ? std::to_string(index)
                                                           : std::string(file.name_text(field->name));
        type.fields.emplace_back(std::move(field_name), NodeRef{&file, field->child(rust::Role::Type)});
    }
    type.field_count = fields.size();
    return insert_type(facts, key, std::move(type),
                       "ambiguous authored type: " + key + "; active-cfg analysis is pending");
}

Result<void> enum_declaration(Facts& facts, const Module& module, const rust::Node& item,
                              const policy::Policy& policy, report::Report& report) {
    const rust::File& file = *module.file;
    const std::string key = item_key(module, item);
    const rust::Span name = file.token_span(item.name);
    const std::vector<const rust::Node*> variants = item.all(rust::Role::Variant);
    report.maximum(policy, "rust.enum_variants", key, location(module.path, name), variants.size(),
                   "declared variants");

    TypeFacts type;
    type.location = location(module.path, name);
    type.is_enum = true;
    for (const rust::Node* variant : variants) {
        const std::string variant_name(file.name_text(variant->name));
        const std::string symbol = key + "::" + variant_name;
        const rust::Span variant_span = file.token_span(variant->name);
        const std::vector<const rust::Node*> fields = variant->all(rust::Role::Field);
        report.maximum(policy, "rust.type_fields", symbol, location(module.path, variant_span), fields.size(),
                       "declared variant fields");
        facts.slots.push_back(field_slots(symbol, module.path, file, variant_span, fields));
        type.field_count = std::max<std::uint64_t>(type.field_count, fields.size());
        type.variants.insert(variant_name);
    }
    return insert_type(facts, key, std::move(type), "ambiguous authored type: " + key);
}

Result<void> type_alias(Facts& facts, const Module& module, const rust::Node& item) {
    const std::string key = item_key(module, item);
    auto [at, fresh] =
        facts.aliases.insert_or_assign(key, std::make_pair(module.key, NodeRef{module.file.get(), item.child(rust::Role::Type)}));
    (void)at;
    if (!fresh) return fail("ambiguous type alias: " + key);
    return {};
}

void trait_declaration(const Module& module, const rust::Node& item, const policy::Policy& policy,
                       report::Report& report) {
    const rust::File& file = *module.file;
    const std::vector<const rust::Node*> members = item.all(rust::Role::Item);
    const auto functions = std::count_if(members.begin(), members.end(),
                                         [](const rust::Node* member) { return member->kind == rust::Kind::ItemFn; });
    report.maximum(policy, "rust.trait_functions", item_key(module, item),
                   location(module.path, file.token_span(item.name)), static_cast<std::uint64_t>(functions),
                   "trait associated functions");
}

Slots field_slots(std::string symbol, const std::string& path, const rust::File& file, const rust::Span& name,
                  const std::vector<const rust::Node*>& fields) {
    Slots slots;
    slots.symbol = std::move(symbol);
    slots.location = location(path, name);
    for (const rust::Node* field : fields) {
        const rust::Node* type = field->child(rust::Role::Type);
        slots.types.push_back(NodeRef{&file, type});
        if (field->name != rust::npos) slots.named.emplace_back(file.name_text(field->name), syntax(file, type));
    }
    return slots;
}

Result<void> insert_type(Facts& facts, const std::string& key, TypeFacts type, std::string message) {
    auto [at, fresh] = facts.types.insert_or_assign(key, std::move(type));
    (void)at;
    if (!fresh) return fail(std::move(message));
    return {};
}

}  // namespace varkle::scan
