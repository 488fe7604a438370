// Shared pieces of the fuzz harnesses: a private scratch directory and a
// reset of every piece of process-wide state between two inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vxfuzz {

// A directory of this process, created on first use, emptied by clear().
const std::string& scratch_dir();
void clear_scratch();
void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size);
void write_text(const std::string& path, const std::string& text);

// Diagnostics settings, the charmap cache, the query state, the element
// counter: back to how the process started.
void reset_process_state();

}  // namespace vxfuzz
