#include "store/IndexEntries.h"

#include <algorithm>
#include <cstring>

#include "platform/Parallel.h"
#include "store/IndexSection.h"
#include "store/Sections.h"

namespace lumbrel {
namespace {

// What a search of a piece of the section found.
struct TPiece {
  const char* stop = nullptr;  // where the search stopped
  bool cut = false;            // at a key cut by the section's end
  std::size_t first = 0;       // where its entries begin in the room for all
  std::size_t count = 0;
  TEncodingDecision encoding;
};

// The most entries the bytes from place to end can hold.
std::size_t MostEntries(const char* place, const char* end) {
  return end > place ? static_cast<std::size_t>(end - place) / (1 + kEntryOverhead) + 1 : 0;
}

// Finds the entries from place on, the first at place, until one would start at or after until,
// the section ends or a zero byte stands where a key would begin: piece.stop is that place. The
// entries go to into, from piece.first on, which has room for as many as the bytes can hold.
void FindFrom(const char* section, const char* end, long long dataLength, const char* place,
              const char* until, TEntryPlace* into, TPiece& piece) {
  TEntryPlace* next = into + piece.first;
  while (place < until && place < end && *place != 0) {
    const auto* zero = static_cast<const char*>(std::memchr(place, 0, end - place));
    if (zero == nullptr) {
      piece.cut = true;
      break;
    }
    const EntryFields fields = ReadEntryFields(zero, end);
    piece.encoding.Add(JudgedKey(std::string_view(place, static_cast<std::size_t>(zero - place))),
                       {kDataSectionStart + fields.offset, fields.size},
                       InsideData(fields.offset, fields.size, dataLength), fields.utf8);
    *next++ = {static_cast<std::uint32_t>(place - section),
               static_cast<std::uint32_t>(zero - section)};
    place = zero + kEntryOverhead;
  }
  piece.stop = place;
  piece.count = static_cast<std::size_t>(next - (into + piece.first));
}

}  // namespace

const char* MarkedEntryAfter(const char* section, const char* from, const char* limit) {
  // A place just after a mark, with the key's end 13 bytes before the mark's end, is the start of
  // an entry or lies inside a key ("UTF8" cannot stand in the offsets and sizes below
  // kMarkFree). Either way the next key's end is the end of an entry, and the entry after it
  // starts where an entry starts.
  const char* const reach = std::min(limit, from + 2 * kMaxEntrySize);
  const char* const earliest = section + 4 + kEntryOverhead;
  for (const char* mark = from; mark + kUtf8Mark.size() <= reach; ++mark) {
    mark = static_cast<const char*>(memmem(mark, reach - mark, kUtf8Mark.data(), kUtf8Mark.size()));
    if (mark == nullptr) {
      return nullptr;
    }
    const char* const after = mark + kUtf8Mark.size();
    if (after < earliest || after[-kEntryOverhead] != 0) {
      continue;
    }
    const auto* zero = static_cast<const char*>(std::memchr(after, 0, limit - after));
    if (zero == nullptr || zero + kEntryOverhead >= limit) {
      return nullptr;
    }
    return zero + kEntryOverhead;
  }
  return nullptr;
}

bool FindEntries(const char* section, std::size_t length, long long dataLength, unsigned parts,
                 TEntryPlaces& entries, TEncodingDecision& encoding) {
  const char* const first = section + 4;
  const char* const end = section + length;

  // Each piece after the first starts at an entry found near its share of the section, which
  // holds only where the mark tells entries apart; the pieces are checked against each other
  // below.
  std::vector<const char*> starts{first};
  for (unsigned part = 1; part < parts; ++part) {
    const char* start =
        MarkedEntryAfter(section, first + PartRange(end - first, part, parts).first, end);
    if (start == nullptr || start <= starts.back()) {
      break;
    }
    starts.push_back(start);
  }
  // Where a part's piece ends at the latest: where the next one starts.
  auto until = [&](std::size_t part) { return part + 1 == starts.size() ? end : starts[part + 1]; };
  // The pieces write their entries into one room, each into a share as large as its bytes can
  // hold, moved together after: memory is taken once, in huge pages where it is large.
  std::vector<TPiece> pieces(starts.size());
  std::size_t room = 0;
  for (std::size_t part = 0; part < pieces.size(); ++part) {
    pieces[part].first = room;
    room += MostEntries(starts[part], until(part));
  }
  entries.resize(room);
  RunInParts(static_cast<unsigned>(starts.size()), [&](unsigned part) {
    FindFrom(section, end, dataLength, starts[part], until(part), entries.data(), pieces[part]);
  });

  // The first piece starts at the first entry. A piece that stops where the next one starts
  // shows that the next one starts at an entry too; one that stops short of it met the entries'
  // end. A piece that ran past the next one's start shows that start to lie inside an entry:
  // then the section is searched again in one piece.
  std::size_t used = 0;
  for (; used < pieces.size(); ++used) {
    const TPiece& piece = pieces[used];
    if (piece.cut) {
      return false;
    }
    if (used + 1 == pieces.size() || piece.stop < starts[used + 1]) {
      ++used;
      break;
    }
    if (piece.stop > starts[used + 1]) {
      return FindEntries(section, length, dataLength, 1, entries, encoding);
    }
  }
  std::size_t found = pieces[0].count;
  encoding = std::move(pieces[0].encoding);
  for (std::size_t part = 1; part < used; ++part) {
    const TPiece& piece = pieces[part];
    std::copy_n(entries.begin() + piece.first, piece.count, entries.begin() + found);
    found += piece.count;
    encoding.Append(std::move(pieces[part].encoding));
  }
  entries.resize(found);
  return true;
}

}  // namespace lumbrel
