#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace corvessa::test
{

// Files a hostile (or careless) local program can put where the plug-in reads: a named pipe,
// whose opening for reading waits for a writer, and a link to an endless device.

// Makes a named pipe (FIFO) at the file's place; false when something is there already.
bool makeNamedPipe (const juce::File& file);

// Runs `operation` on this thread and tells whether it returned within `limitMs` (a bound for a
// reader that waits for ever, never a speed requirement). Should it still run by then, a helper
// thread gets it loose, so that a missing fix fails the test instead of hanging the suite: it
// opens each of `pipes` for writing and closes it again (a reader waiting in its open goes on
// and finds an empty file), and points every descriptor of this process that is open on one of
// the pipes or on the endless /dev/zero at /dev/null instead (an endless read ends). It keeps
// doing so until the operation returns; the result is then false.
bool returnsWithin (int limitMs, const std::function<void()>& operation, const juce::Array<juce::File>& pipes = {});

} // namespace corvessa::test
