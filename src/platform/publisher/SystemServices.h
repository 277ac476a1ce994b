#pragma once
// Platform calls the game makes but that must open nothing here: the store's
// rating prompt and the system browser. Both only say in the log what a phone
// would have done.
#include <string>

namespace gp {

class SystemServices {
public:
    static void RequestStoreReview();
    static void OpenURL(const std::string& url);
};

}  // namespace gp
