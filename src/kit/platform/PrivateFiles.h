#pragma once

#include <juce_core/juce_core.h>

namespace velmar
{

// Folders and files that no other account on the machine may change: what another account
// could write into such a folder (a request, a link in place of a sub-folder) would be carried
// out or followed as this user. Any thread.

// Creates the folder and any missing parents, each new one with mode 0700. Folders that are
// already there are left as they are. The failure carries the system's message.
juce::Result createPrivateDirectory (const juce::File& folder);

// Makes an existing folder usable by its owner (read, write, search) and takes the right to
// write in it from group and others; no other right is ever added. False when the mode could
// not be set (the folder is missing, or belongs to another account).
bool letOnlyOwnerWriteInFolder (const juce::File& folder);

// Writes the bytes to a new file of mode 0600. Fails when anything is already at that path (a
// link included, which is never followed); a file it created and could not fill is removed.
bool writeNewPrivateFile (const juce::File& file, const void* data, size_t numBytes);

} // namespace velmar
