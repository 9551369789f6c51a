#pragma once

#include <juce_core/juce_core.h>

// The role an instance takes among the instances that keep in step, as the state stores it and
// the sync link runs it. It lives with the state, which stores and checks it, so that the state
// needs nothing of the sync link. Pure; any thread.
namespace InstanceSync
{
enum class Mode : int
{
    Off = 0,
    Leader = 1,
    Follower = 2
};

// 0, 1 and 2 map to themselves, anything else to Off.
Mode toMode (int value) noexcept;
// "Off", "Leader" or "Follower"; any other value gives "Off".
juce::String getModeName (Mode mode);
// The same for a stored or reported role number (getSyncMode); any other number is "Off".
juce::String getModeName (int mode);
} // namespace InstanceSync
