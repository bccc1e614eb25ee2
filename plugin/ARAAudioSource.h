#pragma once

#include "platform/ara/AudioSource.h"

namespace kaloret
{

/** A host audio source as the document controller makes it: the object the analysis
    requests and the progress reports of its pitch analysis name. */
class ARAAudioSource  : public ara::AudioSource
{
public:
    using ara::AudioSource::AudioSource;
};

} // namespace kaloret
