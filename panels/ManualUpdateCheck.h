#pragma once

namespace kaloret
{

/** What the settings panel's "Check Now" and "Download" ask of the update check. */
class ManualUpdateCheck
{
public:
    virtual ~ManualUpdateCheck() = default;

    /** True when there is an update check to ask. */
    virtual bool exists() const = 0;

    /** Asks the server now: 1 an update is available, 0 none, negative when no answer
        could be read. Blocks until then. */
    virtual int runUpdateCheck() = 0;

    /** Opens the download link of the last check, when there is one. */
    virtual void openUpdateLink() = 0;
};

/** The process-wide update check (UpdateCheck::getInstance), which may not exist. */
ManualUpdateCheck& getProcessUpdateCheck();

} // namespace kaloret
