/*
 * Helpers that build a document, write clips and placements straight into its edit model, and run
 * the message loop so that asynchronous work can finish. The model owns what is added, and using
 * an id again replaces the earlier object.
 */
#include "ViewTestSupport.h"

#include "files/ExportTask.h"

namespace kaloret::viewtest
{

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

std::unique_ptr<MainComponent> makeDocument (bool standalone, juce::PropertiesFile* settings)
{
    MainComponent::Setup setup;
    setup.standalone = standalone;
    setup.settings = settings;
    setup.showMenuButton = ! standalone;
    return std::make_unique<MainComponent> (setup);
}

// The returned reference holds only while the model keeps that placement.
ClipPlacement& addVoicedClip (MainComponent& document, int clipId, int placementId, double start, int frames,
                              float fundamentalHz)
{
    test::SteadyClip clip;
    clip.fundamentalHz = fundamentalHz;
    auto& model = document.editModel;
    model.noteModels[clipId] = std::make_unique<NoteModel> (&model, clipId, test::makeSteadyAnalysis (clip, frames), 440.0f);
    // Converts frames to seconds: 441 frames give 441 * 256 / 44100 = 2.56.
    const double length = frames * 256.0 / 44100.0;
    model.placements[placementId] = std::make_unique<ClipPlacement> (&model, clipId, start, start + length, 0.0, length,
                                                                     1.0, "Clip " + juce::String (placementId + 1));
    return *model.placements[placementId];
}

// The clip id is 1000 + placementId, so placement 2 refers to clip 1002, and no note model is
// added for it.
void addPlacementEndingAt (MainComponent& document, int placementId, double end)
{
    auto& model = document.editModel;
    model.placements[placementId] = std::make_unique<ClipPlacement> (&model, 1000 + placementId, 0.0, end, 0.0, end, 1.0,
                                                                     "Clip " + juce::String (placementId + 1));
    // Without frames the placement measures no length of its own.
    model.placements[placementId]->end = end;
}

bool waitForExportEnd (MainComponent& document)
{
    if (! document.exportTask->waitForRender (60000))
        return false;
    // Rendering is over by now, but isExporting may clear only through messages, so the loop runs
    // for up to 100 * 20 ms, about 2 s.
    for (int i = 0; i < 100 && document.exportTask->isExporting(); ++i)
        runMessageLoop (20);
    return ! document.exportTask->isExporting();
}

} // namespace kaloret::viewtest
