/*
 * Works out where placements overlap in time and which frames of the ones behind are hidden.
 * rebuildClipOverlaps sweeps over the starts and ends, fills the overlap tables and resets the
 * front-to-back order to start time, leaving the covered frames empty. refreshPlacements then
 * fills these from the tables and the order, so it has to run after a rebuild. Order and covered
 * frames exist in a working and a published version, which lets a change be shown first and then
 * either published or taken back.
 */
#include "model/EditModel.h"

#include <algorithm>
#include <cmath>

// Which placements overlap on the time line, and which of their frames are hidden.

namespace kaloret
{

namespace
{
    struct OverlapEvent
    {
        double time = 0.0;
        int placementId = 0;
        bool isStart = false;
    };

    double roundToMillisecond (double seconds)
    {
        return std::round (seconds * 1000.0) / 1000.0;
    }

    void addCoveredRange (std::vector<FrameRange>& covered, FrameRange range)
    {
        covered.push_back (range);
        std::stable_sort (covered.begin(), covered.end(),
                          [] (const FrameRange& a, const FrameRange& b) { return a.first < b.first; });

        // Joins ranges where one ends on the frame at which the next begins: 10 to 20 and 20 to 30
        // become 10 to 30. Going backwards keeps the indices still to be visited valid after an
        // erase.
        for (auto i = covered.size(); i-- > 1;)
        {
            auto& previous = covered[i - 1];
            if (previous.second == covered[i].first)
            {
                previous.second = std::max (previous.second, covered[i].second);
                covered.erase (covered.begin() + static_cast<std::ptrdiff_t> (i));
            }
        }
    }
} // namespace

void EditModel::rebuildClipOverlaps()
{
    const bool hostTrack = isHostTrackDocument();
    std::vector<OverlapEvent> events;
    events.reserve (placements.size() * 2);

    for (const auto& entry : placements)
    {
        const auto& placement = *entry.second;
        const double start = roundToMillisecond (placement.getScaledOffset() + placement.start);
        const double end = roundToMillisecond (hostTrack ? placement.hostEnd : placement.end);

        // Pulling the end in by 1 ms keeps placements that merely touch apart. A placement
        // that ends before it starts ends where it starts, so that its end is never swept
        // before its start (which would leave it sounding over the rest of the time line).
        const double endEvent = end - start > 0.001 ? end - 0.001 : std::max (end, start);

        events.push_back ({ start, entry.first, true });
        events.push_back ({ endEvent, entry.first, false });
    }

    // The sort must be stable: a placement whose start and end fall on the same time pushed its
    // start first, and swapping them would leave it in the sounding set for good.
    std::stable_sort (events.begin(), events.end(),
                      [] (const OverlapEvent& a, const OverlapEvent& b) { return a.time < b.time; });

    overlapRanges.clear();
    overlapMembers.clear();

    std::set<int> sounding;
    double previousTime = -1.0;
    for (const auto& event : events)
    {
        // The stretch between two events is an overlap if more than one placement sounds in it.
        // With A from 0 to 4 and B from 2 to 6, the events lie at 0, 2, 3.999 and 5.999, which
        // gives one overlap from 2 to 3.999 with both as members. A previous time of -1 means that
        // no event has been seen yet.
        if (previousTime >= 0.0 && event.time != previousTime && sounding.size() > 1)
        {
            overlapRanges.emplace_back (static_cast<float> (previousTime), static_cast<float> (event.time));
            overlapMembers.push_back (sounding);
        }

        if (event.isStart)
            sounding.insert (event.placementId);
        else
            sounding.erase (event.placementId);

        previousTime = event.time;
    }

    overlapsOfPlacement.clear();
    // Indexing creates an empty set, so a placement without overlaps has an entry too.
    for (const auto& entry : placements)
        overlapsOfPlacement[entry.first];
    for (size_t range = 0; range < overlapMembers.size(); ++range)
        for (const auto member : overlapMembers[range])
            overlapsOfPlacement[member].insert (static_cast<int> (range));

    placementOrder.clear();
    for (const auto& event : events)
        if (event.isStart)
            placementOrder.push_back (event.placementId);

    for (auto& entry : placements)
        entry.second->coveredFrames.clear();
    publishCoveredFrames();
}

void EditModel::refreshPlacements (bool publish)
{
    for (auto& entry : placements)
        entry.second->coveredFrames.clear();

    std::vector<bool> claimed (overlapRanges.size(), false);

    // The first placement in the order that belongs to an overlap claims it, and the other members
    // get that range as covered frames. If B stands before A in the order, A is hidden where the
    // two overlap.
    for (const auto front : placementOrder)
    {
        const auto ranges = overlapsOfPlacement.find (front);
        if (ranges == overlapsOfPlacement.end())
            continue;

        for (const auto range : ranges->second)
        {
            if (range < 0 || static_cast<size_t> (range) >= overlapRanges.size() || claimed[static_cast<size_t> (range)])
                continue;

            const auto [rangeStart, rangeEnd] = overlapRanges[static_cast<size_t> (range)];
            for (const auto member : overlapMembers[static_cast<size_t> (range)])
            {
                auto* placement = member != front ? findPlacement (member) : nullptr;
                if (placement == nullptr)
                    continue;

                auto first = placement->timeToNearestFrame (rangeStart);
                auto last = placement->timeToNearestFrame (rangeEnd);

                // An overlap narrower than a frame still hides one frame.
                if (first == last)
                {
                    // The range grows backwards, from 5 to 5 into 4 to 5, except at frame 0, where
                    // it becomes 0 to 1 so that no frame number is negative.
                    if (first > 0)
                        --first;
                    else
                        ++last;
                }

                addCoveredRange (placement->coveredFrames, { first, last });
            }

            claimed[static_cast<size_t> (range)] = true;
        }
    }

    if (publish)
        publishCoveredFrames();
}

void EditModel::refreshClip (int placementId, bool publish)
{
    // The old entry is taken out first, so that the id is in the order just once when it goes to
    // the front.
    placementOrder.erase (std::remove (placementOrder.begin(), placementOrder.end(), placementId), placementOrder.end());
    placementOrder.push_front (placementId);
    refreshPlacements (publish);
}

void EditModel::publishCoveredFrames()
{
    for (auto& entry : placements)
        entry.second->publishedCoveredFrames = entry.second->coveredFrames;
    publishedPlacementOrder = placementOrder;
}

// Takes back what refreshPlacements or refreshClip changed with publish off, as long as nothing
// has been published since.
void EditModel::restorePublishedOrder()
{
    for (auto& entry : placements)
        entry.second->coveredFrames = entry.second->publishedCoveredFrames;
    placementOrder = publishedPlacementOrder;
}

std::set<int> EditModel::getOverlappingPlacements() const
{
    std::set<int> overlapping;
    for (const auto& members : overlapMembers)
        overlapping.insert (members.begin(), members.end());
    return overlapping;
}

} // namespace kaloret
