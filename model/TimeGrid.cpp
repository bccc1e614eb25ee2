#include "model/TimeGrid.h"

#include "model/NoteValue.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{
namespace
{
    constexpr double defaultTempo = 120.0;
    constexpr double maximumTempo = 999.0;

    /** Grid points per beat of the binary and triplet subdivision types, 0 for other types. */
    int getPointsPerBeat (int gridType)
    {
        if (gridType >= 2 && gridType <= 10)
            return 1 << (gridType - 1);
        if (gridType >= 11 && gridType <= 19)
            return 1 << (gridType - 11);
        return 0;
    }
} // namespace

double TimeGrid::limitTempo (double beatsPerMinute)
{
    if (! std::isfinite (beatsPerMinute) || beatsPerMinute <= 0.0)
        return defaultTempo;
    return std::fmin (beatsPerMinute, maximumTempo);
}

int TimeGrid::limitBeatsPerBar (int beatsPerBar)
{
    return beatsPerBar == 0 ? defaultBeatsPerBar : std::clamp (beatsPerBar, minimumBeatsPerBar, maximumBeatsPerBar);
}

float TimeGrid::limitBeatUnit (float beatUnit)
{
    if (beatUnit == 0.0f || ! std::isfinite (beatUnit))
        return defaultBeatUnit;
    return std::clamp (beatUnit, minimumBeatUnit, maximumBeatUnit);
}

void TimeGrid::build (int gridType)
{
    gridTimes.clear();
    isTriplet = false;

    // The bar-start flag of every grid point; a beat without a flag starts no bar.
    std::vector<bool> bits;
    const auto isBarStart = [this] (size_t beat) { return beat < barStartFlags.size() && barStartFlags[beat]; };
    const auto beatCount = beatTimes.size();

    if (gridType == 1)
    {
        gridTimes = beatTimes;
        return;
    }

    if (gridType == 20)
    {
        for (size_t i = 0; i < beatCount; ++i)
            if (isBarStart (i))
                gridTimes.push_back (beatTimes[i]);
        return;
    }

    if (gridType == 30 || gridType == 31)
    {
        // Bar starts and every second beat after them.
        int counter = 0;
        for (size_t i = 0; i < beatCount; ++i)
        {
            const auto barStart = isBarStart (i);
            if (! barStart && counter % 2 != 0)
            {
                ++counter;
                continue;
            }

            gridTimes.push_back (beatTimes[i]);
            bits.push_back (barStart);
            counter = barStart ? 1 : counter + 1;
        }

        if (gridType == 30)
            return;
    }
    else
    {
        const auto points = getPointsPerBeat (gridType);
        if (points == 0)
            return;

        // A host's beat list can be long enough that its finest subdivision would not fit;
        // triplets make three points of every two.
        const auto pointBudget = gridType > 10 ? maximumGridPoints / 3 * 2 : maximumGridPoints;
        const auto subdividedBeats = std::min (beatCount, static_cast<size_t> (pointBudget / points) + 1);
        gridTimes.reserve (subdividedBeats * static_cast<size_t> (points));
        for (size_t i = 0; i + 1 < subdividedBeats; ++i)
        {
            const auto from = beatTimes[i];
            const auto step = (1.0f / static_cast<float> (points)) * (beatTimes[i + 1] - from);
            auto time = from;
            for (int k = 0; k < points; ++k)
            {
                gridTimes.push_back (time);
                bits.push_back (k == 0 && isBarStart (i));
                time += step;
            }
        }

        if (gridType <= 10)
            return;
    }

    // Every pair of grid steps becomes three, except where the middle point starts a bar.
    stretchCurve (bits, gridTimes);
    isTriplet = true;
}

} // namespace kaloret
