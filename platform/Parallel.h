#pragma once

#include <cstddef>
#include <functional>
#include <utility>

namespace lumbrel {

// Work on large arrays split into parts that run at once, each on a processor of its own.

// How many parts work of amount units is worth splitting into: one for each leastPerPart units
// (a part must outweigh starting a thread), at most as many as the processors, at least one.
unsigned PartsFor(std::size_t amount, std::size_t leastPerPart);

// The units [first, second) that part (0 to parts-1, parts at least 1) takes of amount: the parts
// in order, of sizes that differ by one at most.
std::pair<std::size_t, std::size_t> PartRange(std::size_t amount, unsigned part, unsigned parts);

// Has the threads that work in up to parts parts needs start now, ahead of it: a thread can take
// a millisecond to start where processors sleep, as those of a virtual machine do.
void StartPartThreads(unsigned parts);

// Calls work(part) once for each part from 0 to parts-1, the parts shared out between the
// calling thread and threads kept for the purpose (on the calling thread alone where none can be
// started, or while another thread's parts are running), and returns once all have returned. An
// exception from a part is thrown again from here when all have returned; of several, the
// lowest part's.
void RunInParts(unsigned parts, const std::function<void(unsigned part)>& work);

}  // namespace lumbrel
