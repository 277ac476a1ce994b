#pragma once
// A sequence plays tweens and callbacks on one timeline. Build it at once after
// TweenManager::CreateSequence(); it starts on the next update, and items can
// no longer be added once it started. A tween added to a sequence is driven
// only by it: its own Pause, Goto and time-scale settings no longer apply; its
// delay and loops count as part of its slot (endless loops play once), and a
// speed-based one takes its duration from its value when it is added.
// Loops: Restart and Incremental jump back to the start and replay (items keep
// the start values they read on the first pass); Yoyo plays the timeline
// backwards every second loop. Callbacks fire when the playhead passes them
// going forwards, never on the way back.
#include <functional>

#include "platform/tween/Tween.h"

namespace gp {

class Sequence : public TweenHandle<Sequence> {
public:
    Sequence() = default;

    // At the current end of the sequence.
    Sequence& Append(const Tween& tween);
    // At the start time of the item added last (0 when there is none).
    Sequence& Join(const Tween& tween);
    // At `atTime` seconds from the start of the sequence.
    Sequence& Insert(float atTime, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Pushes everything already added later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);

private:
    friend class TweenManager;
    using TweenHandle<Sequence>::TweenHandle;
};

extern template class TweenHandle<Sequence>;

}  // namespace gp
