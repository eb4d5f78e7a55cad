#pragma once

#include <string_view>

namespace lumbrel {

// The tool's standard output and standard error. They go through C's stdio, where the C++
// streams would send them too, but without the streams: those build their eight stream objects
// and the classic locale at every start of the process, a tenth of a millisecond for nothing.

// Appends text to standard output, buffered as stdio buffers it. Once a write has failed,
// nothing more is written.
void Print(std::string_view text);

// Writes text to standard error at once.
void PrintError(std::string_view text);

// Writes out what standard output still holds; false when any of the output was not written.
bool OutputWritten();

}  // namespace lumbrel
