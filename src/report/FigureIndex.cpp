#include "src/report/FigureIndex.h"

#include <algorithm>
#include <limits>
#include <new>
#include <unordered_map>

namespace fsx::report {
namespace {

bool IsLineItemKind(const FigureRecord& r) { return r.rowKind == 0 || r.rowKind == 3; }

}  // namespace

FigureIndex::FigureIndex(const FigureList& list) {
    // A data set uses a few hundred codes at most: the groups are found through a hash while
    // the list is walked, then sorted once.
    std::unordered_map<std::uint32_t, std::size_t> groupOf;
    order_.reserve(list.size());
    for (const FigureRecord* r : list) {
        if (r == nullptr) {
            continue;
        }
        auto [it, fresh] = groupOf.try_emplace(r->characterCode, codes_.size());
        if (fresh) {
            codes_.push_back(Code{r->characterCode, r, {}});
        }
        if (IsLineItemKind(*r)) {
            // Places are 32-bit; a list beyond them is answered by walking it instead.
            if (order_.size() == std::numeric_limits<std::uint32_t>::max()) {
                throw std::bad_alloc();
            }
            codes_[it->second].lineItems.push_back(static_cast<std::uint32_t>(order_.size()));
            order_.push_back(r);
        }
    }
    std::sort(codes_.begin(), codes_.end(),
              [](const Code& a, const Code& b) { return a.code < b.code; });
}

const FigureIndex::Code* FigureIndex::Find(std::uint32_t code) const {
    auto it = std::lower_bound(codes_.begin(), codes_.end(), code,
                               [](const Code& c, std::uint32_t value) { return c.code < value; });
    return it != codes_.end() && it->code == code ? &*it : nullptr;
}

const FigureRecord* FigureIndex::First(std::uint32_t code) const {
    const Code* c = Find(code);
    return c != nullptr ? c->first : nullptr;
}

void FigureIndex::LineItemsOf(std::uint32_t code, std::vector<const FigureRecord*>& out) const {
    if (const Code* c = Find(code)) {
        out.reserve(out.size() + c->lineItems.size());
        for (std::uint32_t place : c->lineItems) {
            out.push_back(order_[place]);
        }
    }
}

void FigureIndex::LineItemsWithin(std::uint32_t mask, std::vector<const FigureRecord*>& out) const {
    // Every code of the category lies at or above the mask.
    auto from = std::lower_bound(codes_.begin(), codes_.end(), mask,
                                 [](const Code& c, std::uint32_t value) { return c.code < value; });
    std::vector<const Code*> matching;
    std::size_t total = 0;
    for (auto it = from; it != codes_.end(); ++it) {
        if ((it->code & mask) == mask && !it->lineItems.empty()) {
            matching.push_back(&*it);
            total += it->lineItems.size();
        }
    }
    if (matching.empty()) {
        return;
    }
    if (matching.size() == 1) {
        LineItemsOf(matching.front()->code, out);
        return;
    }
    // The places of several codes (each group in list order), merged back into list order.
    std::vector<std::uint32_t> places;
    places.reserve(total);
    for (const Code* c : matching) {
        const auto middle = places.insert(places.end(), c->lineItems.begin(), c->lineItems.end());
        std::inplace_merge(places.begin(), middle, places.end());
    }
    out.reserve(out.size() + places.size());
    for (std::uint32_t place : places) {
        out.push_back(order_[place]);
    }
}

}  // namespace fsx::report
