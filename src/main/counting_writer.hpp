#pragma once
// Byte sinks for the JSON report and the finding log: a buffered file and standard output, each counting
// the bytes it accepted.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "report/json_report.hpp"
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

// A file created or truncated on open, written through a buffer.
class BufferedFile : public report::ByteSink {
public:
    BufferedFile() = default;
    ~BufferedFile() override;
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    // Fails with the OS error text.
    Result<void> open(const std::string& path);
    Result<void> write(std::string_view bytes) override;
    Result<void> flush();

private:
    Result<void> drain();
    int fd_ = -1;
    std::string buffer_;
};

// Standard output, unbuffered beyond stdio's own buffer.
class StandardOutput : public report::ByteSink {
public:
    Result<void> write(std::string_view bytes) override;
    Result<void> flush();
};

}  // namespace varkle::cli
