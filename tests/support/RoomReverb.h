#pragma once

#include <cstdint>
#include <vector>

namespace kaloret::testsignals
{

/** A simple room: convolution with an exponentially decaying noise impulse response.

    Each seed gives another response, so that the channels of a stereo take are decorrelated
    like two microphones in one room.
*/
class RoomReverb
{
public:
    /** Builds a room whose sound decays by 60 dB in reverbTime seconds after a short pre-delay. */
    RoomReverb (double sampleRate, double reverbTime, std::uint64_t seed);

    /** The impulse response (unit energy, no direct sound). */
    const std::vector<float>& getImpulseResponse() const { return impulseResponse; }

    /** Returns the reverberant part of the signal (same length as the input, tail cut). */
    std::vector<float> process (const std::vector<float>& input) const;

private:
    std::vector<float> impulseResponse;
};

} // namespace kaloret::testsignals
