#include "input/history.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "input/git.hpp"
#include "parallel/start_on_thread.hpp"
#include "sys/descriptor.hpp"
#include "text/utf8.hpp"

namespace varkle::input {
namespace {

void keep_commit(History& history, HistoryCommit commit) {
    std::sort(commit.files.begin(), commit.files.end());
    commit.files.erase(std::unique(commit.files.begin(), commit.files.end()), commit.files.end());
    if (!commit.files.empty()) history.commits.push_back(std::move(commit));
}

// A question to Git begun on a thread of its own, or asked here when its answer is wanted if no thread could start.
// The thread gets a copy of the arguments, so that they are still here whichever way the question runs.
class GitQuestion {
public:
    GitQuestion(const GitDirectory& directory, std::vector<std::string> arguments)
        : directory_(directory),
          arguments_(std::move(arguments)),
          asked_(parallel::start_on_thread(
              [&directory, arguments = arguments_] { return start_git(directory, arguments); })) {}

    Result<sys::ProcessResult> answer() { return asked_.valid() ? asked_.get() : start_git(directory_, arguments_); }

private:
    const GitDirectory& directory_;
    std::vector<std::string> arguments_;
    std::future<Result<sys::ProcessResult>> asked_;
};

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

bool may_hold_repository(const GitDirectory& directory) {
    if (directory.repository) return true;
    for (const char* variable : {"GIT_DIR", "GIT_WORK_TREE", "GIT_COMMON_DIR"})
        if (std::getenv(variable) != nullptr) return true;
    // Up from the directory itself, through "..", as Git looks; O_PATH needs no permission to read a folder.
    constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    sys::Descriptor here(directory.descriptor >= 0 ? ::fcntl(directory.descriptor, F_DUPFD_CLOEXEC, 0)
                                                   : ::open(directory.path.c_str(), kFlags));
    if (!here.valid()) return true;  // let Git decide
    for (;;) {
        struct stat info {};
        if (::fstatat(here.get(), ".git", &info, AT_SYMLINK_NOFOLLOW) == 0 || (errno != ENOENT && errno != ENOTDIR))
            return true;
        sys::Descriptor above(::openat(here.get(), "..", kFlags));
        struct stat below {};
        if (!above.valid() || ::fstat(here.get(), &below) != 0 || ::fstat(above.get(), &info) != 0) return true;
        if (info.st_dev == below.st_dev && info.st_ino == below.st_ino) return false;  // "/" is its own parent
        here = std::move(above);
    }
}

HistoryAnswer ask_history(const GitDirectory& directory) {
    if (!may_hold_repository(directory)) return {};
    // The three questions only read the repository, so they are asked at once; their answers are taken in order,
    // each as if it had been asked only when the one before allowed it.
    GitQuestion inside(directory, {"rev-parse", "--is-inside-work-tree"});
    GitQuestion head(directory, {"rev-parse", "--verify", "HEAD"});
    GitQuestion log(directory, {"-c", "core.quotepath=false", "log", "--format=%x00%H", "-z", "--name-only",
                                "--no-renames", "--relative", "-n", std::to_string(HISTORY_LIMIT), "--", "."});

    auto inside_answer = inside.answer();
    if (!inside_answer || inside_answer->status != 0 || inside_answer->out != "true\n") return {};
    auto head_answer = head.answer();
    if (head_answer && head_answer->status != 0) return {true, std::nullopt};
    auto log_answer = log.answer();
    if (!log_answer || log_answer->status != 0 || !text::valid_utf8(log_answer->out)) return {};
    return {true, std::move(log_answer->out)};
}

History history_from(const HistoryAnswer& answer, const FileMap& files) {
    if (!answer.available) return History{};
    if (!answer.log) return History{true, {}};
    return parse_history(*answer.log, files);
}

History captured_history(const GitDirectory& directory, const FileMap& files) {
    return history_from(ask_history(directory), files);
}

}  // namespace varkle::input
