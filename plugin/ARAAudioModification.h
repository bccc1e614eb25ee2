#pragma once

#include "platform/ara/AudioModification.h"

namespace kaloret
{

/** A host audio modification as the document controller makes it. It names the
    modification the host copied it from (null once that one is gone) until its track has
    built its clip from that one's notes; then it forgets it, so that no later pass builds
    from it again. */
class ARAAudioModification  : public ara::AudioModification
{
public:
    using ara::AudioModification::AudioModification;

    const ara::AudioModification* getCloneSource() const noexcept
    {
        return cloneSourceForgotten ? nullptr : getClonedAudioModification();
    }

    void forgetCloneSource() noexcept   { cloneSourceForgotten = true; }

private:
    bool cloneSourceForgotten = false;
};

} // namespace kaloret
