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

// Calls work(part) for each part from 0 to parts-1, part 0 on the calling thread and each other
// on a thread of its own (on the calling thread after part 0 where no thread can be started),
// and returns once all have returned. An exception from a part is thrown again from here when
// all have returned; of several, the lowest part's.
void RunInParts(unsigned parts, const std::function<void(unsigned part)>& work);

}  // namespace lumbrel
