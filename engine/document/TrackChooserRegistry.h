#pragma once

#include "engine/document/ProjectIdentifier.h"
#include "engine/document/TrackChooserModel.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace kaloret
{

class DocumentCore;

//==============================================================================
/** The track choosers of the plug-in's host projects, one per ProjectIdentifier (null is a
    key like any other). A chooser is made with its project's first document, or by the ARA
    document controller, and deleted with the other shared objects at the last release.
    Message thread only.
*/
class TrackChooserRegistry
{
public:
    /** The project's chooser, made (with the ARA mode given) when it has none. */
    static TrackChooserModel& createForProject (const ProjectIdentifier* project, bool araMode);

    /** What makes the view of every chooser made from now on (the plug-in shell sets it);
        without one a chooser has no view. */
    using ViewFactory = std::function<std::unique_ptr<TrackChooserView> (TrackChooserModel&)>;
    static void setViewFactory (ViewFactory factory);

    /** The project's chooser, or null. */
    static TrackChooserModel* find (const ProjectIdentifier* project);

    /** The project whose chooser lists the document; false when none does. */
    static bool findProjectOf (const DocumentCore& document, const ProjectIdentifier*& project);

    /** Moves the document's row from whichever chooser lists it to the project's chooser
        (made when missing), keeping its host track index, position, last-chosen time and
        reference flag. Nothing when the project's chooser lists it already or none does. */
    static void moveDocumentToProject (DocumentCore& document, const ProjectIdentifier* project);

    /** Deletes every chooser. */
    static void clear();

    /** The number of choosers. */
    static int getNumChoosers();
};

//==============================================================================
/** Gives the document a row in its project's chooser (made without ARA mode when missing). */
void addDocumentToTrackChooser (const ProjectIdentifier* project, DocumentCore& document, int hostTrackIndex);

/** Takes the document's row out of the project's chooser; nothing without a chooser. */
void removeDocumentFromTrackChooser (const ProjectIdentifier* project, DocumentCore& document);

/** The project's reference colour mode; 0 without a chooser. */
int findTrackChooserValue (const ProjectIdentifier* project);

/** The documents marked as reference in the project's chooser, in its sorting, last first. */
std::vector<DocumentCore*> getChooserTracks (const ProjectIdentifier* project);

/** True when the project's chooser has at least one row. */
bool hasTrackChooserRows (const ProjectIdentifier* project);

/** Closes the project's chooser wherever it is shown; nothing without one. */
void hideTrackSwitcher (const ProjectIdentifier* project);

/** The project's chooser takes its tracks' names, colours and overviews again while shown. */
void refreshTrackChooserPanel (const ProjectIdentifier* project);

/** The name of the project's shortcut scheme ("F1 - F12" ...); empty for "Disabled" and
    without a chooser. */
juce::String getChooserShortcutSchemeName (const ProjectIdentifier* project);

/** Writes the document's row settings in the project's chooser for its plug-in state;
    -1, -1, false when there is no chooser or no row. */
void writeTrackChooserSettings (const ProjectIdentifier* project, const DocumentCore& document,
                                juce::OutputStream& output);

/** Reads row settings from a restored plug-in state, always all of them so that the stream
    stays in step, and applies them to the document's row in the project's chooser when there
    is one and the position is not negative. False when the stream ends before they are
    complete (damaged data; nothing applied). */
bool restoreTrackChooserSettings (const ProjectIdentifier* project, const DocumentCore& document,
                                  juce::InputStream& input);

} // namespace kaloret
