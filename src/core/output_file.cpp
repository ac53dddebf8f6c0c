#include "core/output_file.h"

#include <array>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <random>
#include <system_error>

namespace quom {

namespace fs = std::filesystem;

namespace {

// The temporary files being written, for the interrupt handler. The names
// are owned by their output_file objects and stay put while registered.
// Lock-free atomics are what a signal handler may read.
constexpr size_t MAX_TEMPORARIES = 4;
std::array<std::atomic<const char*>, MAX_TEMPORARIES> temporaries{};

using signal_handler = void (*)(int);
// An interrupt or a termination request, and on POSIX hosts also a hang-up
// and an exceeded file size limit, which end the process by default.
constexpr int cleaned_signals[] = {
    SIGINT, SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
#ifdef SIGXFSZ
    SIGXFSZ,
#endif
};
std::array<std::atomic<signal_handler>, std::size(cleaned_signals)> previous_handlers{};
int registered_count = 0;

static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<signal_handler>::is_always_lock_free);

// Removes the temporary files and lets the signal do what it did before:
// by default end the process, with the status of that signal.
extern "C" void remove_temporaries(int sig) {
    for (std::atomic<const char*>& slot : temporaries) {
        // std::remove is unlink() on this host, which a handler may call.
        if (const char* name = slot.exchange(nullptr)) std::remove(name);
    }
    for (size_t i = 0; i < std::size(cleaned_signals); i++) {
        if (cleaned_signals[i] != sig) continue;
        const signal_handler previous = previous_handlers[i].load();
        std::signal(sig, previous == SIG_ERR ? SIG_DFL : previous);
    }
    std::raise(sig);
}

// Takes a slot for the name; the handler is installed while any slot is
// taken, except for a signal that was ignored, which stays ignored.
int register_temporary(const char* name) {
    for (size_t i = 0; i < temporaries.size(); i++) {
        const char* expected = nullptr;
        if (!temporaries[i].compare_exchange_strong(expected, name)) continue;
        if (registered_count++ == 0) {
            for (size_t s = 0; s < std::size(cleaned_signals); s++) {
                const signal_handler previous = std::signal(cleaned_signals[s], remove_temporaries);
                previous_handlers[s] = previous;
                if (previous == SIG_IGN) std::signal(cleaned_signals[s], SIG_IGN);
            }
        }
        return static_cast<int>(i);
    }
    return -1;
}

void unregister_temporary(int slot) {
    if (slot < 0) return;
    temporaries[static_cast<size_t>(slot)] = nullptr;
    if (--registered_count == 0) {
        for (size_t s = 0; s < std::size(cleaned_signals); s++) {
            const signal_handler previous = previous_handlers[s].load();
            if (previous != SIG_ERR && previous != SIG_IGN) std::signal(cleaned_signals[s], previous);
        }
    }
}

// The file a name leads to: symbolic links followed, so that writing
// through a link replaces the file it points to, not the link.
fs::path final_target(fs::path path) {
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); hops++) {
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) break;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

std::string random_suffix() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    std::string suffix;
    for (int i = 0; i < 8; i++) suffix += letters[pick(generator)];
    return suffix;
}

}  // namespace

bool output_file::open(const std::string& name, bool binary) {
    discard();
    if (name == "-") {
        standard_output_ = true;
        file_ = stdout;
        return true;
    }
    const fs::path target = final_target(name);
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) {
        // A device or a pipe: there is nothing to keep, write straight in.
        file_ = std::fopen(name.c_str(), binary ? "wb" : "w");
        return file_ != nullptr;
    }
    if (exists) {
        // A file that may not be written stays refused, as when it was
        // opened in place; opening it for appending checks that and leaves
        // it untouched.
        std::FILE* probe = std::fopen(target.c_str(), "ab");
        if (!probe) return false;
        std::fclose(probe);
    }
    target_ = target.string();
    // Exclusive creation: an existing file of the chosen name is never
    // overwritten; another name is tried.
    for (int attempt = 0; attempt < 16 && !file_; attempt++) {
        temporary_ = target_ + ".quom" + random_suffix();
        slot_ = register_temporary(temporary_.c_str());
        file_ = std::fopen(temporary_.c_str(), binary ? "wbx" : "wx");
        if (!file_) forget_temporary();
    }
    if (file_) {
        // The new file keeps the old one's permissions.
        if (exists) fs::permissions(temporary_, status.permissions(), ec);
        return true;
    }
    // No temporary file can be made here (a directory that may not be
    // written, say): the file is written in place as a last resort.
    file_ = std::fopen(target_.c_str(), binary ? "wb" : "w");
    remove_on_discard_ = file_ != nullptr;
    return file_ != nullptr;
}

bool output_file::commit() {
    if (!file_) return true;
    if (standard_output_) {
        // Standard output stays open for whatever the run still prints.
        const bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
        file_ = nullptr;
        standard_output_ = false;
        return ok;
    }
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok && !temporary_.empty()) {
        std::error_code ec;
        fs::rename(temporary_, target_, ec);
        ok = !ec;
    }
    if (!ok) {
        discard();
        return false;
    }
    forget_temporary();
    remove_on_discard_ = false;
    return true;
}

void output_file::discard() {
    if (standard_output_) {
        std::fflush(file_);
        file_ = nullptr;
        standard_output_ = false;
        return;
    }
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        forget_temporary();
    } else if (remove_on_discard_) {
        std::remove(target_.c_str());
    }
    remove_on_discard_ = false;
}

void output_file::forget_temporary() {
    unregister_temporary(slot_);
    slot_ = -1;
    temporary_.clear();
}

bool is_one_of(const std::string& name, const std::vector<std::string>& files) {
    std::error_code ec;
    if (!fs::exists(name, ec)) return false;
    for (const std::string& file : files) {
        if (fs::equivalent(name, file, ec)) return true;
    }
    return false;
}

}  // namespace quom
