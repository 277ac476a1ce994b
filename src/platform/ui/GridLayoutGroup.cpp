/*
 * Places active children in equal cells by writing their anchors, size and position directly.
 * GridSize() turns the child count and constraint into columns and rows, which PreferredSize() and
 * LayoutNow() both build on, so measuring and placing agree. As LayoutNow() runs again every
 * LateUpdate, positions set on the children by hand are overwritten.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace gp {

namespace {
std::vector<RectTransform*> LaidOutChildren(const GameObject* go) {
    std::vector<RectTransform*> out;
    for (Transform* t : go->transform.children())
        if (t->gameObject()->activeSelf() && !t->gameObject()->IsDestroyed())
            if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}
}  // namespace

glm::ivec2 GridLayoutGroup::GridSize() const {
    int n = static_cast<int>(LaidOutChildren(gameObject()).size());
    int count = std::max(1, constraintCount);
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        // Rounds up so that a part-filled line gets its own row: 7 children in 3 columns give (7 +
        // 2) / 3 = 3 rows.
        rows = std::max(1, (n + cols - 1) / cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = std::max(1, (n + rows - 1) / rows);
    } else {
        float width = 0;
        if (auto* rt = GetComponent<RectTransform>()) width = rt->size().x;
        float step = cellSize.x + spacing.x;
        // One extra spacing is added because the last cell has no gap after it. Width 320, cells
        // of 100 and spacing 10 give 330 / 110 = 3 columns; the small constant below absorbs float
        // error.
        float room = width - padding.left - padding.right + spacing.x;
        cols = step > 0 ? std::max(1, static_cast<int>(std::floor(room / step + 1e-4f))) : std::max(1, n);
        cols = std::min(cols, std::max(1, n));
        rows = std::max(1, (n + cols - 1) / cols);
    }
    return {cols, rows};
}

glm::vec2 GridLayoutGroup::PreferredSize() const {
    glm::ivec2 g = GridSize();
    return {padding.left + padding.right + g.x * cellSize.x + (g.x - 1) * spacing.x,
            padding.top + padding.bottom + g.y * cellSize.y + (g.y - 1) * spacing.y};
}

void GridLayoutGroup::LayoutNow() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    auto kids = LaidOutChildren(gameObject());
    glm::ivec2 g = GridSize();
    glm::vec2 space = self->size() - glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
    glm::vec2 block = glm::vec2(g) * cellSize + glm::vec2(g - 1) * spacing;
    int a = static_cast<int>(childAlignment);
    // The alignment values run in rows of three: MiddleRight is 5, so 5 % 3 = 2 gives 1.0 across
    // and 5 / 3 = 1 gives 0.5 down.
    glm::vec2 frac(static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f);  // from the top-left
    glm::vec2 offset = (space - block) * frac;
    for (size_t i = 0; i < kids.size(); ++i) {
        int idx = static_cast<int>(i);
        int col = startAxis == Axis::Horizontal ? idx % g.x : idx / g.y;
        int row = startAxis == Axis::Horizontal ? idx / g.x : idx % g.y;
        // Other corners only mirror the index; in 3 columns, column 0 becomes 2.
        if (startCorner == Corner::UpperRight || startCorner == Corner::LowerRight) col = g.x - 1 - col;
        if (startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight) row = g.y - 1 - row;
        float x = padding.left + offset.x + static_cast<float>(col) * (cellSize.x + spacing.x);
        float y = padding.top + offset.y + static_cast<float>(row) * (cellSize.y + spacing.y);
        RectTransform* k = kids[i];
        k->anchorMin = k->anchorMax = {0.0f, 1.0f};
        k->followsLayoutDirection = true;  // the cells fill from where a line starts
        k->sizeDelta = cellSize;
        // y counts downward here but upward in the anchored position, hence the minus. A centred
        // pivot in a 100 by 100 cell at (0, 0) lands at (50, -50).
        k->anchoredPosition = {x + k->pivot.x * cellSize.x, -(y + (1.0f - k->pivot.y) * cellSize.y)};
    }
}

}  // namespace gp
