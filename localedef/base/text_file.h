// Opening a text input file: a plain file, or one compressed with gzip
// when its name ends in ".gz".
#pragma once

#include <memory>
#include <streambuf>
#include <string>

// A buffer reading `path`, or null when it cannot be opened.
std::unique_ptr<std::streambuf> open_text_file(const std::string& path);

// True when `path` is read through the decompressor.
bool is_compressed_name(const std::string& path);

// Where a buffer keeps the error text of a reading that failed after it
// was opened (a damaged compressed file), empty while all is well; null for
// a buffer that never fails so. Looked up once: the text is read each line.
const std::string* text_file_error(const std::streambuf& buf);
