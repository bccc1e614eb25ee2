#pragma once

// A simulated ARA host driving the plug-in's document controller through its factory, with
// processors bound to it as a host binds its plug-in instances.

#include "platform/ara/SimulatedHost.h"
#include "plugin/ARADocumentController.h"
#include "plugin/ARATrack.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginFixture.h"

#include <memory>
#include <vector>

namespace kaloret::test
{

class AraHostFixture : public PluginFixture
{
protected:
    static constexpr int32_t allRoles = ara::PlugInInstanceRole::playbackRenderer | ara::PlugInInstanceRole::editorRenderer
                                      | ara::PlugInInstanceRole::editorView;

    void TearDown() override
    {
        // Instances go before their document controller, as in a host.
        editors.clear();
        processors.clear();
        host.reset();
        PluginFixture::TearDown();
    }

    /** The host and its document controller, made through the plug-in's factory. */
    ARADocumentController& makeController (ara::test::SimulatedHost::Options options = {})
    {
        host = std::make_unique<ara::test::SimulatedHost> (options);
        return static_cast<ARADocumentController&> (host->createDocumentController (makeAraFactoryConfig()));
    }

    ARADocumentController& controller()   { return static_cast<ARADocumentController&> (host->getController()); }

    /** A processor the host binds to the controller with the roles given. */
    PluginProcessor& bindProcessor (int32_t assignedRoles)
    {
        processors.push_back (makeProcessor());
        processors.back()->bindToDocumentController (&host->getController(), allRoles, assignedRoles);
        return *processors.back();
    }

    /** The editor a host opens for a processor; the document it shows. */
    MainComponent* openEditor (PluginProcessor& processor)
    {
        editors.emplace_back (static_cast<PluginEditor*> (processor.createEditor()));
        return editors.back()->getCurrentDocument();
    }

    ara::RegionSequence* plugInSequence (ara::test::HostSequence* sequence)   { return host->plugInObject (sequence); }

    ARATrack* trackOf (ara::test::HostSequence* sequence)   { return controller().findTrack (plugInSequence (sequence)); }

    std::unique_ptr<ara::test::SimulatedHost> host;
    std::vector<std::unique_ptr<PluginProcessor>> processors;
    std::vector<std::unique_ptr<PluginEditor>> editors;
};

} // namespace kaloret::test
