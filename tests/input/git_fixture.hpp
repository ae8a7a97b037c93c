#pragma once
// Temporary Git repositories and process-wide settings for capture tests. Header-only: only
// tests/support is compiled besides the tests themselves.

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/cli.hpp"
#include "sys/process.hpp"

namespace varkle::testing {

// Sets (or removes, with nullopt) environment variables of this process and restores them afterwards.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Changes the current directory and returns to the previous one afterwards.
class ScopedDirectory {
public:
    explicit ScopedDirectory(const std::string& path) {
        char* old = ::getcwd(nullptr, 0);
        if (old == nullptr) throw std::runtime_error("getcwd failed");
        previous_ = old;
        std::free(old);
        if (::chdir(path.c_str()) != 0) throw std::runtime_error("chdir failed: " + path);
    }
    ~ScopedDirectory() { [[maybe_unused]] int ignored = ::chdir(previous_.c_str()); }
    ScopedDirectory(const ScopedDirectory&) = delete;
    ScopedDirectory& operator=(const ScopedDirectory&) = delete;

private:
    std::string previous_;
};

// A temporary directory whose Git commands see no global or system configuration; the same isolation is
// applied to this process, so that the git the capture starts behaves alike.
class GitRepo {
public:
    GitRepo()
        : environment_({{"HOME", dir_.path()},
                        {"GIT_CONFIG_NOSYSTEM", "1"},
                        {"GIT_CONFIG_GLOBAL", "/dev/null"},
                        {"GIT_DIR", std::nullopt},
                        {"GIT_WORK_TREE", std::nullopt},
                        {"GIT_INDEX_FILE", std::nullopt},
                        {"GIT_OBJECT_DIRECTORY", std::nullopt},
                        {"GIT_CEILING_DIRECTORIES", std::nullopt}}) {}

    const std::string& path() const { return dir_.path(); }
    std::string write(const std::string& relative, const std::string& bytes) const { return dir_.write(relative, bytes); }

    // Runs git in the directory (or a subdirectory); throws when it fails.
    std::string git(const std::vector<std::string>& arguments) const {
        return run("git", arguments);
    }

    // Runs git and returns its exit status, for commands expected to fail (a conflicting merge).
    int git_status(const std::vector<std::string>& arguments) const {
        sys::ProcessRequest request;
        request.program = "git";
        request.directory = dir_.path();
        request.arguments = arguments;
        auto result = sys::run_process(request);
        if (!result) throw std::runtime_error("cannot run git: " + result.error());
        return result->status;
    }

    // Feeds a fast-import stream to the repository (many commits in one process).
    void fast_import(const std::string& stream) const {
        dir_.write(".git/varkle-import", stream);
        run("sh", {"-c", "git fast-import --quiet < .git/varkle-import"});
    }

    std::string run(const std::string& program, const std::vector<std::string>& arguments) const {
        sys::ProcessRequest request;
        request.program = program;
        request.directory = dir_.path();
        request.arguments = arguments;
        auto result = sys::run_process(request);
        if (!result) throw std::runtime_error("cannot run " + program + ": " + result.error());
        if (result->status != 0) throw std::runtime_error(program + " failed: " + result->err);
        return result->out;
    }

    // A repository with one branch "main" and a fixed identity.
    void init() const {
        git({"init", "-q", "-b", "main"});
        git({"config", "user.name", "Test"});
        git({"config", "user.email", "test@example.com"});
        git({"config", "commit.gpgsign", "false"});
    }

    // Stages everything and commits it; returns the new commit's hash.
    std::string commit_all(const std::string& message) const {
        git({"add", "-A"});
        git({"commit", "-q", "--allow-empty", "-m", message});
        return head();
    }

    std::string head() const {
        std::string id = git({"rev-parse", "HEAD"});
        if (!id.empty() && id.back() == '\n') id.pop_back();
        return id;
    }

private:
    TempDir dir_;
    ScopedEnvironment environment_;
};

}  // namespace varkle::testing
