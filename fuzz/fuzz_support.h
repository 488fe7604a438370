// Shared pieces of the fuzz harnesses: a private scratch directory and a
// reset of every piece of process-wide state between two inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vxfuzz {

// This process's own directory under $TMPDIR (or /tmp), created on first
// use and removed with everything in it when the process exits normally.
const std::string& base_dir();
// The per-input work area inside base_dir(); clear_scratch() empties it.
const std::string& scratch_dir();
void clear_scratch();

void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size);
void write_text(const std::string& path, const std::string& text);

// Diagnostics settings, the charmap cache, the C library's locale, the
// write-fault hooks and the standard streams' error flags: back to how the
// process started. (The query mode keeps its state in a context of each
// run, dropped when the run ends.)
void reset_process_state();

// The source tree the harness was built from (nls/, tests/fixtures/).
std::string source_dir();

// While alive, the working directory is scratch_dir(), so that relative
// names in a fuzzed source can only reach the scratch area.
class ScratchCwd {
public:
    ScratchCwd();
    ~ScratchCwd();
    ScratchCwd(const ScratchCwd&) = delete;
    ScratchCwd& operator=(const ScratchCwd&) = delete;

private:
    std::string saved_;
};

}  // namespace vxfuzz
