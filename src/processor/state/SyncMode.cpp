/*
 * Maps stored role numbers to InstanceSync::Mode and modes to display names: 1 gives Leader, 2
 * gives Follower, every other number gives Off.
 */
#include "processor/state/SyncMode.h"

namespace InstanceSync
{
Mode toMode (int value) noexcept
{
    switch (value)
    {
        case 1:  return Mode::Leader;
        case 2:  return Mode::Follower;
        default: return Mode::Off;
    }
}

juce::String getModeName (int mode)
{
    return getModeName (toMode (mode));
}

juce::String getModeName (Mode mode)
{
    switch (mode)
    {
        case Mode::Leader:   return "Leader";
        case Mode::Follower: return "Follower";
        case Mode::Off:      break;
    }
    return "Off";
}
} // namespace InstanceSync
