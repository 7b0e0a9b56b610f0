// Where the notes are in NoteLines: for every id of the notes element table, the lines that
// carry "<ID>" with the id's decimal text somewhere after it, in line order. Built in one pass
// over the lines, so the notes list costs the same for any number of notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "src/aggregation/NoteLines.h"

namespace fsx::report {

class NoteIndex {
  public:
    explicit NoteIndex(const NoteLines& lines);

    // Indexes of the "<ID>" lines of the id, first first.
    std::vector<std::size_t> LinesOf(std::int32_t id) const;

  private:
    const NoteLines& lines_;
    std::unordered_map<std::int32_t, std::vector<std::size_t>> byId_;
    std::vector<std::size_t> digitLengths_;  // decimal lengths of the table's ids
};

}  // namespace fsx::report
