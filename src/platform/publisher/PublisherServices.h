#pragma once
// Readiness of the publisher's service layer and of its remote-configuration
// service. Local stand-in: both report ready once a configurable amount of
// unscaled time has passed, or never.
#include <optional>
#include <string>

#include "platform/core/Event.h"

namespace gp {

class PublisherServices {
public:
    // The services of the running game; null between games.
    static PublisherServices* current;

    // readyAfter: unscaled seconds until ready; nullopt means never.
    explicit PublisherServices(std::optional<float> readyAfter = 0.0f);
    ~PublisherServices();
    PublisherServices(const PublisherServices&) = delete;
    PublisherServices& operator=(const PublisherServices&) = delete;

    // Called by the engine once per frame with unscaled seconds. Readiness
    // flips here, so even a delay of 0 reports ready from the first frame.
    void Update(float unscaledDt);

    bool IsReady() const { return _ready; }
    bool IsRemoteConfigReady() const { return _ready; }

    // Raised once, on the frame the services become ready.
    Event<> OnReady;

    // Reads the value of the command line's readiness delay: seconds (>= 0) or
    // "never". Returns false for anything else and leaves out unchanged.
    static bool ParseReadyAfter(const std::string& text, std::optional<float>& out);

private:
    std::optional<float> _readyAfter;
    double _elapsed = 0.0;
    bool _ready = false;
};

}  // namespace gp
