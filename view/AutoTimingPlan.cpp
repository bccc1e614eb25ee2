/*
 * Gives each target to at most one note and works out which neighbours move with it. The
 * candidates are filtered through deviationFrom, contests for a target go to the smaller move,
 * losers may then take a free target next door, and each remaining holder becomes one move. The
 * runs are measured last because they end at other holders, so the set of holders must be final by
 * then.
 */
#include "view/AutoTimingPlan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace kaloret
{

float AutoTimingPlan::deviationFrom (float start, int target, const std::vector<float>& targets)
{
    const auto count = (int) targets.size();
    if (target < 0 || target >= count)
        return -1.0f;

    const float onTarget = targets[(size_t) target];
    float neighbour = 0.0f;

    // A start after its target is measured against the next target; at the end of the list it
    // falls back to the previous one.
    if (start > onTarget && target + 1 < count)
        neighbour = targets[(size_t) target + 1];
    else if (target >= 2)
        neighbour = targets[(size_t) target - 1];
    else
        return -1.0f;

    const float spacing = std::abs (onTarget - neighbour);
    // Two equal target times would divide by zero below; the negated test also catches NaN.
    if (! (spacing > 0.0f))
        return -1.0f;

    const float relative = (start - onTarget) / spacing;
    // With targets 1.0 and 2.0, a start of 1.75 gives 0.75, folded to 0.25, and returns 0.5.
    const float distance = relative > 0.5f ? 1.0f - relative : relative;
    return std::abs (distance) * 2.0f;
}

AutoTimingPlan AutoTimingPlan::make (const Input& input)
{
    AutoTimingPlan plan;
    const auto& targets = input.targets;
    const int targetCount = (int) targets.size();

    struct Holder
    {
        int note;
        float shift;
    };
    std::map<int, Holder> assigned;
    std::vector<std::pair<int, int>> displaced;
    std::map<int, float> startOf;

    for (const auto& candidate : input.candidates)
    {
        const int f = candidate.target;
        if (f < 0 || f >= targetCount)
            continue;

        const float deviation = deviationFrom (candidate.start, f, targets);
        // A negative deviation means it could not be measured, and such a note passes.
        if (deviation >= 0.0f && (deviation < input.minDeviation || deviation > input.maxDeviation))
            continue;

        plan.passed.insert (candidate.note);
        startOf[candidate.note] = candidate.start;
        const float shift = (targets[(size_t) f] - candidate.start) * input.amount;

        auto holder = assigned.find (f);
        if (holder == assigned.end())
        {
            assigned.emplace (f, Holder { candidate.note, shift });
        }
        else if (std::abs (shift) < std::abs (holder->second.shift))
        {
            // On equal distances the earlier candidate keeps the target.
            displaced.emplace_back (holder->second.note, f);
            holder->second = { candidate.note, shift };
        }
        else
        {
            displaced.emplace_back (candidate.note, f);
        }
    }

    if (input.reassignDisplaced)
    {
        // Each reassignment fills a target, so the order of the losers decides who finds one free.
        for (const auto& [note, f] : displaced)
        {
            const int holder = assigned.at (f).note;
            // At either end the clamp yields f itself, which is already assigned and so is not
            // taken.
            const int previous = std::max (0, f - 1);
            const int next = std::min (targetCount - 1, f + 1);
            int taken = -1;

            if (assigned.count (previous) == 0 && holder >= note)
                taken = previous;
            else if (assigned.count (next) == 0 && holder < note)
                taken = next;

            if (taken >= 0)
                assigned.emplace (taken, Holder { note, (targets[(size_t) taken] - startOf[note]) * input.amount });
        }
    }

    // Reading the last element of an empty set below would be undefined.
    if (plan.passed.empty())
        return plan;

    std::set<int> holding;
    for (const auto& entry : assigned)
        holding.insert (entry.second.note);

    const int last = *plan.passed.rbegin();
    const auto stopsRun = [&] (int note) { return holding.count (note) != 0 || plan.passed.count (note) == 0; };

    for (const auto& [target, holder] : assigned)
    {
        const int m = holder.note;

        int left = m;
        if (m - 1 >= 1)
        {
            left = 1;
            for (int i = m - 1; i >= 1; --i)
            {
                if (stopsRun (i))
                {
                    left = i + 1;
                    break;
                }
            }
        }

        int right = m;
        if (m + 1 < last - 1)
        {
            right = last - 2;
            for (int j = m + 1; j < last - 1; ++j)
            {
                if (stopsRun (j))
                {
                    right = j - 1;
                    break;
                }
            }
        }

        // With notes 1 to 9 passed and 2 and 5 holding, the move for 5 gets first note 2, anchor 5
        // and last note 7.
        TimingCorrectionItem move;
        move.firstNote = std::max (0, left - 1);
        move.anchorNote = m;
        move.lastNote = right;
        move.mode = m == input.firstFrameNote ? 1 : 0;
        move.shift = holder.shift;
        plan.moves.push_back (move);
    }

    return plan;
}

} // namespace kaloret
