#pragma once
// Merges the directives of a scan into its open report: rejected directives become located errors, every
// finding an accepted directive owns becomes a non-blocking "ignored_match", each directive gets its final
// state, and a directive that owns nothing while its rule completed is an "unused suppression" error.
// Runs once, after every rule has recorded and before excerpts and finishing (findings in recording order).

#include "report/report.hpp"
#include "suppressions/model.hpp"

namespace varkle::suppressions {

void apply(report::Report& report, ParsedSuppressions parsed);

}  // namespace varkle::suppressions
