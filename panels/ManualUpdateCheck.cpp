/*
 * Forwards the ManualUpdateCheck calls to the process-wide UpdateCheck, looking the instance up on
 * each call instead of keeping a pointer to it.
 */
#include "panels/ManualUpdateCheck.h"

#include "commands/UpdateCheck.h"

namespace kaloret
{

namespace
{

class ProcessUpdateCheck final  : public ManualUpdateCheck
{
public:
    bool exists() const override   { return UpdateCheck::getInstance() != nullptr; }

    int runUpdateCheck() override
    {
        if (auto* check = UpdateCheck::getInstance())
            return check->runUpdateCheck (true);
        // The same 0 as for no update; exists() tells the two cases apart.
        return 0;
    }

    void openUpdateLink() override
    {
        if (auto* check = UpdateCheck::getInstance())
            check->openUpdateLink();
    }
};

} // namespace

ManualUpdateCheck& getProcessUpdateCheck()
{
    static ProcessUpdateCheck check;
    return check;
}

} // namespace kaloret
