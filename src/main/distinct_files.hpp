#pragma once
// A check's outputs never take one another's file, nor an input's: each would replace what the other holds. The
// outputs are compared before the run, the inputs once the capture has found them, before anything is written.

#include <optional>
#include <string>

#include "input/input.hpp"
#include "input/staged.hpp"
#include "main/command_line.hpp"
#include "sys/result.hpp"

namespace varkle::cli {

// "--report and --log must name different files" when two outputs lead to one file by its name, or go into one
// regular file through two opens of it that do not both append ("--report and standard output ..." for what the check
// prints there).
Result<void> distinct_outputs(const CheckOptions& options);

// "--report and --policy must name different files" (or --evidence, "the source file PATH", "the runtime manifest
// PATH", "the Git index") when an output would be written over an input of the capture, by its name or through a
// descriptor open on the input ("standard output and --policy ..." for what the check prints there). `work_tree` is
// where a staged capture's repository lies: the work tree's files stand for the staged ones (the user's copies, which
// an output must spare too), and the index is what they were read from.
Result<void> outputs_spare_inputs(const CheckOptions& options, const input::CapturedInput& captured,
                                  const std::optional<input::StagedWorkTree>& work_tree);

// While it lives, an output written in place (its folder refuses a temporary) is compared with the inputs again, as
// outputs_spare_inputs compares it, on the file it opened and before cutting it: a hard link to an input may have been
// put at its name since. A match leaves the file as it was and fails that output.
class InputsSparedInPlace {
public:
    InputsSparedInPlace(const CheckOptions& options, const input::CapturedInput& captured,
                        const std::optional<input::StagedWorkTree>& work_tree);
    ~InputsSparedInPlace();
    InputsSparedInPlace(const InputsSparedInPlace&) = delete;
    InputsSparedInPlace& operator=(const InputsSparedInPlace&) = delete;

    // What the check says of a failed output: the refusal, when that was its cause, else the output's own message.
    std::string message(const std::string& output_failure) const { return refusal_.value_or(output_failure); }

private:
    std::optional<std::string> refusal_;
};

}  // namespace varkle::cli
