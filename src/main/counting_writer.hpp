#pragma once
// Byte sinks for the JSON report and the finding log: a buffered file and standard output, each counting
// the bytes it accepted.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "report/json_report.hpp"
#include "sys/replaced_file.hpp"
#include "sys/result.hpp"

namespace varkle::cli {

// Counts what the inner sink accepts; an error adds nothing.
class CountingWriter : public report::ByteSink {
public:
    explicit CountingWriter(report::ByteSink& inner) : inner_(inner) {}
    Result<void> write(std::string_view bytes) override;
    std::uint64_t bytes() const { return bytes_; }

private:
    report::ByteSink& inner_;
    std::uint64_t bytes_ = 0;
};

// A file written through a buffer. It takes the place of what stood at its name only when committed, so a failed
// write leaves an earlier file there as it was (sys::ReplacedFile).
class BufferedFile : public report::ByteSink {
public:
    // Fails with the OS error text.
    Result<void> open(const std::string& path);
    Result<void> write(std::string_view bytes) override;
    // Writes what is buffered and closes the file, which does not take its name yet; fails with the OS error text.
    Result<void> finish();
    // Finishes the file and puts it in place; fails with the OS error text.
    Result<void> commit();

private:
    Result<void> drain();
    sys::ReplacedFile file_;
    std::string buffer_;
};

// Standard output, unbuffered beyond stdio's own buffer.
class StandardOutput : public report::ByteSink {
public:
    Result<void> write(std::string_view bytes) override;
    Result<void> flush();
};

}  // namespace varkle::cli
