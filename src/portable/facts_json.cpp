/*
 * Writes each fact record as a compact JSON object and reads it back key by key through
 * `object_record`, which takes the record's name and one handler per key. Function tokens are the
 * one field whose forms differ. In memory a function holds a range of its facts' token list, so
 * writing takes that run as a span beside the record. Reading appends the array's strings to a
 * list the caller passes, and stores the run's bounds in the record. `read_facts` passes its own
 * list to every function, so the runs follow one another in the order the functions are read.
 */
#include "portable/facts_json.hpp"

namespace varkle::portable {

namespace {

// Each element goes to the `write_json` overload for `Record`, so this serves errors and classes;
// functions need their token span and are written by hand in the `Facts` writer.
template <typename Record>
void write_array(json::Writer& w, const std::vector<Record>& records) {
    w.begin_array();
    for (const Record& record : records) write_json(w, record);
    w.end_array();
}

Parameter read_parameter(json::Reader& r) {
    Parameter parameter;
    // A parameter is the two-element array [name, type]: element 0 fills the name and element 1
    // the type, matching the writer's order.
    r.tuple(2, [&](std::size_t i) { (i == 0 ? parameter.name : parameter.type) = r.string(); });
    return parameter;
}

ByteRange read_byte_range(json::Reader& r) {
    ByteRange range;
    // A byte range is [start, end] with `end` exclusive, in the order the function writer gives
    // `body_range`.
    r.tuple(2, [&](std::size_t i) { (i == 0 ? range.start : range.end) = r.u64(); });
    return range;
}

}  // namespace

void write_json(json::Writer& w, const SourceError& error) {
    w.begin_object();
    w.key("message").string(error.message);
    w.key("location");
    report::write_location_json(w, error.location);
    w.end_object();
}

// `tokens` should be this function's own run, as `tokens_of` gives it; the `TokenRange` itself is
// not written, because the array carries the run.
void write_json(json::Writer& w, const FunctionFact& function, std::span<const std::string> tokens) {
    w.begin_object();
    w.key("symbol").string(function.symbol);
    w.key("location");
    report::write_location_json(w, function.location);
    w.key("parameters").begin_array();
    for (const Parameter& parameter : function.parameters) {
        // An unannotated parameter writes an empty type string, which reads back as an empty
        // `type`.
        w.begin_array().string(parameter.name).string(parameter.type).end_array();
    }
    w.end_array();
    w.key("lines").u64(function.lines);
    w.key("comments").u64(function.comments);
    w.key("tokens").begin_array();
    for (const std::string& token : tokens) w.string(token);
    w.end_array();
    w.key("body_range").begin_array().u64(function.body_range.start).u64(function.body_range.end).end_array();
    w.end_object();
}

void write_json(json::Writer& w, const ClassFact& class_fact) {
    w.begin_object();
    w.key("symbol").string(class_fact.symbol);
    w.key("location");
    report::write_location_json(w, class_fact.location);
    w.key("fields").u64(class_fact.fields);
    w.key("methods").u64(class_fact.methods);
    w.key("method_lines").u64(class_fact.method_lines);
    w.key("operations").u64(class_fact.operations);
    w.end_object();
}

void write_json(json::Writer& w, const Facts& facts) {
    w.begin_object();
    w.key("functions").begin_array();
    // `tokens_of` slices the shared list by the function's range, so a function with range {3, 7}
    // writes tokens 3 to 6.
    for (const FunctionFact& function : facts.functions) write_json(w, function, facts.tokens_of(function));
    w.end_array();
    w.key("classes");
    write_array(w, facts.classes);
    w.end_object();
}

void write_json(json::Writer& w, const SourceStats& stats) {
    w.begin_object();
    w.key("syntax_nodes").u64(stats.syntax_nodes);
    w.key("functions").u64(stats.functions);
    w.key("normalized_tokens").u64(stats.normalized_tokens);
    w.end_object();
}

void write_json(json::Writer& w, const SourceAnalysis& analysis) {
    w.begin_object();
    w.key("facts");
    write_json(w, analysis.facts);
    w.key("errors");
    write_array(w, analysis.errors);
    w.key("stats");
    write_json(w, analysis.stats);
    w.end_object();
}

SourceError read_source_error(json::Reader& r) {
    SourceError error;
    r.object_record("SourceError", {
                                       {"message", [&] { error.message = r.string(); }},
                                       {"location", [&] { error.location = report::read_location(r); }},
                                   });
    return error;
}

FunctionFact read_function_fact(json::Reader& r, std::vector<std::string>& tokens) {
    FunctionFact f;
    r.object_record("FunctionFact",
                    {
                        {"symbol", [&] { f.symbol = r.string(); }},
                        {"location", [&] { f.location = report::read_location(r); }},
                        {"parameters", [&] { f.parameters = r.vector<Parameter>([&] { return read_parameter(r); }); }},
                        {"lines", [&] { f.lines = r.u64(); }},
                        {"comments", [&] { f.comments = r.u64(); }},
                        {"tokens",
                         [&] {
                             // The run starts where the shared list ends now: with 5 strings
                             // already read and an array of 3, `first` is 5 and `end` is 8. An
                             // empty array, as in cache entries, gives `first == end` and size 0.
                             f.tokens.first = tokens.size();
                             r.list([&] { tokens.push_back(r.string()); });
                             f.tokens.end = tokens.size();
                         }},
                        {"body_range", [&] { f.body_range = read_byte_range(r); }},
                    });
    return f;
}

ClassFact read_class_fact(json::Reader& r) {
    ClassFact c;
    r.object_record("ClassFact", {
                                     {"symbol", [&] { c.symbol = r.string(); }},
                                     {"location", [&] { c.location = report::read_location(r); }},
                                     {"fields", [&] { c.fields = r.u64(); }},
                                     {"methods", [&] { c.methods = r.u64(); }},
                                     {"method_lines", [&] { c.method_lines = r.u64(); }},
                                     {"operations", [&] { c.operations = r.u64(); }},
                                 });
    return c;
}

Facts read_facts(json::Reader& r) {
    Facts facts;
    r.object_record(
        "Facts",
        {
            {"functions",
             [&] { facts.functions = r.vector<FunctionFact>([&] { return read_function_fact(r, facts.tokens); }); }},
            {"classes", [&] { facts.classes = r.vector<ClassFact>([&] { return read_class_fact(r); }); }},
        });
    return facts;
}

SourceStats read_source_stats(json::Reader& r) {
    SourceStats stats;
    r.object_record("SourceStats", {
                                       {"syntax_nodes", [&] { stats.syntax_nodes = r.u64(); }},
                                       {"functions", [&] { stats.functions = r.u64(); }},
                                       {"normalized_tokens", [&] { stats.normalized_tokens = r.u64(); }},
                                   });
    return stats;
}

SourceAnalysis read_source_analysis(json::Reader& r) {
    SourceAnalysis analysis;
    r.object_record(
        "SourceAnalysis",
        {
            {"facts", [&] { analysis.facts = read_facts(r); }},
            {"errors", [&] { analysis.errors = r.vector<SourceError>([&] { return read_source_error(r); }); }},
            {"stats", [&] { analysis.stats = read_source_stats(r); }},
        });
    return analysis;
}

}  // namespace varkle::portable
