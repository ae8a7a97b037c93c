// Parsing the corpus and the driver's early stops.

#include <gtest/gtest.h>

#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

// The parser's own message text is its business; the prefix, the order and the location are ours.
std::vector<std::string> without_parser_messages(std::vector<std::string> lines) {
    const std::string prefix = "parse error in ";
    for (auto& line : lines) {
        if (line.rfind(prefix, 0) != 0) continue;
        const auto colon = line.find(": ", prefix.size());
        const auto at = line.rfind(" @ ");
        if (colon != std::string::npos && at != std::string::npos && at > colon)
            line = line.substr(0, colon) + ": ..." + line.substr(at);
    }
    return lines;
}

TEST(ScanParse, FilesThatDoNotParseStopTheScanInPathOrder) {
    Corpus corpus(Files{{"src/lib.rs", "mod missing;\nstruct S;\n"},
                        {"src/a.rs", "struct A;\nfn main()"},
                        {"src/b.rs", "\n\nfn f() { let }\n"}});
    report::Report report = corpus.scan();
    // A problem at the end of input outside any delimiter has no position: line 1, column 1. The reference
    // pass never runs, so the missing module is not reported.
    EXPECT_EQ(without_parser_messages(error_lines(report)),
              (std::vector<std::string>{"parse error in src/a.rs: ... @ src/a.rs:1:1",
                                        "parse error in src/b.rs: ... @ src/b.rs:3:14"}));
    EXPECT_TRUE(report.measurements.empty());
}

TEST(ScanParse, PositionsCountTheByteOrderMarkAndTheShebangLine) {
    Corpus corpus(Files{{"src/lib.rs", "\xEF\xBB\xBFpub struct S;\n"}, {"src/main.rs", "#!/usr/bin/env run\nstruct M;\n"}});
    report::Report report = corpus.scan();
    EXPECT_EQ(error_lines(report), std::vector<std::string>{});
    EXPECT_EQ(measurement_lines(report, {"rust.type_fields"}),
              (std::vector<std::string>{"rust.type_fields src/lib.rs::S src/lib.rs:1:13 0",
                                        "rust.type_fields src/main.rs::M src/main.rs:2:8 0"}));
}

TEST(ScanParse, MissingRequiredDetectorStopsTheScanAfterTheReferencePass) {
    for (policy::Mode mode : {policy::Mode::Required, policy::Mode::Report}) {
        Corpus corpus(Files{{"src/lib.rs", "struct S;\n"}, {"src/m.rs", "mod gone;\n"}});
        for (auto& rule : corpus.captured().registry.rules) {
            if (rule.id == "rust.data_class") rule.implementation = "not_implemented";
        }
        corpus.captured().input.policy.rules.at("rust.data_class").mode = mode;
        report::Report report = corpus.scan();
        if (mode == policy::Mode::Required) {
            EXPECT_EQ(error_lines(report), (std::vector<std::string>{
                                               "required detector not implemented: rust.data_class",
                                               "src/m.rs: missing or ambiguous module source: gone"}));
        } else {
            EXPECT_EQ(error_lines(report),
                      std::vector<std::string>{"src/m.rs: missing or ambiguous module source: gone"});
        }
        EXPECT_TRUE(report.measurements.empty());
    }
    // Without other errors, the missing detector alone stops the scan before the module tree.
    Corpus corpus(Files{{"src/lib.rs", "struct S;\n"}});
    for (auto& rule : corpus.captured().registry.rules) {
        if (rule.id == "rust.data_class") rule.implementation = "not_implemented";
    }
    corpus.captured().input.policy.rules.at("rust.data_class").mode = policy::Mode::Required;
    report::Report report = corpus.scan();
    EXPECT_EQ(error_lines(report), std::vector<std::string>{"required detector not implemented: rust.data_class"});
    EXPECT_TRUE(report.measurements.empty());
}

}  // namespace
}  // namespace varkle::scan_test
