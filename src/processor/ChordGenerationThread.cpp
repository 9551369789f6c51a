// The background thread that turns the state into a compiled bank after each change.
#include "processor/CompileService.h"

ChordGenerationThread::ChordGenerationThread (CompileService& owner)
    : juce::Thread ("ChordGenerationThread"),
      service (owner)
{
}

ChordGenerationThread::~ChordGenerationThread()
{
    // The service stops the thread before it goes; the framework's stopThread here would kill
    // a thread still compiling after its time-out.
    jassert (! isThreadRunning());
}

void ChordGenerationThread::wake()
{
    wakeEvent.signal();
}

void ChordGenerationThread::run()
{
    while (! threadShouldExit())
    {
        // A time-out only leads back to the exit check.
        if (! wakeEvent.wait (2000))
            continue;

        // A change that arrives during a compile moves the generation: compile again from the
        // newer state until a bank survives to be published.
        while (! threadShouldExit() && ! service.compileLatest())
        {
        }
    }
}
