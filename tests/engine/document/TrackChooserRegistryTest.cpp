/*
 * Checks the per-project list of documents behind the track chooser: its sortings, the custom
 * order, reference marks, the settings stored in the plug-in state, and moves between projects. A
 * document is entered under its project's identifier, and the tests then go through the chooser
 * itself or through free functions that look it up by project. The changed flag of a document
 * shows whether an operation touched its stored row. The chooser deals in plain document pointers,
 * so rows are removed before their documents are destroyed.
 */
#include "DocumentCoreTestFixture.h"

#include "engine/document/PluginStateTail.h"
#include "engine/document/ProjectIdentifierRegistry.h"
#include "engine/document/TrackChooserRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kaloret
{
namespace
{

using Sorting = TrackChooserModel::Sorting;

/** A document with one placed clip of a steady voice; unvoiced when hz is 0. */
struct TrackDocument : DocumentCore
{
    explicit TrackDocument (float hz = 220.0f)
    {
        test::SteadyClip clip;
        // An unvoiced clip still gets a valid frequency of 220 Hz. It is the voiced flag that
        // leaves it without a pitch.
        clip.fundamentalHz = hz > 0.0f ? hz : 220.0f;
        clip.voiced = hz > 0.0f;
        editModel.noteModels[0] = std::make_unique<NoteModel> (&editModel, 0, test::makeSteadyAnalysis (clip, 200), 440.0f);
        editModel.placements[0] = std::make_unique<ClipPlacement> (&editModel, 0, 0.0, 1.0, 0.0, 1.0, 1.0, "Clip");
    }
};

/** A project of its own for each use. */
const ProjectIdentifier* freshProject()
{
    // The counter gives a new name per call, so no test finds rows that another one left in the
    // registry.
    static int next = 0;
    return ProjectIdentifierRegistry::findOrCreate ("chooser-test-" + juce::String (next++));
}

/** Documents of one project with the host track indices given, each entered in its chooser. */
struct ProjectFixture
{
    ProjectFixture (std::initializer_list<int> hostIndices, std::initializer_list<float> pitches = {})
    {
        auto pitch = pitches.begin();
        for (auto index : hostIndices)
        {
            // Documents beyond the end of the pitch list get 220 Hz.
            documents.push_back (std::make_unique<TrackDocument> (pitch != pitches.end() ? *pitch++ : 220.0f));
            addDocumentToTrackChooser (project, *documents.back(), index);
        }
        // The flags are cleared once the rows are entered, so that a test sees just the changes it
        // causes itself.
        for (auto& document : documents)
            document->changed = false;
    }

    /** The rows go with the documents, as their instances take them out. */
    ~ProjectFixture()
    {
        // Some tests have already removed or moved a document, so this is also called for
        // documents that the project no longer lists.
        for (auto& document : documents)
            removeDocumentFromTrackChooser (project, *document);
    }

    TrackChooserModel& chooser()    { return *TrackChooserRegistry::find (project); }
    DocumentCore* at (size_t i)     { return documents[i].get(); }

    /** Indices into documents, in the chooser's sorting. */
    std::vector<int> sortedIndices (bool referenceOnly = false)
    {
        std::vector<int> indices;
        // The outer loop follows the chooser's order, so a result of { 1, 2, 0 } means that the
        // document created second is in the top row.
        for (auto* document : chooser().getSortedDocuments (referenceOnly))
            for (size_t i = 0; i < documents.size(); ++i)
                if (documents[i].get() == document)
                    indices.push_back ((int) i);
        return indices;
    }

    std::vector<bool> changedFlags()
    {
        std::vector<bool> flags;
        for (auto& document : documents)
            flags.push_back (document->changed);
        return flags;
    }

    // This initialiser runs before the constructor's body, which already needs the project to
    // enter the documents.
    const ProjectIdentifier* project = freshProject();
    std::vector<std::unique_ptr<TrackDocument>> documents;
};

TrackChooserRowSettings storedRow (const ProjectIdentifier* project, const DocumentCore& document)
{
    juce::MemoryOutputStream out;
    writeTrackChooserSettings (project, document, out);
    EXPECT_EQ (out.getDataSize(), (size_t) TrackChooserRowSettings::storedSize);

    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    TrackChooserRowSettings settings;
    // The fields are read in their stored order: an int, a 64-bit int and a bool, 13 bytes in
    // JUCE's stream format.
    settings.position = in.readInt();
    settings.lastChosenTime = in.readInt64();
    settings.reference = in.readBool();
    return settings;
}

//==============================================================================
TEST (TrackChooserModel, EachSortingOrdersTheRowsByItsKey)
{
    // Host indices 2, 0, 1 under "DAW" come in host order.
    {
        ProjectFixture project ({ 2, 0, 1 });
        EXPECT_EQ (project.sortedIndices(), (std::vector<int> { 1, 2, 0 }));
        // Until rows are dragged, their custom order follows the host indices, so it matches the
        // order above.
        project.chooser().setSorting (Sorting::custom);
        EXPECT_EQ (project.sortedIndices(), (std::vector<int> { 1, 2, 0 }));
    }

    // "Recent": the row just chosen first, the rows never chosen after it in host order.
    {
        ProjectFixture project ({ 2, 0, 1, 3 });
        project.chooser().setSorting (Sorting::recent);
        // A row never chosen starts with a time of neverChosenTime minus its host index. Index 0
        // thus counts as the latest of them and index 3 as the earliest, which yields the host
        // order.
        EXPECT_EQ (project.sortedIndices(), (std::vector<int> { 1, 2, 0, 3 }));
        project.chooser().chooseDocument (*project.at (3), juce::Time::currentTimeMillis() - 1000);
        project.chooser().chooseDocument (*project.at (0), juce::Time::currentTimeMillis());
        EXPECT_EQ (project.sortedIndices(), (std::vector<int> { 0, 3, 1, 2 }));
    }

    // "Pitch": 67 before 60, a document without voiced frames last.
    {
        ProjectFixture project ({ 0, 1, 2 }, { 0.0f, 261.6256f, 391.9954f });
        // The mean pitch is a MIDI note number: 261.6256 Hz is 60 and 391.9954 Hz is 67. A
        // document without voiced frames gives 0 and therefore sorts last.
        EXPECT_NEAR (getDocumentMeanPitch (*project.at (1)), 60.0f, 0.01f);
        EXPECT_NEAR (getDocumentMeanPitch (*project.at (2)), 67.0f, 0.01f);
        EXPECT_EQ (getDocumentMeanPitch (*project.at (0)), 0.0f);
        project.chooser().setSorting (Sorting::pitch);
        EXPECT_EQ (project.sortedIndices(), (std::vector<int> { 2, 1, 0 }));
    }

    const struct { int stored; Sorting sorting; const char* name; } names[] = {
        { 0, Sorting::daw, "DAW" }, { 1, Sorting::recent, "Recent" }, { 2, Sorting::pitch, "Pitch" },
        { 3, Sorting::custom, "Custom" }, { 17, Sorting::custom, "Custom" }, { -1, Sorting::custom, "Custom" },
    };
    for (const auto& n : names)
    {
        EXPECT_EQ (TrackChooserModel::sortingFromIndex (n.stored), n.sorting) << n.stored;
        EXPECT_STREQ (TrackChooserModel::getSortingName (TrackChooserModel::sortingFromIndex (n.stored)), n.name);
    }
}

TEST (TrackChooserModel, DraggingTheThirdRowAboveTheFirstMovesTheOthersDownAndEachStateStoresIt)
{
    ProjectFixture project ({ 0, 1, 2 });
    auto& chooser = project.chooser();
    chooser.setSorting (Sorting::custom);

    // The rows from top to bottom as the drag left them.
    EXPECT_TRUE (chooser.reorderRows ({ project.at (2), project.at (0), project.at (1) }));
    EXPECT_EQ (project.sortedIndices(), (std::vector<int> { 2, 0, 1 }));
    EXPECT_EQ (project.changedFlags(), (std::vector<bool> { true, true, true }));

    // Listed by document and not by row: the first document is now in row 1, the second in row 2
    // and the third, which was dragged, in row 0.
    const int positions[] = { 1, 2, 0 };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (storedRow (project.project, *project.at (i)).position, positions[i]) << i;

    // The same order again changes nothing and tells no host.
    for (auto& document : project.documents)
        document->changed = false;
    EXPECT_FALSE (chooser.reorderRows ({ project.at (2), project.at (0), project.at (1) }));
    EXPECT_EQ (project.changedFlags(), (std::vector<bool> { false, false, false }));

    // A removed row's followers move up and tell their hosts.
    removeDocumentFromTrackChooser (project.project, *project.at (2));
    EXPECT_EQ (chooser.getNumRows(), 2);
    EXPECT_EQ (storedRow (project.project, *project.at (0)).position, 0);
    EXPECT_EQ (storedRow (project.project, *project.at (1)).position, 1);
    // The remaining two moved from rows 1 and 2 to 0 and 1, so their stored positions changed. The
    // removed document is not flagged.
    EXPECT_EQ (project.changedFlags(), (std::vector<bool> { true, true, false }));
}

TEST (TrackChooserModel, RowSettingsGoThroughThePluginStateOnlyForListedRows)
{
    ProjectFixture project ({ 4 });
    auto& document = *project.at (0);
    TrackDocument stranger;

    // Not listed, or no chooser at all: -1, -1, false.
    for (const auto* key : { project.project, freshProject() })
    {
        const auto row = storedRow (key, stranger);
        EXPECT_EQ (row.position, -1);
        EXPECT_EQ (row.lastChosenTime, -1);
        EXPECT_FALSE (row.reference);
    }

    struct Case
    {
        TrackChooserRowSettings stored;
        bool applied;
    };
    // A stored position of -1 marks a document that had no row when it was saved. Such settings
    // are read in full, so the call succeeds, but the present row is left as it is.
    const Case cases[] = {
        { { 3, 1234, true }, true },
        { { -1, 99, false }, false },
        { { 0, 77, false }, true },
    };

    // This is what a new row at host index 4 starts with: the index as its position, and a time 4
    // below neverChosenTime. It changes just with the applied cases, so the second case still
    // expects the values of the first.
    auto expected = TrackChooserRowSettings { 4, TrackChooserModel::neverChosenTime - 4, false };
    for (const auto& c : cases)
    {
        juce::MemoryOutputStream out;
        writeTrackChooserRowSettings (c.stored, out);
        out.writeInt (12345); // what follows stays in step
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        EXPECT_TRUE (restoreTrackChooserSettings (project.project, document, in));
        EXPECT_EQ (in.readInt(), 12345);

        if (c.applied)
            expected = c.stored;
        const auto row = storedRow (project.project, document);
        EXPECT_EQ (row.position, expected.position) << c.stored.position;
        EXPECT_EQ (row.lastChosenTime, expected.lastChosenTime) << c.stored.position;
        EXPECT_EQ (row.reference, expected.reference) << c.stored.position;
    }

    // A row cut short is damaged and changes nothing.
    juce::MemoryOutputStream out;
    writeTrackChooserRowSettings ({ 9, 9, false }, out);
    // The missing byte is the reference flag at the end. Position and time could still be read,
    // yet the position must stay 0 from the last applied case and not become 9.
    juce::MemoryInputStream cut (out.getData(), out.getDataSize() - 1, false);
    EXPECT_FALSE (restoreTrackChooserSettings (project.project, document, cut));
    EXPECT_EQ (storedRow (project.project, document).position, expected.position);
}

TEST (TrackChooserModel, ProjectQueriesAnswerForTheProjectsChooser)
{
    ProjectFixture project ({ 0, 1, 2 });
    const auto* none = freshProject();

    EXPECT_TRUE (hasTrackChooserRows (project.project));
    EXPECT_FALSE (hasTrackChooserRows (none));
    // The value follows the chooser's reference colour mode, as the calls further down show. It
    // starts at 1, and 0 stands for a project without a chooser.
    EXPECT_EQ (findTrackChooserValue (project.project), 1);
    EXPECT_EQ (findTrackChooserValue (none), 0);
    EXPECT_TRUE (getChooserTracks (none).empty());
    EXPECT_EQ (getChooserShortcutSchemeName (none), "");

    // Reference tracks come in the sorting, last first.
    project.chooser().setReference (*project.at (0), true);
    project.chooser().setReference (*project.at (2), true);
    EXPECT_EQ (project.changedFlags(), (std::vector<bool> { true, false, true }));
    EXPECT_EQ (getChooserTracks (project.project), (std::vector<DocumentCore*> { project.at (2), project.at (0) }));
    EXPECT_EQ (project.sortedIndices (true), (std::vector<int> { 0, 2 }));

    // Indices above the last scheme give an empty name, while the negative one gives the same name
    // as index 0.
    const struct { int index; const char* name; } schemes[] = {
        { 0, "F1 - F12" }, { 3, "shift + F1-F12" }, { 4, "ctrl + 1-9" }, { 5, "alt + 1-9" },
        { 6, "" }, { 99, "" }, { -5, "F1 - F12" },
    };
    for (const auto& s : schemes)
    {
        project.chooser().setShortcutSchemeIndex (s.index);
        EXPECT_EQ (getChooserShortcutSchemeName (project.project), s.name) << s.index;
    }

    project.chooser().setReferenceColourMode (2);
    EXPECT_EQ (findTrackChooserValue (project.project), 2);
    // A mode of 7 is refused and the mode set before it stays.
    project.chooser().setReferenceColourMode (7);
    EXPECT_EQ (findTrackChooserValue (project.project), 2);

    for (size_t i = 0; i < 3; ++i)
        removeDocumentFromTrackChooser (project.project, *project.at (i));
    EXPECT_FALSE (hasTrackChooserRows (project.project));
}

TEST (TrackChooserModel, ADocumentMovingToAnotherProjectKeepsItsRow)
{
    ProjectFixture project ({ 0, 5 });
    auto& moving = *project.at (1);
    project.chooser().setSorting (Sorting::custom);
    // This gives the moving document custom position 0 while its host index is 5, so the checks
    // below can tell a kept position from one derived anew from the host index.
    project.chooser().reorderRows ({ project.at (1), project.at (0) });
    project.chooser().setReference (moving, true);
    project.chooser().chooseDocument (moving, 4242);

    const auto* other = ProjectIdentifierRegistry::findOrCreate ("chooser-test-other-project");
    TrackChooserRegistry::moveDocumentToProject (moving, other);
    EXPECT_EQ (project.chooser().getNumRows(), 1);
    // The document left behind moves up from row 1 to close the gap.
    EXPECT_EQ (storedRow (project.project, *project.at (0)).position, 0);

    const auto* row = TrackChooserRegistry::find (other)->findRow (moving);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->hostTrackIndex, 5);
    EXPECT_EQ (row->customPosition, 0);
    EXPECT_EQ (row->lastChosenTime, 4242);
    EXPECT_TRUE (row->reference);
    EXPECT_FALSE (TrackChooserRegistry::find (other)->isAraMode());

    // Moving it where it is changes nothing.
    TrackChooserRegistry::moveDocumentToProject (moving, other);
    EXPECT_EQ (TrackChooserRegistry::find (other)->getNumRows(), 1);
    // The fixture's destructor removes rows just from its own project, so the row in the other one
    // has to be taken out here, before the document is destroyed.
    removeDocumentFromTrackChooser (other, moving);
}

} // namespace
} // namespace kaloret
