#pragma once

#include "platform/ara/HostInstance.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kaloret::ara
{

class DocumentController;

/** What the plug-in's ARA factory tells a host, and how it makes a document controller. */
struct FactoryConfig
{
    int32_t lowestSupportedApiGeneration = 0;
    int32_t highestSupportedApiGeneration = 0;
    std::string factoryId;
    std::string plugInName;
    std::string manufacturerName;
    std::string informationUrl;
    std::string version;
    std::string documentArchiveId;
    std::vector<std::string> compatibleDocumentArchiveIds;
    std::vector<int32_t> analyzableContentTypes;
    int32_t supportedPlaybackTransformationFlags = 0;
    bool supportsStoringAudioFileChunks = false;

    /** Makes the document controller for one host document. */
    std::function<std::unique_ptr<DocumentController> (const HostInstance&)> createDocumentController;
};

} // namespace kaloret::ara
