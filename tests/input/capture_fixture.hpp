#pragma once
// Policies and helpers shared by the capture tests.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/cli.hpp"

namespace varkle::testing {

// The reference Rust policy, with one piece of its text replaced when asked.
inline std::string rust_policy(const std::string& from = "", const std::string& to = "") {
    std::string text = read_text(source_path("policies/rust-v1.json"));
    if (text.empty()) throw std::runtime_error("reference policy missing");
    if (!from.empty()) {
        auto at = text.find(from);
        if (at == std::string::npos) throw std::runtime_error("not in the reference policy: " + from);
        text.replace(at, from.size(), to);
    }
    return text;
}

inline std::string policy_with_maximum_files(int maximum) {
    return rust_policy("\"maximum_files\": 20000", "\"maximum_files\": " + std::to_string(maximum));
}

// A chain of directories below `base` whose full path is longer than the system allows. Built and removed
// one level at a time, since no whole path to the bottom can be used.
class DeepDirectories {
public:
    DeepDirectories(const std::string& base, int levels) {
        int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < levels && fd >= 0; ++i) {
            fds_.push_back(fd);
            ::mkdirat(fd, NAME, 0755);
            fd = ::openat(fd, NAME, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd < 0) throw std::runtime_error("cannot build deep directories");
        fds_.push_back(fd);
    }
    ~DeepDirectories() {
        for (const std::string& name : files_) ::unlinkat(fds_.back(), name.c_str(), 0);
        ::close(fds_.back());
        fds_.pop_back();
        while (!fds_.empty()) {
            ::unlinkat(fds_.back(), NAME, AT_REMOVEDIR);
            ::close(fds_.back());
            fds_.pop_back();
        }
    }
    DeepDirectories(const DeepDirectories&) = delete;
    DeepDirectories& operator=(const DeepDirectories&) = delete;

    // Writes a file into the deepest directory; it is removed with the chain.
    void write_at_bottom(const std::string& name, const std::string& bytes) {
        const int fd = ::openat(fds_.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot write at the bottom: " + name);
        const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        if (!written) throw std::runtime_error("cannot write at the bottom: " + name);
        files_.push_back(name);
    }

    static constexpr const char* NAME =
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd";

private:
    std::vector<int> fds_;
    std::vector<std::string> files_;
};

}  // namespace varkle::testing
