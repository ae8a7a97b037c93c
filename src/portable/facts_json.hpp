#pragma once
// The compact JSON form of the fact records (keys in declared order) and its strict reading: unknown, repeated
// or missing keys, nulls and values of the wrong type (a record written as an array among them) are errors
// (inside a location only unknown keys are skipped). Writing and then reading a record gives an equal record.
//
// A function's tokens are written as the array of their strings, as the record form has them; in memory they
// are a range of the list its facts hold (`Facts::tokens`), so writing a function takes its tokens beside it and
// reading one appends them to that list, one run per function in the order read. Cache entries are written
// without token lists, so they hold `[]` in every function.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.hpp"
#include "json/writer.hpp"
#include "portable/facts.hpp"

namespace varkle::portable {

void write_json(json::Writer& writer, const SourceError& error);
void write_json(json::Writer& writer, const FunctionFact& function, std::span<const std::string> tokens);
void write_json(json::Writer& writer, const ClassFact& class_fact);
void write_json(json::Writer& writer, const Facts& facts);
void write_json(json::Writer& writer, const SourceStats& stats);
void write_json(json::Writer& writer, const SourceAnalysis& analysis);

SourceError read_source_error(json::Reader& reader);
FunctionFact read_function_fact(json::Reader& reader, std::vector<std::string>& tokens);
ClassFact read_class_fact(json::Reader& reader);
Facts read_facts(json::Reader& reader);
SourceStats read_source_stats(json::Reader& reader);
SourceAnalysis read_source_analysis(json::Reader& reader);

// One record as compact JSON text.
template <typename Record>
std::string to_json_text(const Record& record) {
    std::string out;
    json::Writer writer(out);
    write_json(writer, record);
    return out;
}

}  // namespace varkle::portable
