#include "scan/extract/declarations.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parallel/ordered_map.hpp"
#include "scan/extract/shapes.hpp"
#include "scan/location.hpp"
#include "scan/owners.hpp"

namespace varkle::scan {
namespace {

std::string item_key(const Module& module, const rust::File& file, const rust::Node& item) {
    return module.key + "::" + std::string(file.name_text(item.name));
}

// The slot record of a field list: its typed and raw fields, and (name, type text) of the named ones.
Slots field_slots(std::string symbol, const std::string& path, const rust::File& file, const rust::Span& name,
                  const std::vector<const rust::Node*>& fields) {
    Slots slots;
    slots.symbol = std::move(symbol);
    slots.location = location(path, name);
    for (const rust::Node* field : fields) {
        const rust::Node* type = field->child(rust::Role::Type);
        ++slots.types;
        if (raw(file, type)) ++slots.raw;
        if (field->name != rust::npos) slots.named.emplace_back(file.name_text(field->name), syntax(file, type));
    }
    return slots;
}

// One size measurement of a declaration.
struct Size {
    std::string_view rule;
    std::string symbol;
    report::Location location;
    std::uint64_t value = 0;
    std::string_view unit;
};

// A type or alias to insert under `key`; recording fails with `ambiguity` when the key is taken.
struct Declared {
    std::string key;
    std::optional<TypeFacts> type;                      // set for a struct or an enum
    std::optional<Alias> alias;        // set for a type alias
    std::string ambiguity;
};

// One recording step, in walk order: exactly one member is set.
struct DeclarationStep {
    std::optional<Size> size;
    std::optional<Slots> slots;
    std::optional<Declared> declared;
    std::optional<std::string> failure;  // ends the pass
};

// The steps of one module's items. Reads the module only.
class ModuleDeclarations {
public:
    explicit ModuleDeclarations(ModuleView view) : module_(*view.module), syntax_(*view.syntax), file_(*syntax_.file) {}

    std::vector<DeclarationStep> extract() {
        for (const rust::Node* item : syntax_.items) {
            if (!declaration(*item)) break;
        }
        return std::move(steps_);
    }

private:
    // False after a step that ends the pass.
    bool declaration(const rust::Node& item) {
        switch (item.kind) {
            case rust::Kind::ItemStruct: struct_declaration(item); return true;
            case rust::Kind::ItemEnum: enum_declaration(item); return true;
            case rust::Kind::ItemType: type_alias(item); return true;
            case rust::Kind::ItemTrait: trait_declaration(item); return true;
            case rust::Kind::ItemVerbatim:
                steps_.push_back(DeclarationStep{{}, {}, {}, "unsupported item syntax in " + module_.path});
                return false;
            default: return true;
        }
    }

    void struct_declaration(const rust::Node& item) {
        std::string key = item_key(module_, file_, item);
        const rust::Span name = file_.token_span(item.name);
        const std::vector<const rust::Node*> fields = item.all(rust::Role::Field);
        size("rust.type_fields", key, location(module_.path, name), fields.size(), "declared fields");
        steps_.push_back(DeclarationStep{{}, field_slots(key, module_.path, file_, name, fields), {}, {}});

        TypeFacts type;
        type.location = location(module_.path, name);
        for (std::size_t index = 0; index < fields.size(); ++index) {
            const rust::Node* field = fields[index];
            std::string field_name = field->name == rust::npos ? std::to_string(index)
                                                               : std::string(file_.name_text(field->name));
            type.fields.push_back(Field{std::move(field_name), optional(file_, field->child(rust::Role::Type))});
        }
        type.field_count = fields.size();
        std::string ambiguity = "ambiguous authored type: " + key + "; active-cfg analysis is pending";
        declare(Declared{std::move(key), std::move(type), std::nullopt, std::move(ambiguity)});
    }

    void enum_declaration(const rust::Node& item) {
        std::string key = item_key(module_, file_, item);
        const rust::Span name = file_.token_span(item.name);
        const std::vector<const rust::Node*> variants = item.all(rust::Role::Variant);
        size("rust.enum_variants", key, location(module_.path, name), variants.size(), "declared variants");

        TypeFacts type;
        type.location = location(module_.path, name);
        type.is_enum = true;
        for (const rust::Node* variant : variants) {
            const std::string variant_name(file_.name_text(variant->name));
            const std::string symbol = key + "::" + variant_name;
            const rust::Span variant_span = file_.token_span(variant->name);
            const std::vector<const rust::Node*> fields = variant->all(rust::Role::Field);
            size("rust.type_fields", symbol, location(module_.path, variant_span), fields.size(),
                 "declared variant fields");
            steps_.push_back(
                DeclarationStep{{}, field_slots(symbol, module_.path, file_, variant_span, fields), {}, {}});
            type.field_count = std::max<std::uint64_t>(type.field_count, fields.size());
            type.variants.insert(variant_name);
        }
        std::string ambiguity = "ambiguous authored type: " + key;
        declare(Declared{std::move(key), std::move(type), std::nullopt, std::move(ambiguity)});
    }

    void type_alias(const rust::Node& item) {
        std::string key = item_key(module_, file_, item);
        std::string ambiguity = "ambiguous type alias: " + key;
        declare(Declared{std::move(key), std::nullopt,
                         Alias{module_.key, path_segments(NodeRef{&file_, item.child(rust::Role::Type)})},
                         std::move(ambiguity)});
    }

    void trait_declaration(const rust::Node& item) {
        const std::vector<const rust::Node*> members = item.all(rust::Role::Item);
        const auto functions = std::count_if(members.begin(), members.end(), [](const rust::Node* member) {
            return member->kind == rust::Kind::ItemFn;
        });
        size("rust.trait_functions", item_key(module_, file_, item),
             location(module_.path, file_.token_span(item.name)),
             static_cast<std::uint64_t>(functions), "trait associated functions");
    }

    void size(std::string_view rule, std::string symbol, report::Location where, std::uint64_t value,
              std::string_view unit) {
        steps_.push_back(DeclarationStep{Size{rule, std::move(symbol), std::move(where), value, unit}, {}, {}, {}});
    }

    void declare(Declared declared) { steps_.push_back(DeclarationStep{{}, {}, std::move(declared), {}}); }

    const Module& module_;
    const ModuleSyntax& syntax_;
    const rust::File& file_;
    std::vector<DeclarationStep> steps_;
};

// Inserts or replaces the record; false when the key was already present.
template <typename Value>
bool insert_fresh(std::map<std::string, Value>& records, std::string key, Value value) {
    return records.insert_or_assign(std::move(key), std::move(value)).second;
}

}  // namespace

Result<void> declarations(Facts& facts, const ModuleTrees& trees, const policy::Policy& policy,
                          report::Report& report) {
    std::vector<std::vector<DeclarationStep>> found = parallel::ordered_map<std::vector<DeclarationStep>>(
        module_views(facts.modules, trees), [] { return 0; },
        [](int, ModuleView module) { return ModuleDeclarations(module).extract(); });

    for (std::vector<DeclarationStep>& steps : found) {
        for (DeclarationStep& step : steps) {
            if (step.size) {
                Size& size = *step.size;
                report.maximum(policy, size.rule, std::move(size.symbol), std::move(size.location), size.value,
                               size.unit);
            } else if (step.slots) {
                facts.slots.push_back(std::move(*step.slots));
            } else if (step.declared) {
                Declared& declared = *step.declared;
                const bool fresh = declared.type
                                       ? insert_fresh(facts.types, std::move(declared.key), std::move(*declared.type))
                                       : insert_fresh(facts.aliases, std::move(declared.key),
                                                      std::move(*declared.alias));
                if (!fresh) return fail(std::move(declared.ambiguity));
            } else {
                return fail(std::move(*step.failure));
            }
        }
    }
    return {};
}

}  // namespace varkle::scan
