// The plug-in's window is made here, in the window's library, so that the plug-in class and
// everything below it build without seeing a window or panel header.
#include "editor/window/CorvessaEditor.h"

#include "editor/look/GridFittedTypeface.h"
#include "processor/CorvessaProcessor.h"

juce::AudioProcessorEditor* CorvessaProcessor::createEditor()
{
    // Before any part of the window exists: a text field that lays its text out while it is
    // built would otherwise keep the unfitted face of its font.
    GridFittedTypeface::installForAllFonts();
    return new CorvessaEditor (*this);
}
