// The figure list arranged by character code, for the statements' look-ups.
//
// About a hundred statement rows each ask for the records of one code or of one category; a
// walk of the whole list per question reads every record a hundred times. The index is built
// in one walk and answers each question from the few records that it concerns, in list order
// and with the same records as the walk would give.
//
// It holds pointers into the list and nothing else: the list and its records must stay as
// they are while it lives (the report writer keeps one while it writes the statements).
#pragma once

#include <cstdint>
#include <vector>

#include "src/aggregation/FigureRecord.h"

namespace fsx::report {

class FigureIndex {
  public:
    // Walks the list once; nodes without a record are left out. May throw std::bad_alloc.
    explicit FigureIndex(const FigureList& list);

    // The first record with exactly this code, of any row kind; null when there is none.
    const FigureRecord* First(std::uint32_t code) const;
    // Appends, in list order, the records of row kind 0 or 3 whose code equals the code /
    // contains all bits of the mask. May throw std::bad_alloc.
    void LineItemsOf(std::uint32_t code, std::vector<const FigureRecord*>& out) const;
    void LineItemsWithin(std::uint32_t mask, std::vector<const FigureRecord*>& out) const;

  private:
    struct Code {
        std::uint32_t code;
        const FigureRecord* first;             // of any row kind
        std::vector<std::uint32_t> lineItems;  // places in order_ of the line items, ascending
    };
    const Code* Find(std::uint32_t code) const;

    std::vector<const FigureRecord*> order_;  // the line items in list order
    std::vector<Code> codes_;                 // by code, ascending
};

}  // namespace fsx::report
