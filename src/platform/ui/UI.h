#pragma once
// Builders' shortcuts for UI objects: every UI object carries a RectTransform.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace gp {

class UI {
public:
    // A root canvas on a new object, with its RectTransform.
    static RectTransform* CreateCanvas(const std::string& name, int sortingOrder = 0);
    // A new element centred in its parent, of the given size in canvas units.
    static RectTransform* CreateElement(const std::string& name, RectTransform* parent,
                                        glm::vec2 size = {100.0f, 100.0f});
    template <class T>
    static T* Create(const std::string& name, RectTransform* parent, glm::vec2 size = {100.0f, 100.0f}) {
        return CreateElement(name, parent, size)->gameObject()->template AddComponent<T>();
    }
};

}  // namespace gp
