// The files a run writes: the output and the listing.
//
// A file that is, or will become, a regular file is written under a
// temporary name in its own directory and renamed over the old file only
// once it is complete, so that a run that fails, or is stopped by SIGINT or
// SIGTERM while writing, leaves the previous file exactly as it was and no
// temporary file behind. Devices and pipes (/dev/null, /dev/full, a FIFO)
// are written directly, and "-" is standard output.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quom {

class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file() { discard(); }

    // Opens the file of this name ("-": standard output) for writing, in
    // binary or text mode; false when it cannot be opened (nothing is
    // changed then).
    bool open(const std::string& name, bool binary);
    std::FILE* stream() const { return file_; }
    bool is_open() const { return file_ != nullptr; }

    // Flushes and closes the file and puts it in place of the old one. False
    // when a write, the close or the rename failed; the old file then stays
    // as it was.
    bool commit();
    // Closes the file without putting it in place: the temporary file is
    // removed. (A regular file that had to be written directly is removed,
    // as its old contents are gone already.)
    void discard();

private:
    void forget_temporary();

    std::string target_;     // the file replaced on commit (links followed)
    std::string temporary_;  // empty: written directly
    std::FILE* file_ = nullptr;
    bool remove_on_discard_ = false;
    bool standard_output_ = false;  // flushed, never closed
    int slot_ = -1;  // the interrupt cleanup's entry for the temporary
};

// Whether the file of this name exists and is the same file as one of the
// given ones (by device and inode, whatever the spelling of the names).
bool is_one_of(const std::string& name, const std::vector<std::string>& files);

}  // namespace quom
