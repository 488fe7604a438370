// Shared pieces of the fuzz harnesses: a private scratch directory and the
// compiler session of one input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "localedef/driver/compile_session.h"

namespace vxfuzz {

// This process's own directory under $TMPDIR (or /tmp), created on first
// use and removed with everything in it when the process exits normally.
const std::string& base_dir();
// The per-input work area inside base_dir(); clear_scratch() empties it.
const std::string& scratch_dir();
void clear_scratch();

void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size);
void write_text(const std::string& path, const std::string& text);

// The compiler's state for one input, in the start state and in use while
// it lives; names are not looked for in the installed and the host's data
// directories (a mutated input must not pull in the host's full tables).
// The query mode keeps its state in a context of each run.
class InputSession : public CompileSession {
public:
    InputSession();
};

// The standard streams' error flags cleared (a run may leave them set).
void settle_streams();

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
