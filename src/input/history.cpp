#include "input/history.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "input/git.hpp"
#include "text/utf8.hpp"

namespace varkle::input {
namespace {

void keep_commit(History& history, HistoryCommit commit) {
    std::sort(commit.files.begin(), commit.files.end());
    commit.files.erase(std::unique(commit.files.begin(), commit.files.end()), commit.files.end());
    if (!commit.files.empty()) history.commits.push_back(std::move(commit));
}

}  // namespace

// Names are NUL-terminated, so no name is ever quoted or split. Each commit record starts with an empty
// field (the format's leading NUL) followed by the hash; the first name after the hash carries the line
// feed that separates it from the header. A name is never empty, so an empty field always starts a commit.
History parse_history(std::string_view output, const FileMap& files) {
    History history;
    history.available = true;
    std::optional<HistoryCommit> current;
    bool expect_id = false;
    bool first_name = false;
    std::size_t start = 0;
    while (start < output.size()) {
        auto end = output.find('\0', start);
        if (end == std::string_view::npos) end = output.size();
        std::string_view field = output.substr(start, end - start);
        start = end + 1;
        if (expect_id) {
            current = HistoryCommit{std::string(field), {}};
            expect_id = false;
            first_name = true;
        } else if (field.empty()) {
            if (current) keep_commit(history, std::move(*current));
            current.reset();
            expect_id = true;
        } else if (current) {
            if (first_name && field.front() == '\n') field.remove_prefix(1);
            first_name = false;
            if (files.count(std::string(field))) current->files.emplace_back(field);
        }
    }
    if (current) keep_commit(history, std::move(*current));
    return history;
}

bool may_hold_repository(const std::string& directory) {
    for (const char* variable : {"GIT_DIR", "GIT_WORK_TREE", "GIT_COMMON_DIR"})
        if (std::getenv(variable) != nullptr) return true;
    std::error_code error;
    std::filesystem::path path = std::filesystem::canonical(directory, error);
    if (error) return true;  // let Git decide
    for (;;) {
        if (std::filesystem::symlink_status(path / ".git", error).type() != std::filesystem::file_type::not_found)
            return true;
        if (!path.has_relative_path()) return false;
        path = path.parent_path();
    }
}

HistoryAnswer ask_history(const std::string& directory) {
    if (!may_hold_repository(directory)) return {};
    // The three questions only read the repository, so they are asked at once; their answers are taken in order,
    // each as if it had been asked only when the one before allowed it.
    auto ask = [&directory](std::vector<std::string> arguments) {
        return std::async(std::launch::async | std::launch::deferred,
                          [&directory, arguments = std::move(arguments)] { return start_git(directory, arguments); });
    };
    auto inside_asked = ask({"rev-parse", "--is-inside-work-tree"});
    auto head_asked = ask({"rev-parse", "--verify", "HEAD"});
    auto log_asked = ask({"-c", "core.quotepath=false", "log", "--format=%x00%H", "-z", "--name-only", "--no-renames",
                          "--relative", "-n", std::to_string(HISTORY_LIMIT), "--", "."});

    auto inside = inside_asked.get();
    if (!inside || inside->status != 0 || inside->out != "true\n") return {};
    auto head = head_asked.get();
    if (head && head->status != 0) return {true, std::nullopt};
    auto log = log_asked.get();
    if (!log || log->status != 0 || !text::valid_utf8(log->out)) return {};
    return {true, std::move(log->out)};
}

History history_from(const HistoryAnswer& answer, const FileMap& files) {
    if (!answer.available) return History{};
    if (!answer.log) return History{true, {}};
    return parse_history(*answer.log, files);
}

History captured_history(const std::string& directory, const FileMap& files) {
    return history_from(ask_history(directory), files);
}

}  // namespace varkle::input
