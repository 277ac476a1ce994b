#pragma once
// Reloads or loads a scene through the empty scene, freeing memory on the way.
#include <string>

#include "platform/core/Component.h"

namespace gp {

class SceneLoadingController : public Component {
public:
    static bool m_isAlreadyLoading;
    static constexpr const char* kEmptyScene = "Empty";

    static void LoadScene(const std::string& sceneName);

private:
    Routine LoadRoutine(std::string sceneName);
};

}  // namespace gp
