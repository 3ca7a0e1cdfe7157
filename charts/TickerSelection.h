#pragma once
// The selected rows of the quotes list as the chart commands take them: each row's
// ticker in list order. A null entry is a placeholder row (one being typed); the
// walk over the selection ends there, as the view's walk with GetSelectedTicker does.

#include <vector>

class CStkTicker;

using CTickerSelection = std::vector<CStkTicker*>;

// The entries before the first null one.
inline CTickerSelection::size_type SelectedCount(const CTickerSelection& selection)
{
    CTickerSelection::size_type count = 0;
    while (count < selection.size() && selection[count])
        ++count;
    return count;
}
