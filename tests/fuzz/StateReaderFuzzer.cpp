// libFuzzer target for the readers of stored state: the state container, the edit-model block,
// the note-model record, the document state and the tail of a plug-in state. Inputs are laid out as support/StateReaderRoundTrip.h describes;
// whatever reads successfully must write back into bytes that read again and write the same.
// Built with KALORET_FUZZ_ROAD it takes only the inputs of that road, which keeps every input
// it finds replayable by the all-roads target and the tests.

#include "support/StateReaderRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using kaloret::testsignals::StateRoundTrip;

   #ifdef KALORET_FUZZ_ROAD
    if (size == 0 || ((data[0] >> 1) & 7) != KALORET_FUZZ_ROAD)
        return 0;
   #endif

    const auto result = kaloret::testsignals::roundTripStateInput (data, size);

    if (result == StateRoundTrip::secondReadRefused || result == StateRoundTrip::secondWriteDiffers)
    {
        std::fprintf (stderr, "state round trip failed: %s\n", kaloret::testsignals::getName (result));
        std::abort();
    }

    return 0;
}
