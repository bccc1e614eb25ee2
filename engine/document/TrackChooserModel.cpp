/*
 * Keeps one row per document with its place in each sort order and its reference mark, and hands
 * out the documents in the order chosen. Removing or reordering rows renumbers the custom
 * positions, and the host is told about each row that moved, so that its project saves the change.
 * A view, when set, hears of a new row after it exists and of a removed one while it is still
 * there. Row settings leave and enter through writeTrackSettings and restoreTrackSettings.
 */
#include "engine/document/TrackChooserModel.h"

#include "engine/document/DocumentCore.h"
#include "platform/KeyCodes.h"

#include <algorithm>

namespace kaloret
{

namespace
{
    /** A change of a row that the host's project must save: all clips, no panel refresh, no
        source notification. */
    void tellHost (DocumentCore& document)
    {
        document.notifyHostOfChange (-1, false, false);
    }
}

//==============================================================================
const std::array<TrackShortcutScheme, 7>& getTrackShortcutSchemes()
{
    // Schemes are picked by their index here, so a change of order changes what a chosen index
    // means. The second number is one less than the number of keys: 11 for F1 to F12, 8 for 1 to
    // 9.
    static const std::array<TrackShortcutScheme, 7> schemes { {
        { "F1 - F12",       11, KeyCodes::F1Key, 0,                       "" },
        { "ctrl + F1-F12",  11, KeyCodes::F1Key, KeyCodes::ctrlModifier,  "ctrl" },
        { "alt + F1-F12",   11, KeyCodes::F1Key, KeyCodes::altModifier,   "alt" },
        { "shift + F1-F12", 11, KeyCodes::F1Key, KeyCodes::shiftModifier, "shift" },
        { "ctrl + 1-9",      8, '1',             KeyCodes::ctrlModifier,  "ctrl" },
        { "alt + 1-9",       8, '1',             KeyCodes::altModifier,   "alt" },
        { "Disabled",       -1, -1,              0,                       "" },
    } };
    return schemes;
}

//==============================================================================
float getDocumentMeanPitch (const DocumentCore& document)
{
    // Each voiced frame counts once per placement, so long placements weigh more and a clip placed
    // twice counts twice: 100 frames at 60 and 50 at 63 give 9150 / 150 = 61.
    const auto& model = document.editModel;
    double sum = 0.0;
    juce::int64 voiced = 0;

    for (const auto& [placementId, placement] : model.placements)
    {
        const auto clip = model.noteModels.find (placement->clipId);
        if (clip == model.noteModels.end() || clip->second == nullptr)
            continue;

        const auto& notes = *clip->second;
        // The shorter array sets the limit: 100 pitches with 98 flags are read up to index 97, and
        // an empty array gives a last index of -1, so the loop does not run.
        const auto frames = (int) std::min (notes.pitch.size(), notes.voicedFlags.size());
        const auto last = std::min (placement->getEndFrame(), frames - 1);
        for (int f = std::max (0, placement->startFrame); f <= last; ++f)
            if (notes.voicedFlags[(size_t) f])
            {
                sum += notes.pitch[(size_t) f];
                ++voiced;
            }
    }

    // Without a voiced frame the mean is 0, which avoids a division by zero and puts the document
    // below those with a positive pitch.
    return voiced > 0 ? (float) (sum / (double) voiced) : 0.0f;
}

//==============================================================================
const char* TrackChooserModel::getSortingName (Sorting s) noexcept
{
    switch (s)
    {
        case Sorting::daw:      return "DAW";
        case Sorting::recent:   return "Recent";
        case Sorting::pitch:    return "Pitch";
        case Sorting::custom:   break;
    }
    return "Custom";
}

// Any index outside 0 to 2, negative ones included, means the custom order.
TrackChooserModel::Sorting TrackChooserModel::sortingFromIndex (int index) noexcept
{
    switch (index)
    {
        case 0:  return Sorting::daw;
        case 1:  return Sorting::recent;
        case 2:  return Sorting::pitch;
        default: return Sorting::custom;
    }
}

TrackChooserModel::TrackChooserModel (bool isAra)
    : araMode (isAra)
{
}

bool TrackChooserModel::addDocument (DocumentCore& document, int hostTrackIndex)
{
    // A document already listed keeps its row as it is, and the view is not told a second time.
    if (rows.count (&document) != 0)
        return false;

    Row row;
    row.hostTrackIndex = hostTrackIndex;
    row.customPosition = hostTrackIndex;
    // Subtracting the index keeps the host order among rows never chosen: "Recent" sorts the
    // largest time first, so index 0 comes before index 1.
    row.lastChosenTime = neverChosenTime - hostTrackIndex;
    rows.emplace (&document, row);
    if (view != nullptr)
        view->documentAdded (document);
    return true;
}

void TrackChooserModel::removeDocument (DocumentCore& document)
{
    if (rows.count (&document) == 0)
        return;

    // The view lets go of the row first; closing may touch the rows it still lists.
    if (view != nullptr)
        view->documentRemoved (document);

    // Looked up only now, because the view's callback may have changed the rows.
    const auto found = rows.find (&document);
    if (found == rows.end())
        return;

    const auto removedPosition = found->second.customPosition;
    rows.erase (found);

    // Closes the gap: when position 1 goes from 0, 1, 2, 3, the rows at 2 and 3 move to 1 and 2.
    for (auto& [other, row] : rows)
        if (row.customPosition > removedPosition)
        {
            --row.customPosition;
            tellHost (*other);
        }
}

const TrackChooserModel::Row* TrackChooserModel::findRow (const DocumentCore& document) const
{
    const auto found = rows.find (&document);
    return found != rows.end() ? &found->second : nullptr;
}

TrackChooserModel::Row* TrackChooserModel::findRowToChange (const DocumentCore& document)
{
    const auto found = rows.find (&document);
    return found != rows.end() ? &found->second : nullptr;
}

void TrackChooserModel::setHostTrackIndex (const DocumentCore& document, int hostTrackIndex)
{
    auto* row = findRowToChange (document);
    if (row == nullptr)
        return;

    // A row never chosen nor placed by hand keeps the host order under "Recent" and "Custom"
    // when the host's index comes late.
    if (row->lastChosenTime == neverChosenTime - row->hostTrackIndex)
        row->lastChosenTime = neverChosenTime - hostTrackIndex;
    if (row->customPosition == row->hostTrackIndex)
        row->customPosition = hostTrackIndex;
    // Set last, since both tests above compare with the old index.
    row->hostTrackIndex = hostTrackIndex;
}

std::vector<DocumentCore*> TrackChooserModel::getSortedDocuments (bool referenceOnly) const
{
    struct Keyed
    {
        DocumentCore* document;
        double key;
    };

    // The keys are worked out once per row before sorting, so the pitch mean, which walks all
    // frames, is not repeated for each comparison.
    std::vector<Keyed> keyed;
    for (const auto& [document, row] : rows)
    {
        if (referenceOnly && ! row.reference)
            continue;

        double key = 0.0;
        switch (sorting)
        {
            case Sorting::daw:      key = row.hostTrackIndex; break;
            case Sorting::recent:   key = (double) row.lastChosenTime; break;
            case Sorting::pitch:    key = getDocumentMeanPitch (*document); break;
            case Sorting::custom:   key = row.customPosition; break;
        }
        keyed.push_back ({ document, key });
    }

    const bool descending = sorting == Sorting::recent || sorting == Sorting::pitch;
    // Stable, so rows with equal keys keep the order in which the map lists them.
    std::stable_sort (keyed.begin(), keyed.end(), [descending] (const Keyed& a, const Keyed& b)
    {
        return descending ? a.key > b.key : a.key < b.key;
    });

    std::vector<DocumentCore*> documents;
    documents.reserve (keyed.size());
    for (const auto& k : keyed)
        documents.push_back (k.document);
    return documents;
}

// Unlike a reference change or a reorder, a choice does not notify the host.
void TrackChooserModel::chooseDocument (const DocumentCore& document, juce::int64 timeMs)
{
    if (auto* row = findRowToChange (document))
        row->lastChosenTime = timeMs;
}

void TrackChooserModel::setReference (const DocumentCore& document, bool reference)
{
    const auto found = rows.find (&document);
    // Setting the value a row already has returns here, so the host is not told of a change that
    // did not happen.
    if (found == rows.end() || found->second.reference == reference)
        return;

    found->second.reference = reference;
    // The document comes in as const, so the notification goes through the non-const pointer kept
    // as the map's key.
    tellHost (*found->first);
}

// Unknown documents and repeats in the list are ignored. With A, B, C at 0, 1, 2 a list holding
// only C gives C, A, B.
bool TrackChooserModel::reorderRows (const std::vector<const DocumentCore*>& topToBottom)
{
    // These pointers lead into the map itself, so no row may be erased before the last loop is
    // done.
    std::vector<std::pair<DocumentCore* const, Row>*> order;
    for (const auto* document : topToBottom)
    {
        const auto found = rows.find (document);
        if (found != rows.end()
            && std::find (order.begin(), order.end(), &*found) == order.end())
            order.push_back (&*found);
    }

    // Rows the list leaves out keep their order after the listed ones.
    std::vector<std::pair<DocumentCore* const, Row>*> rest;
    for (auto& entry : rows)
        if (std::find (order.begin(), order.end(), &entry) == order.end())
            rest.push_back (&entry);
    std::stable_sort (rest.begin(), rest.end(), [] (const auto* a, const auto* b)
    {
        return a->second.customPosition < b->second.customPosition;
    });
    order.insert (order.end(), rest.begin(), rest.end());

    bool changed = false;
    for (size_t i = 0; i < order.size(); ++i)
    {
        auto& [document, row] = *order[i];
        // Only rows whose position differs are written and reported; an order that is already in
        // place returns false.
        if (row.customPosition != (std::int32_t) i)
        {
            row.customPosition = (std::int32_t) i;
            tellHost (*document);
            changed = true;
        }
    }
    return changed;
}

TrackChooserRowSettings TrackChooserModel::writeTrackSettings (const DocumentCore& document) const
{
    TrackChooserRowSettings settings;
    // A document without a row yields the default settings.
    if (const auto* row = findRow (document))
    {
        settings.position = row->customPosition;
        settings.lastChosenTime = row->lastChosenTime;
        settings.reference = row->reference;
    }
    return settings;
}

bool TrackChooserModel::restoreTrackSettings (const DocumentCore& document, const TrackChooserRowSettings& settings)
{
    auto* row = findRowToChange (document);
    // Checked before anything is written, so refused settings leave the row untouched.
    if (row == nullptr || settings.position < 0)
        return false;

    row->customPosition = settings.position;
    row->lastChosenTime = settings.lastChosenTime;
    row->reference = settings.reference;
    return true;
}

void TrackChooserModel::setShortcutSchemeIndex (int index) noexcept
{
    // Out-of-range values go to the nearest scheme: 9 becomes 6, the disabled one, and -1 becomes
    // 0.
    shortcutSchemeIndex = std::clamp (index, 0, (int) getTrackShortcutSchemes().size() - 1);
}

void TrackChooserModel::setReferenceColourMode (int mode) noexcept
{
    referenceColourMode = std::clamp (mode, 0, 2);
}

} // namespace kaloret
