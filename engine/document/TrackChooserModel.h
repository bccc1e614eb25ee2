#pragma once

#include "engine/document/TrackChooserView.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kaloret
{

class DocumentCore;

//==============================================================================
/** One set of keys that switch between a chooser's tracks: key k (0 .. lastKeyOffset) is
    firstKeyCode + k with the modifiers; the row at sorted position k owns it. */
struct TrackShortcutScheme
{
    const char* name;
    /** The number of keys minus one; -1 for no keys. */
    int lastKeyOffset;
    /** Our key code of the first key; -1 for none. */
    int firstKeyCode;
    /** Shift 1, ctrl 2, alt 4. */
    int modifiers;
    const char* modifierName;
};

/** The seven schemes, by index: "F1 - F12", "ctrl + F1-F12", "alt + F1-F12",
    "shift + F1-F12", "ctrl + 1-9", "alt + 1-9", "Disabled". */
const std::array<TrackShortcutScheme, 7>& getTrackShortcutSchemes();

//==============================================================================
/** What a document's chooser row stores in its plug-in state: its custom position, the time
    it was last chosen and its reference flag. A row that is not listed writes -1, -1, false. */
struct TrackChooserRowSettings
{
    std::int32_t position = -1;
    juce::int64 lastChosenTime = -1;
    bool reference = false;

    /** Bytes the settings take in the plug-in state. */
    static constexpr int storedSize = 13;
};

//==============================================================================
/** The mean pitch of a document, semitones: over every placement's frames from its first to
    its end frame, the mean of its clip's working pitch over the voiced frames; 0 when there
    are none. Message thread. */
float getDocumentMeanPitch (const DocumentCore& document);

//==============================================================================
/** One host project's track chooser: a row per document of the project, each with its host
    track index, custom position, last-chosen time and reference flag; the sorting, the
    shortcut scheme and the reference colour mode; and the view that shows it, which the
    plug-in editors reach through the model. Message thread only. Non-copyable.
*/
class TrackChooserModel
{
public:
    /** The orders the rows can be sorted in; their stored numbers are those of the
        "TrackChooserSorting" setting. */
    enum class Sorting { daw = 0, recent = 1, pitch = 2, custom = 3 };

    /** The text of a sorting's toggle: "DAW", "Recent", "Pitch", "Custom". */
    static const char* getSortingName (Sorting sorting) noexcept;

    /** The sorting of a stored number: 0 DAW, 1 Recent, 2 Pitch, any other Custom. */
    static Sorting sortingFromIndex (int index) noexcept;

    /** The last-chosen time a new row starts with before its host track index is taken off,
        so that rows never chosen keep the host order below every chosen row. */
    static constexpr juce::int64 neverChosenTime = 131072;

    //==============================================================================
    struct Row
    {
        /** The host's track order; -1 when the host gave none. */
        int hostTrackIndex = -1;
        std::int32_t customPosition = -1;
        juce::int64 lastChosenTime = neverChosenTime;
        bool reference = false;
    };

    explicit TrackChooserModel (bool araMode);

    /** True for the chooser of an ARA document controller's project. */
    bool isAraMode() const noexcept     { return araMode; }

    //==============================================================================
    /** Gives the document a row (custom position = host track index, last-chosen time =
        neverChosenTime - host track index) and tells the view; false, changing nothing, when
        it has one. */
    bool addDocument (DocumentCore& document, int hostTrackIndex);

    /** Takes the document's row out (its view lets go of it first); every row placed after
        it moves up by one and tells its document's host of the change. Nothing for a
        document without a row. */
    void removeDocument (DocumentCore& document);

    /** The document's row, or null. */
    const Row* findRow (const DocumentCore& document) const;

    int getNumRows() const noexcept     { return (int) rows.size(); }

    /** Takes a new host track index for the document's row (the "DAW" order); a row never
        chosen takes the last-chosen time of a new row with that index, and one never placed
        by hand the index as its custom position. */
    void setHostTrackIndex (const DocumentCore& document, int hostTrackIndex);

    //==============================================================================
    /** The documents (optionally only those marked as reference) in the current sorting:
        "DAW" and "Custom" ascending by host track index and custom position, "Recent" and
        "Pitch" descending by last-chosen time and mean pitch. */
    std::vector<DocumentCore*> getSortedDocuments (bool referenceOnly) const;

    Sorting getSorting() const noexcept     { return sorting; }
    void setSorting (Sorting newSorting) noexcept   { sorting = newSorting; }

    /** Stamps the document's row as chosen at the time (system milliseconds). */
    void chooseDocument (const DocumentCore& document, juce::int64 timeMs);

    /** Sets the document's reference flag; a changed flag tells its document's host. */
    void setReference (const DocumentCore& document, bool reference);

    /** Renumbers the custom positions in the order given (the rows from top to bottom as the
        user dragged them; rows not listed follow in their current order). Every row whose
        position changed tells its document's host; true when any changed. */
    bool reorderRows (const std::vector<const DocumentCore*>& topToBottom);

    //==============================================================================
    /** The document's row settings for its plug-in state; -1, -1, false without a row. */
    TrackChooserRowSettings writeTrackSettings (const DocumentCore& document) const;

    /** Applies restored row settings: only to a document with a row, and only when the
        position is not negative. True when they were applied. */
    bool restoreTrackSettings (const DocumentCore& document, const TrackChooserRowSettings& settings);

    //==============================================================================
    /** The shortcut scheme index, 0 .. 6 ("F1 - F12" by default). */
    int getShortcutSchemeIndex() const noexcept     { return shortcutSchemeIndex; }
    /** Takes a scheme index, clamped to 0 .. 6. */
    void setShortcutSchemeIndex (int index) noexcept;

    /** The reference colour mode: 0 default, 1 the host's colour (the default), 2 shadow. */
    int getReferenceColourMode() const noexcept     { return referenceColourMode; }
    /** Takes a reference colour mode, clamped to 0 .. 2. */
    void setReferenceColourMode (int mode) noexcept;

    //==============================================================================
    /** The chooser on screen, or null while the project has none; it goes with the model. */
    TrackChooserView* getView() const noexcept   { return view.get(); }
    void setView (std::unique_ptr<TrackChooserView> newView) noexcept   { view = std::move (newView); }

private:
    Row* findRowToChange (const DocumentCore& document);

    const bool araMode;
    std::map<DocumentCore*, Row, std::less<>> rows;
    Sorting sorting = Sorting::daw;
    int shortcutSchemeIndex = 0;
    int referenceColourMode = 1;
    /** Last, so that it goes before the rows it shows. */
    std::unique_ptr<TrackChooserView> view;

    JUCE_DECLARE_NON_COPYABLE (TrackChooserModel)
};

} // namespace kaloret
