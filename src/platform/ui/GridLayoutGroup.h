#pragma once
// Lays out the active children in a grid of equal cells, from a start corner,
// row by row (or column by column). Children are anchored to the top-left
// corner and sized to the cell. Runs after Update each frame, and on demand.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class GridLayoutGroup : public Component {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    // Where the block of cells sits when it is smaller than the space.
    enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                           LowerLeft, LowerCenter, LowerRight };
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Padding padding;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Alignment childAlignment = Alignment::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // at least 1

    void LayoutNow();
    // Columns and rows the active children need at the current width.
    glm::ivec2 GridSize() const;
    // Size that fits every cell plus padding, canvas units.
    glm::vec2 PreferredSize() const;

    void Start() override { LayoutNow(); }
    void LateUpdate() override { LayoutNow(); }
};

}  // namespace gp
