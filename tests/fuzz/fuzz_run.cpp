// A libFuzzer target: the whole assembler, in this process, on arbitrary
// bytes as the source.
//
// The first two bytes choose the command line, so that every input is
// reproducible on its own: byte 0 the output module and the processor,
// byte 1 a set of flags (escapes, dotted directives, case, the index
// registers or Rabbit emulation, a module's own option, undefined symbols,
// the symbol and dependency files, and a second run of the same input). The
// rest is the source. Every run writes the output and a listing to files in
// a directory of its own, which exercises the temporary files and their
// renaming as a user's runs do.
//
// The second run checks that a run forgets everything of the one before:
// the same command line on the same source must give the same status, the
// same output and the same listing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/quom.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* modules[] = {"-Ftest", "-Fbin", "-Fhex", "-Fsrec", "-Ftap"};
constexpr const char* processors[] = {"", "-8080", "-gbz80", "-hd64180", "-rcm2000", "-rcm3000", "-rcm4000"};
// The option of each module that changes what it writes; for bin on the
// Game Boy the ROM fix-up.
constexpr const char* module_options[] = {"-debug", "-fill-start", "-write-space", "-srecentry=$+1", "-tapbas"};

// Each run reads at most this many lines, so that one input cannot take
// seconds (a repeat of two billion passes stops here as at the default
// limit, only sooner).
constexpr const char* line_limit = "-maxlines=100000";

fs::path work_dir;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct run_result {
    int status;
    std::string output;
    std::string listing;
};

run_result run_once(const std::vector<std::string>& args) {
    const fs::path out = work_dir / "out";
    const fs::path lst = work_dir / "out.lst";
    std::error_code ec;
    fs::remove(out, ec);
    fs::remove(lst, ec);
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int status = quom::run(static_cast<int>(storage.size()), argv.data());
    return {status, read_file(out), read_file(lst)};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory, where there is a file system in memory: on a disk every
    // replaced file costs milliseconds of writing back, which would make
    // the file system, not the assembler, what is measured.
    const char* tmp = std::getenv("TMPDIR");
    std::error_code ec;
    std::string base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                       : tmp && *tmp                                                   ? tmp
                                                                                       : "/tmp";
    std::string pattern = base + "/quom-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("quom fuzz: cannot make a working directory");
        std::abort();
    }
    work_dir = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(work_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const unsigned choice = data[0];
    const unsigned flags = data[1];
    const size_t module = choice % std::size(modules);
    const size_t processor = (choice / std::size(modules)) % std::size(processors);

    const fs::path source = work_dir / "in.asm";
    {
        std::FILE* file = std::fopen(source.c_str(), "wb");
        if (!file) std::abort();
        std::fwrite(data + 2, 1, size - 2, file);
        std::fclose(file);
    }

    std::vector<std::string> args{"quom", "-quiet", line_limit, modules[module]};
    if (*processors[processor]) args.emplace_back(processors[processor]);
    if (flags & 0x01) args.emplace_back("-esc");
    if (flags & 0x02) args.emplace_back("-dotdir");
    if (flags & 0x04) args.emplace_back("-nocase");
    if (flags & 0x08) args.emplace_back(processor >= 4 ? "-rcmemu" : "-swapixiy");
    if (flags & 0x10) {
        const bool gameboy_rom = module == 1 && std::strcmp(processors[processor], "-gbz80") == 0;
        args.emplace_back(gameboy_rom ? "-gbfix" : module_options[module]);
    }
    if (flags & 0x20) args.emplace_back("-x");
    if (flags & 0x40) {
        args.insert(args.end(), {"-sym", (work_dir / "out.sym").string(), "-M", (work_dir / "out.d").string()});
    }
    args.insert(args.end(), {"-o", (work_dir / "out").string(), "-L", (work_dir / "out.lst").string(),
                             source.string()});

    const run_result first = run_once(args);
    if (first.status != 0 && first.status != 1) std::abort();
    if (flags & 0x80) {
        const run_result second = run_once(args);
        if (second.status != first.status || second.output != first.output || second.listing != first.listing) {
            std::fprintf(stderr, "quom fuzz: a second run of the same input differs (status %d, then %d)\n",
                         first.status, second.status);
            std::abort();
        }
    }
    return 0;
}
