#include "projects/ProjectLibraryStorage.h"

#include "projects/ProjectFileDocument.h"

#include "kit/platform/RegularFileReader.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>

juce::File getProjectLibraryFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("VELMAR")
               .getChildFile ("Corvessa")
               .getChildFile ("projects");
}

juce::Array<juce::File> listProjectFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;

    if (! folder.isDirectory())
        return files;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.json"))
        if (! file.getFileName().startsWithChar ('.'))
            files.add (file);

    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension(), false) < 0;
    });

    return files;
}

std::vector<ProjectLibraryEntry> makeProjectLibraryEntries (const juce::Array<juce::File>& files)
{
    std::vector<ProjectLibraryEntry> entries;
    entries.reserve ((size_t) files.size());

    for (const auto& file : files)
        entries.push_back ({ file, readProjectDisplayName (file), readProjectDescription (file) });

    std::stable_sort (entries.begin(), entries.end(), [] (const ProjectLibraryEntry& a, const ProjectLibraryEntry& b)
    {
        return a.name.compareNatural (b.name, false) < 0;
    });

    return entries;
}

juce::String hashFileContents (const juce::File& file)
{
    // Only what a load would read: a link to an endless device or a pipe must not stall a save.
    const auto content = velmar::readRegularFile (file, maxProjectFileBytes);

    if (! content.wasRead())
        return {};

    return juce::SHA256 (content.bytes.getData(), content.bytes.getSize()).toHexString();
}

bool readProjectFileBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();

    // A pipe or a device in the library is refused without waiting for it.
    auto content = velmar::readRegularFile (file, maxProjectFileBytes);

    if (! content.wasRead() || content.bytes.isEmpty())
        return false;

    bytes.swapWith (content.bytes);
    return true;
}

bool replaceProjectFileText (const juce::File& file, const juce::String& text)
{
    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory())
        return false;

    // The framework's own temporary name adds a dot and a suffix to the target's name, which
    // passes 255 bytes for long names that fit themselves (79 CJK characters).
    juce::TemporaryFile temporary (file, getFolderChild (folder, ".corvessa-save-" + juce::Uuid().toString() + ".tmp"));

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        const auto* utf8 = text.toRawUTF8();
        const auto size = text.getNumBytesAsUTF8();

        if (! out.write (utf8, size))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // A short write (a full disk, a size limit) is no error to the stream: count the bytes.
    if (temporary.getFile().getSize() != (juce::int64) text.getNumBytesAsUTF8())
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

juce::File getFolderChild (const juce::File& folder, const juce::String& fileName)
{
    jassert (fileName.isNotEmpty() && ! fileName.containsChar (juce::File::getSeparatorChar())
             && fileName != "." && fileName != "..");

    // The lookup takes "./" for the folder itself and appends what follows as it stands.
    return folder.getChildFile ("./" + fileName);
}

juce::String makeProjectFileStem (const juce::String& name)
{
    auto stem = juce::File::createLegalFileName (name.trim());

    while (stem.isNotEmpty() && (stem[0] == '.' || juce::CharacterFunctions::isWhitespace (stem[0])))
        stem = stem.substring (1);

    return stem;
}

juce::File chooseProjectSaveTarget (const juce::File& folder, const juce::String& name,
                                    const juce::File& currentProjectFile)
{
    const auto trimmed = name.trim();

    if (currentProjectFile.existsAsFile() && readProjectDisplayName (currentProjectFile).equalsIgnoreCase (trimmed))
        return currentProjectFile;

    for (const auto& file : listProjectFiles (folder))
        if (readProjectDisplayName (file).equalsIgnoreCase (trimmed))
            return file;

    // The extension replaces the text after the stem's last dot. (The framework's
    // withFileExtension looks the new name up as a child again, which a leading "~" escapes.)
    auto stem = makeProjectFileStem (trimmed);

    if (const auto dot = stem.lastIndexOfChar ('.'); dot > 0)
        stem = stem.substring (0, dot);

    const auto target = getFolderChild (folder, stem + ".json");

    if (! target.exists())
        return target;

    // The stem's file holds another project (two names can share a stem: "Song v1.2" and
    // "Song v1.3" are both stored as "Song v1"); never take it over.
    for (int number = 2;; ++number)
    {
        const auto sibling = getFolderChild (folder, stem + " (" + juce::String (number) + ").json");

        if (! sibling.exists())
            return sibling;
    }
}
