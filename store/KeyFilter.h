#pragma once

#include <string_view>

namespace lumbrel {

// Whether key passes a key-list filter. The pattern is literal text, compared case-sensitively;
// a '<' in front lets anything come before it and a '>' at its end lets anything come after it.
// The text must stand at the last place it occurs in key: "Smith>" passes "Smithers" but not
// "SmithSmith". An empty pattern, '<' alone and '>' alone pass every key.
bool KeyMatches(std::string_view key, std::string_view pattern);

}  // namespace lumbrel
