// A scratch file without a name, for output held back before it is shown.
#pragma once

// A new file without a name (already unlinked) under $TMPDIR or /tmp, open
// for reading and writing; -1 when none can be made.
int unnamed_temp_file();
