#pragma once

#include "engine/resynthesis/ResynthesisEngine.h"

#include <memory>

namespace kaloret
{

/** The engines one render slot borrows while it renders: the main and second-channel
    engine at the standard size (4096 / 256) and at the high-rate size (8192 / 512). An
    engine is built only once some clip of the document needs it; missing ones are null. */
struct EngineSet
{
    std::unique_ptr<ResynthesisEngine> standardMain;
    std::unique_ptr<ResynthesisEngine> standardSecond;
    std::unique_ptr<ResynthesisEngine> highRateMain;
    std::unique_ptr<ResynthesisEngine> highRateSecond;

    /** The main-channel engine of the chosen size, or null. */
    ResynthesisEngine* getMain (bool highRate) const noexcept
    {
        return (highRate ? highRateMain : standardMain).get();
    }

    /** The second-channel engine of the chosen size, or null. */
    ResynthesisEngine* getSecond (bool highRate) const noexcept
    {
        return (highRate ? highRateSecond : standardSecond).get();
    }
};

/** The two engines of one harmony voice in one engine set; the high-rate one only once the
    document has a high-rate clip. */
struct VoiceEnginePair
{
    std::unique_ptr<ResynthesisEngine> standard;
    std::unique_ptr<ResynthesisEngine> highRate;
};

} // namespace kaloret
