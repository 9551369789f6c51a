// The plug-in's window is made here, in the window's library, so that the plug-in class and
// everything below it build without seeing a window or panel header.
#include "editor/window/CorvessaEditor.h"

#include "processor/CorvessaProcessor.h"

juce::AudioProcessorEditor* CorvessaProcessor::createEditor()
{
    return new CorvessaEditor (*this);
}
