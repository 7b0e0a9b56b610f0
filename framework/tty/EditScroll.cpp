#include "framework/tty/EditScroll.h"

#include <algorithm>

namespace fsx::framework::tty {

EditView ScrollEdit(const std::vector<TextChar>& chars, std::size_t caret, int width,
                    std::size_t first, Align align, bool caretOnBorder) {
    EditView v;
    width = std::max(width, 1);
    caret = std::min(caret, chars.size());
    // at[i]: the cells before character i, so that every span is measured at once.
    std::vector<int> at(chars.size() + 1, 0);
    for (std::size_t i = 0; i < chars.size(); ++i) at[i + 1] = at[i] + chars[i].width;
    auto Cells = [&](std::size_t from, std::size_t to) { return at[to] - at[from]; };
    int total = at[chars.size()];
    bool fits = align == Align::Right && caretOnBorder ? total <= width : total < width;
    if (fits) {
        v.first = 0;
        v.count = chars.size();
        if (align == Align::Right)
            v.offset = caretOnBorder ? width - total : width - 1 - total;
        else if (align == Align::Centre)
            v.offset = (width - 1 - total) / 2;
        v.offset = std::max(v.offset, 0);
        v.caretCol = v.offset + Cells(0, caret);
        return v;
    }
    first = std::min(first, caret);
    // The caret needs its own cell at the right edge.
    while (first < caret && Cells(first, caret) > width - 1) ++first;
    // Come back while the rest of the text, and the caret after it, still fit.
    while (first > 0 && Cells(first - 1, chars.size()) + 1 <= width) --first;
    v.first = first;
    int used = 0;
    std::size_t i = first;
    while (i < chars.size() && used + chars[i].width <= width) used += chars[i++].width;
    v.count = i - first;
    v.caretCol = Cells(first, caret);
    return v;
}

std::size_t CharIndexOf(const std::vector<TextChar>& chars, std::size_t byteOffset) {
    std::size_t i = 0;
    while (i < chars.size() && chars[i].offset < byteOffset) ++i;
    return i;
}

}  // namespace fsx::framework::tty
