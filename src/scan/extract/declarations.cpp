/*
 * Turns each module's struct, enum, type alias, trait and union items into declaration steps and
 * then records them into the facts. module_declarations walks one module's items with no knowledge
 * of its key, so every symbol and key it yields starts at "::". declarations then prefixes each
 * module's key to its steps and prepares each size measurement against the policy, on every core.
 * After that it records the steps serially in module order, stopping at the first failure step or
 * ambiguous key.
 */
#include "scan/extract/declarations.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parallel/ordered_map.hpp"
#include "scan/extract/file_facts.hpp"
#include "scan/extract/shapes.hpp"
#include "scan/location.hpp"
#include "scan/owners.hpp"

namespace varkle::scan {
namespace {

// The part of an item's key after its module's key.
std::string item_key(const rust::File& file, const rust::Node& item) {
    // For an item named Foo this gives "::Foo". with_module_key later puts the module key in
    // front, so the same steps can serve every module that declares the file.
    return "::" + std::string(file.name_text(item.name));
}

// The slot record of a field list: its typed and raw fields, and (name, type text) of the named ones.
Slots field_slots(std::string symbol, const std::string& path, const rust::File& file, const rust::Span& name,
                  const std::vector<const rust::Node*>& fields) {
    Slots slots;
    slots.symbol = std::move(symbol);
    slots.location = location(path, name);
    // Every field counts toward types, named or not. Only named fields get a (name, type text)
    // pair, so the unnamed fields of a tuple struct appear only in the counts.
    for (const rust::Node* field : fields) {
        const rust::Node* type = field->child(rust::Role::Type);
        ++slots.types;
        if (raw(file, type)) ++slots.raw;
        if (field->name != rust::npos) slots.named.emplace_back(file.name_text(field->name), syntax(file, type));
    }
    return slots;
}

// The steps of one module's items. Reads the module only.
class ModuleDeclarations {
public:
    ModuleDeclarations(const rust::File& file, const std::string& path) : path_(path), file_(file) {}

    // Reading stops at the first item whose step ends the pass. That failure step stays last, so
    // recording fails there and items after it give no steps.
    std::vector<DeclarationStep> extract(const std::vector<const rust::Node*>& items) {
        for (const rust::Node* item : items) {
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
            case rust::Kind::ItemUnion: other_type(item); return true;
            // A verbatim item adds a failure step, which record_declaration turns into a failed
            // result carrying this message.
            case rust::Kind::ItemVerbatim:
                steps_.emplace_back(DeclarationFailure{"unsupported item syntax in " + path_});
                return false;
            // Any other item kind gives no declaration step.
            default: return true;
        }
    }

    void struct_declaration(const rust::Node& item) {
        std::string key = item_key(file_, item);
        const rust::Span name = file_.token_span(item.name);
        const std::vector<const rust::Node*> fields = item.all(rust::Role::Field);
        // The size step comes before the slots and the declaration. Recording pairs size steps
        // with their prepared measurements by a counter in step order, so every size step must
        // keep its place.
        size("rust.type_fields", key, location(path_, name), fields.size(), "declared fields");
        steps_.emplace_back(field_slots(key, path_, file_, name, fields));

        TypeFacts type;
        type.location = location(path_, name);
        for (std::size_t index = 0; index < fields.size(); ++index) {
            const rust::Node* field = fields[index];
            // Unnamed fields are named by position: struct S(u8, u16) gives fields "0" and "1".
            std::string field_name = field->name == rust::npos ? std::to_string(index)
                                                               : std::string(file_.name_text(field->name));
            type.fields.push_back(Field{std::move(field_name), optional(file_, field->child(rust::Role::Type))});
        }
        type.field_count = fields.size();
        // The lead and tail build the failure message if this key is already declared.
        declare(Declared{std::move(key), std::move(type), std::nullopt, "ambiguous authored type: ",
                         "; active-cfg analysis is pending"});
    }

    void enum_declaration(const rust::Node& item) {
        std::string key = item_key(file_, item);
        const rust::Span name = file_.token_span(item.name);
        const std::vector<const rust::Node*> variants = item.all(rust::Role::Variant);
        // Every variant adds its own size and slot steps under the symbol "::E::V", placed after
        // the enum's own size step.
        size("rust.enum_variants", key, location(path_, name), variants.size(), "declared variants");

        TypeFacts type;
        type.location = location(path_, name);
        type.is_enum = true;
        for (const rust::Node* variant : variants) {
            const std::string variant_name(file_.name_text(variant->name));
            const std::string symbol = key + "::" + variant_name;
            const rust::Span variant_span = file_.token_span(variant->name);
            const std::vector<const rust::Node*> fields = variant->all(rust::Role::Field);
            size("rust.type_fields", symbol, location(path_, variant_span), fields.size(),
                 "declared variant fields");
            steps_.emplace_back(field_slots(symbol, path_, file_, variant_span, fields));
            // The enum's field count is the largest over its variants: variants with 0, 2 and 1
            // fields give 2.
            type.field_count = std::max<std::uint64_t>(type.field_count, fields.size());
            type.variants.insert(variant_name);
        }
        declare(Declared{std::move(key), std::move(type), std::nullopt, "ambiguous authored type: ", ""});
    }

    void type_alias(const rust::Node& item) {
        std::string key = item_key(file_, item);
        // The alias's module is left empty here; with_module_key fills it in once the key is
        // known.
        declare(Declared{std::move(key), std::nullopt,
                         Alias{{}, path_segments(NodeRef{&file_, item.child(rust::Role::Type)})},
                         "ambiguous type alias: ", ""});
    }

    void trait_declaration(const rust::Node& item) {
        const std::vector<const rust::Node*> members = item.all(rust::Role::Item);
        // Only function members of the trait are counted; other associated items are left out.
        const auto functions = std::count_if(members.begin(), members.end(), [](const rust::Node* member) {
            return member->kind == rust::Kind::ItemFn;
        });
        size("rust.trait_functions", item_key(file_, item),
             location(path_, file_.token_span(item.name)),
             static_cast<std::uint64_t>(functions), "trait associated functions");
        other_type(item);
    }

    // A trait or union: only its name is kept, and a second one of the name is no ambiguity.
    void other_type(const rust::Node& item) {
        // With neither type nor alias, record_declaration puts the key into a set, so a duplicate
        // is absorbed without failing.
        declare(Declared{item_key(file_, item), std::nullopt, std::nullopt, "", ""});
    }

    void size(std::string_view rule, std::string symbol, report::Location where, std::uint64_t value,
              std::string_view unit) {
        steps_.emplace_back(DeclarationSize{rule, std::move(symbol), std::move(where), value, unit});
    }

    void declare(Declared declared) { steps_.emplace_back(std::move(declared)); }

    const std::string& path_;
    const rust::File& file_;
    std::vector<DeclarationStep> steps_;
};

// Inserts or replaces the record; false when the key was already present.
template <typename Value>
bool insert_fresh(std::map<std::string, Value>& records, const std::string& key, Value value) {
    // insert_or_assign replaces an existing value while still returning false, so the later record
    // is stored even as the caller fails.
    return records.insert_or_assign(key, std::move(value)).second;
}

// Puts the key of the module whose items gave the step in front of its symbol or key.
void with_module_key(DeclarationStep& step, const std::string& module) {
    // Inserting at the front turns "::Foo" in module "a::b" into "a::b::Foo".
    if (auto* size = std::get_if<DeclarationSize>(&step)) {
        size->symbol.insert(0, module);
    } else if (auto* slots = std::get_if<Slots>(&step)) {
        slots->symbol.insert(0, module);
    } else if (auto* declared = std::get_if<Declared>(&step)) {
        declared->key.insert(0, module);
        // The alias also keeps the bare module key, apart from its own key.
        if (declared->alias) declared->alias->module = module;
    }
}

// A module's keyed steps, and the measurement of each of its size steps in step order (none for a rule the policy
// leaves off).
struct KeyedSteps {
    std::vector<DeclarationStep> steps;
    std::vector<std::optional<report::PendingRecord>> sizes;
    std::size_t next_size = 0;
};

// Records one keyed step of `module`, moving from it; a failing step or an ambiguous key ends the pass.
Result<void> record_declaration(DeclarationStep& step, KeyedSteps& module, Facts& facts, report::Report& report) {
    if (std::holds_alternative<DeclarationSize>(step)) {
        // There is one entry per size step, taken in step order. An empty entry, for a rule the
        // policy leaves off, records nothing but still advances the counter.
        std::optional<report::PendingRecord>& size = module.sizes[module.next_size++];
        if (size) report.record(std::move(*size));
    } else if (auto* slots = std::get_if<Slots>(&step)) {
        facts.slots.push_back(std::move(*slots));
    } else if (auto* declared = std::get_if<Declared>(&step)) {
        // A trait or union carries neither type nor alias.
        if (!declared->type && !declared->alias) {
            facts.other_types.insert(std::move(declared->key));
            return {};
        }
        const bool fresh = declared->type ? insert_fresh(facts.types, declared->key, std::move(*declared->type))
                                          : insert_fresh(facts.aliases, declared->key, std::move(*declared->alias));
        // A duplicate key fails with lead + key + tail, such as "ambiguous authored type: a::Foo;
        // active-cfg analysis is pending".
        if (!fresh)
            return fail(std::string(declared->ambiguity_lead) + declared->key + std::string(declared->ambiguity_tail));
    } else {
        // The remaining alternative is a failure step, whose message ends the pass.
        return fail(std::get<DeclarationFailure>(step).message);
    }
    return {};
}

}  // namespace

std::vector<DeclarationStep> module_declarations(const rust::File& file, const std::string& path,
                                                const std::vector<const rust::Node*>& items) {
    return ModuleDeclarations(file, path).extract(items);
}

Result<void> declarations(Facts& facts, const ModuleExtracts& modules, const policy::Policy& policy,
                          report::Report& report) {
    // On every core: each module's steps with its key in their symbols and keys, and the measurements of its size
    // steps. They are recorded below in module key order, each module's steps freed as soon as they are in.
    std::vector<KeyedSteps> keyed = parallel::ordered_map<KeyedSteps>(
        module_uses(facts.modules, modules), [] { return 0; }, [&](int, const ModuleUse& use) {
            KeyedSteps module{take(use, use.extract->declarations), {}, 0};
            for (DeclarationStep& step : module.steps) {
                with_module_key(step, *use.key);
                // Measurements are prepared here in parallel, moving the symbol and location out
                // of the size step. From then on, the size step only marks its place in the order.
                if (auto* size = std::get_if<DeclarationSize>(&step))
                    module.sizes.push_back(report.prepare_maximum(policy, size->rule, std::move(size->symbol),
                                                                  std::move(size->location), size->value,
                                                                  size->unit));
            }
            return module;
        });
    // Recording runs on one thread in the order of keyed, so facts and report entries come out the
    // same on every run.
    for (KeyedSteps& module : keyed) {
        for (DeclarationStep& step : module.steps) {
            // The first failure is returned at once; steps recorded before it stay in the facts
            // and the report.
            if (auto recorded = record_declaration(step, module, facts, report); !recorded.ok()) return recorded;
        }
        // Clearing each module after recording frees its steps before the next module is
        // processed.
        module = {};
    }
    return {};
}

}  // namespace varkle::scan
