#pragma once

#include "ViewTestSupport.h"

#include "files/AudioFileFormats.h"
#include "files/StoredDocumentState.h"
#include "panels/InfoWindow.h"
#include "support/AudioFileIO.h"
#include "support/ToneGenerators.h"
#include "support/VersionOneRecord.h"

#include <gtest/gtest.h>

namespace kaloret::statetest
{

/** The document's state as writeState writes it. */
inline juce::MemoryBlock stateOf (MainComponent& document)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (document.writeState (out));
    return out.getMemoryBlock();
}

/** Reads a plain state into the document. */
inline bool readInto (MainComponent& document, const juce::MemoryBlock& state)
{
    juce::MemoryInputStream in (state, false);
    return document.readState (in, {});
}

/** The side-bar block the document writes. */
inline juce::MemoryBlock sideBarBlockOf (MainComponent& document)
{
    StoredDocumentState state;
    const auto bytes = stateOf (document);
    juce::MemoryInputStream in (bytes, false);
    EXPECT_EQ (state.read (in), StoredDocumentState::ReadResult::read);
    return state.sideBarBlock;
}

/** The message boxes shown over the document, oldest first. */
inline std::vector<InfoWindow*> messageBoxesOf (MainComponent& document)
{
    std::vector<InfoWindow*> boxes;
    for (auto* child : document.getChildren())
        if (auto* box = dynamic_cast<InfoWindow*> (child))
            boxes.push_back (box);
    return boxes;
}

/** The edit-model block of the document's clips and placements as version 1 wrote it. */
inline juce::MemoryBlock versionOneEditBlock (MainComponent& document)
{
    const auto& model = document.editModel;
    juce::MemoryOutputStream out;
    out.writeInt ((int) model.noteModels.size());
    for (const auto& [id, clip] : model.noteModels)
    {
        out.writeInt (id);
        testsignals::writeVersionOneRecord (*clip, out);
    }
    out.writeInt ((int) model.placements.size());
    for (const auto& [id, p] : model.placements)
    {
        out.writeInt (id);
        out.writeInt (p->clipId);
        for (const double value : { p->start, p->end, p->hostEnd, p->offset, p->sourceEnd, p->scale })
            out.writeDouble (value);
        out.writeInt (p->startFrame);
        out.writeInt (p->endFrame);
        out.writeString (p->name);
    }
    out.writeInt (0);
    out.writeInt (0);
    out.writeDouble (model.tempo);
    out.writeFloat (model.referenceFrequency);
    return out.getMemoryBlock();
}

//==============================================================================
/** Documents, takes on disk and clips that play them. */
class StateFixture : public ::testing::Test
{
public:
    std::unique_ptr<MainComponent> makeDocument (bool standalone)
    {
        return viewtest::makeDocument (standalone, settings.properties.get());
    }

    /** A one-second tone written as a WAV file in the scratch folder. */
    juce::File writeTake (const juce::String& name, int samples = 44100)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (test::writeWavFile (file, { test::makeHarmonicTone (220.0, 44100.0, samples, { 0.3f }) }, 44100.0, 16));
        return file;
    }

    /** Gives the document a clip playing the file as placement placementId; with ownReader
        the slot plays the file beside the main audio, else the file becomes the main audio. */
    RenderTrackSlot& placeTake (MainComponent& document, const juce::File& file, int placementId, int clipId,
                                bool ownReader, int frames = 120)
    {
        viewtest::addVoicedClip (document, clipId, placementId, 0.0, frames);
        if (document.formatManager.getNumKnownFormats() == 0)
            registerAudioFileFormats (document.formatManager);
        auto reader = openAudioFile (document.formatManager, file);
        EXPECT_NE (reader, nullptr);
        auto slot = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, reader.get(), true);
        slot->noteModelId = clipId;
        slot->sourcePath = file.getFullPathName();
        slot->isAddedFile = ownReader;
        slot->tailPad = 77;
        slot->endSample = 44100;
        document.clipReaders.push_back (std::move (reader));
        if (! ownReader)
            document.audioFilePath = file.getFullPathName();
        auto& placed = *slot;
        document.renderSlots[placementId] = std::move (slot);
        return placed;
    }

    void SetUp() override    { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    viewtest::TemporarySettings settings;
    testsignals::ScratchDirectory scratch { "kaloret-document-state" };
    juce::File folder = scratch.getDirectory();
};

} // namespace kaloret::statetest
