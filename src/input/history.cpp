#include "input/history.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/git.hpp"
#include "parallel/start_on_thread.hpp"
#include "sys/descriptor.hpp"
#include "sys/files.hpp"
#include "sys/relative_files.hpp"
#include "text/hex.hpp"
#include "text/lines.hpp"
#include "text/utf8.hpp"

namespace varkle::input {
namespace {

void keep_commit(History& history, HistoryCommit commit, const std::vector<std::string>& boundaries) {
    if (std::binary_search(boundaries.begin(), boundaries.end(), commit.id)) return;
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

// Beyond this size the shallow file is not read (a boundary is one line of a commit id).
constexpr std::size_t kShallowFileLimit = std::size_t{64} << 20;

// Object ids in the shallow file: 40 hexadecimal digits in a SHA-1 repository, 64 in a SHA-256 one.
constexpr std::size_t kSha1Digits = 40;
constexpr std::size_t kSha256Digits = 64;

// The commits a line of the shallow file names, lower case, as Git reads it: the object id at the start of the line,
// in either case, whatever follows it (a space, a carriage return). Which of the two lengths the repository uses is
// not known here, so a line that starts with 64 digits gives both readings; the log lists ids of one length only.
void add_boundaries(std::string_view line, std::vector<std::string>& boundaries) {
    std::string id;
    for (std::size_t at = 0; at < std::min(line.size(), kSha256Digits) && text::is_hex_digit(line[at]); ++at)
        id += text::LOWER_HEX_DIGITS[static_cast<std::size_t>(text::hex_value(line[at]))];
    const std::size_t digits = id.size();
    if (digits < kSha1Digits) return;  // Git refuses such a file, and the log with it
    boundaries.push_back(id.substr(0, kSha1Digits));
    if (digits == kSha256Digits) boundaries.push_back(std::move(id));
}

// The commits the shallow file lists, one per line. `named` is what the work-tree test prints after its "true": the
// file's path, relative to where Git ran unless absolute, and a line feed. Like Git, a file that is not there records
// no boundary. One that is there but cannot be read (a link on the way to it, not a regular file) leaves the history
// unavailable, since it would otherwise hold commits that did not change what it says they changed; the look opens
// nothing but a regular file, and waits on no FIFO.
std::optional<std::vector<std::string>> shallow_boundaries(const GitDirectory& directory, std::string_view named) {
    if (!named.ends_with('\n')) return std::nullopt;
    named.remove_suffix(1);
    std::string path(named);
    int base = directory.descriptor;
    if (base < 0) {
        base = AT_FDCWD;
        if (!path.starts_with('/')) path = directory.path + "/" + path;
    }
    int error = 0;
    const sys::Descriptor file = sys::open_regular_file_along(base, path, error);
    if (!file.valid()) {
        if (error == ENOENT || error == ENOTDIR) return std::vector<std::string>{};
        return std::nullopt;
    }
    auto bytes = sys::read_all(file.get(), kShallowFileLimit);
    if (!bytes) return std::nullopt;
    std::vector<std::string> boundaries;
    for (const std::string_view line : text::split_lines(*bytes)) add_boundaries(line, boundaries);
    std::sort(boundaries.begin(), boundaries.end());
    return boundaries;
}

}  // namespace

// Names are NUL-terminated, so no name is ever quoted or split. Each commit record starts with an empty
// field (the format's leading NUL) followed by the hash; the first name after the hash carries the line
// feed that separates it from the header. A name is never empty, so an empty field always starts a commit.
History parse_history(std::string_view output, const FileMap& files, const std::vector<std::string>& boundaries) {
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
            if (current) keep_commit(history, std::move(*current), boundaries);
            current.reset();
            expect_id = true;
        } else if (current) {
            if (first_name && field.front() == '\n') field.remove_prefix(1);
            first_name = false;
            if (files.count(std::string(field))) current->files.emplace_back(field);
        }
    }
    if (current) keep_commit(history, std::move(*current), boundaries);
    return history;
}

bool may_hold_repository(const GitDirectory& directory) {
    if (directory.repository) return true;
    for (const char* variable : kGitLocationVariables)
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
    // The questions only read the repository, so they are asked at once; their answers are taken in order, each as if
    // it had been asked only when the one before allowed it. The work-tree test also names the shallow file, so that a
    // shallow clone's boundaries cost no process of their own. The log waits for that file to be looked at: Git opens
    // it to list the log, and would wait forever on a FIFO there.
    GitQuestion inside(directory, {"rev-parse", "--is-inside-work-tree", "--git-path", "shallow"});
    GitQuestion head(directory, {"rev-parse", "--verify", "HEAD"});

    constexpr std::string_view kInside = "true\n";
    auto inside_answer = inside.answer();
    if (!inside_answer || inside_answer->status != 0 || !inside_answer->out.starts_with(kInside)) return {};
    auto boundaries = shallow_boundaries(directory, std::string_view(inside_answer->out).substr(kInside.size()));
    std::optional<GitQuestion> log;
    if (boundaries)
        log.emplace(directory, std::vector<std::string>{"-c", "core.quotepath=false", "log", "--format=%x00%H", "-z",
                                                        "--name-only", "--no-renames", "--relative", "-n",
                                                        std::to_string(HISTORY_LIMIT), "--", "."});
    auto head_answer = head.answer();
    if (head_answer && head_answer->status != 0) return {true, std::nullopt, {}};
    if (!log) return {};
    auto log_answer = log->answer();
    if (!log_answer || log_answer->status != 0 || !text::valid_utf8(log_answer->out)) return {};
    return {true, std::move(log_answer->out), std::move(*boundaries)};
}

History history_from(const HistoryAnswer& answer, const FileMap& files) {
    if (!answer.available) return History{};
    if (!answer.log) return History{true, {}};
    return parse_history(*answer.log, files, answer.boundaries);
}

History captured_history(const GitDirectory& directory, const FileMap& files) {
    return history_from(ask_history(directory), files);
}

}  // namespace varkle::input
