/*
 * Runs one save of prepared MIDI bytes through a backend of dialog functions. start copies the
 * bytes, picks a legal .mid name in a start folder and opens a chooser. select checks the choice
 * and asks before replacing an existing file. writeFile writes to a hidden temporary file and
 * renames it over the destination. Failures pass through fail, which can hand control back to the
 * backend's error display, and a run ends in finish, which passes one Result to the caller's
 * callback. A shared State owns the run so that dialog callbacks, which hold it weakly, can
 * outlive the controller, and cancel resets it before each run and when the parent is deleted.
 */
#include "kit/clips/MidiFileSaveController.h"

#include "kit/clips/DefaultSaveBackend.h"

namespace velmar
{

namespace
{
    // The legal form of a suggested name; a name of dots alone would climb out of the start
    // folder, so it counts as empty.
    juce::String legalSuggestedName (const juce::String& suggestedName)
    {
        // createLegalFileName strips characters the file system rejects, but the result may still
        // be empty or made only of dots.
        const auto legal = juce::File::createLegalFileName (suggestedName);

        if (legal.containsOnly ("."))
            return {};

        return legal;
    }

    // Chooses the chooser's start folder: the backend's own default when it supplies one, else the
    // user's documents folder if it exists, else the home folder.
    juce::File startFolder (const MidiFileSaveController::Backend& backend)
    {
        if (backend.defaultDirectory != nullptr)
            return backend.defaultDirectory();

        const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

        if (documents.isDirectory())
            return documents;

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }
} // namespace

//==============================================================================
// The one record behind a controller. Dialog callbacks hold it weakly, together with the
// generations they were issued under: runGeneration moves when a run ends, selectionGeneration
// whenever a pending choice or answer is consumed or abandoned, so a late or repeated dialog
// answer finds a moved counter and is dropped.
class MidiFileSaveController::State : public std::enable_shared_from_this<State>,
                                      private juce::ComponentListener
{
public:
    explicit State (Backend b) : backend (std::move (b)) {}

    void start (juce::Component& parentComponent, const juce::MemoryBlock& content, const juce::String& suggestedName,
                const juce::String& layerName, Appearance appearance, ResultCallback callback)
    {
        // Any earlier run is abandoned first. Its result callback is dropped uncalled, its dialogs
        // are dismissed and its generations move, so its late answers are ignored.
        cancel();

        parent = &parentComponent;
        // Listening lets componentBeingDeleted abandon the run if the parent goes away while a
        // dialog is open.
        parentComponent.addComponentListener (this);
        active = true;
        bytes.replaceAll (content.getData(), content.getSize()); // assigning an empty block copies from null
        onResult = std::move (callback);

        // An empty block ends the run at once as failed, before any dialog opens; finish still
        // reports it because parent is already set.
        if (bytes.isEmpty())
        {
            finish ({ Result::failed, {}, "The prepared MIDI file is empty." });
            return;
        }

        auto name = legalSuggestedName (suggestedName);

        // A suggested name of ".." or one made only of illegal characters falls back to
        // Export.mid.
        if (name.isEmpty())
            name = "Export.mid";

        // withFileExtension replaces any existing extension, so a suggested "Take 1.txt" becomes
        // "Take 1.mid" inside the start folder.
        const auto initialFile = startFolder (backend).getChildFile (name).withFileExtension (".mid");

        if (appearance.title.isEmpty())
            appearance.title = layerName;

        // The styled chooser wins when present; the plain one gets a title built from the layer
        // name, such as "Save Drums MIDI" for layer Drums.
        if (backend.chooseFileStyled != nullptr)
            backend.chooseFileStyled (parentComponent, initialFile, appearance, selectionCallback());
        else
            backend.chooseFile (parentComponent, initialFile, "Save " + layerName + " MIDI", selectionCallback());
    }

    FileCallback selectionCallback()
    {
        // Captures both generations at the moment the chooser opens, so a chooser from an earlier
        // run, or one whose choice was already consumed, is ignored.
        return [weakState = weak_from_this(), run = runGeneration, selection = selectionGeneration] (const juce::File& file)
        {
            const auto self = weakState.lock();

            if (self == nullptr || ! self->active || self->parent == nullptr || self->runGeneration != run)
                return;

            // An empty file means the chooser was dismissed. It is accepted even if the selection
            // generation moved, so the run still ends as cancelled; a real file must match the
            // generation it was issued under.
            if (file == juce::File() || self->selectionGeneration == selection)
                self->select (file);
        };
    }

    void select (const juce::File& chosen)
    {
        // Bumping the generation first makes a second answer from the same chooser fail the check
        // in selectionCallback.
        ++selectionGeneration;

        if (chosen == juce::File())
        {
            finish ({ Result::cancelled, {}, {} });
            return;
        }

        // Directories are checked both as chosen and after the extension is forced, since a folder
        // can be named like "song.mid".
        if (chosen.isDirectory())
        {
            fail ({ Result::failed, chosen, "The destination is a directory." });
            return;
        }

        const auto file = chosen.withFileExtension (".mid");

        if (file.isDirectory())
        {
            fail ({ Result::failed, file, "The destination is a directory." });
            return;
        }

        // An existing file needs confirmation, and the write then happens in the answer callback
        // instead of here.
        if (file.exists())
        {
            backend.confirmReplace (*parent, file, answerCallback (file));
            return;
        }

        writeFile (file);
    }

    AnswerCallback answerCallback (const juce::File& file)
    {
        // Bound to the selection generation after select bumped it, so a cancel, a newer choice or
        // a repeated answer makes this answer stale.
        return [weakState = weak_from_this(), selection = selectionGeneration, file] (bool replace)
        {
            const auto self = weakState.lock();

            if (self == nullptr || ! self->active || self->selectionGeneration != selection || self->parent == nullptr)
                return;

            ++self->selectionGeneration;

            if (replace)
                self->writeFile (file);
            else
                self->fail ({ Result::cancelled, {}, {} });
        };
    }

    void writeFile (const juce::File& destination)
    {
        // The temporary file is a hidden sibling of the destination, so the later replaceFileIn is
        // a rename within one folder.
        juce::TemporaryFile temporary (destination, juce::TemporaryFile::useHiddenFile);
        juce::String error;

        {
            // The stream is closed at the end of this block, before the rename below touches the
            // file.
            juce::FileOutputStream out (temporary.getFile(), 16384);

            if (! out.openedOk())
            {
                error = out.getStatus().getErrorMessage();
            }
            else
            {
                const bool written = out.write (bytes.getData(), bytes.getSize());
                out.flush();
                error = out.getStatus().getErrorMessage();

                // A short write with no stream error still gets a message, so the run can never
                // report saved after it.
                if (! written && error.isEmpty())
                    error = "Incomplete file write.";
            }
        }

        // One rename over the destination, no retries: the message thread never sleeps here.
        if (error.isEmpty() && ! temporary.getFile().replaceFileIn (destination))
            error = "Could not replace the destination file. Check folder permissions.";

        // Removes the temporary file left behind when the write or the rename failed.
        if (temporary.getFile().exists())
            temporary.getFile().deleteFile();

        if (error.isNotEmpty())
        {
            fail ({ Result::failed, destination, error });
            return;
        }

        // onSaved runs before the result callback, while the run is still active.
        if (backend.onSaved != nullptr)
            backend.onSaved (destination);

        finish ({ Result::saved, destination, {} });
    }

    // With a showError backend, failures are handed to it together with a fresh selection callback
    // tied to the current generations; without one the run ends with this result.
    void fail (const Result& result)
    {
        if (backend.showError != nullptr)
            backend.showError (result, selectionCallback());
        else
            finish (result);
    }

    void finish (const Result& result)
    {
        // The callback is taken out and the parent checked before cancel clears both; a run whose
        // parent was deleted ends without calling it.
        const auto callback = std::exchange (onResult, nullptr);
        const bool parentExists = parent != nullptr;

        cancel();

        // Calling last lets the callback start a new run or delete the controller, since State is
        // no longer touched after it.
        if (callback != nullptr && parentExists)
            callback (result);
    }

    // Can run repeatedly: both generations move, so every outstanding dialog callback is dropped,
    // and the result callback is discarded without being called.
    void cancel()
    {
        ++selectionGeneration;
        ++runGeneration;
        active = false;
        onResult = nullptr;

        if (auto* p = parent.getComponent())
            p->removeComponentListener (this);

        parent = nullptr;

        if (backend.dismissDialogs != nullptr)
            backend.dismissDialogs();

        bytes.reset();
    }

    const Backend backend;

private:
    // Deleting the parent abandons the run without a result.
    void componentBeingDeleted (juce::Component&) override { cancel(); }

    juce::Component::SafePointer<juce::Component> parent;
    juce::MemoryBlock bytes;
    ResultCallback onResult;
    juce::uint64 selectionGeneration = 0;
    juce::uint64 runGeneration = 0;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (State)
};

//==============================================================================
bool MidiFileSaveController::Backend::isUsable() const
{
    // A backend needs one of the two choosers plus confirmReplace and dismissDialogs; showError,
    // onSaved and defaultDirectory are optional and checked for null before use.
    return (chooseFile != nullptr || chooseFileStyled != nullptr)
        && confirmReplace != nullptr
        && dismissDialogs != nullptr;
}

// An unusable backend is replaced as a whole by defaultBackend, not filled in field by field.
MidiFileSaveController::MidiFileSaveController (Backend backend)
    : state (std::make_shared<State> (backend.isUsable() ? std::move (backend) : defaultBackend()))
{
    // Made and destroyed with the window: on a Linux VST3 host's own thread under the
    // framework's message lock.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
}

// Cancelling before the reset dismisses dialogs and moves the generations, so callbacks still
// holding the weak pointer find it expired or stale.
MidiFileSaveController::~MidiFileSaveController()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    state->cancel();
    state.reset();
}

void MidiFileSaveController::start (juce::Component& parent, const juce::MemoryBlock& bytes,
                                    const juce::String& suggestedName, const juce::String& layerName,
                                    Appearance appearance, ResultCallback onResult)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A result callback may delete this controller; the run finishes on its own reference.
    const auto keepAlive = state;
    keepAlive->start (parent, bytes, suggestedName, layerName, std::move (appearance), std::move (onResult));
}

void MidiFileSaveController::cancel()
{
    // Called from the window's destructor, which a Linux VST3 host may run on its own thread while
    // holding the framework's message lock rather than on the plug-in's message thread.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    state->cancel();
}

// Cancelled gives an empty string. A failure of layer Drums at /x/a.mid with message M reads
// "Could not save Drums MIDI to /x/a.mid. M"; without a file the " to ..." part is left out.
juce::String MidiFileSaveController::describeResult (const Result& result, const juce::String& layerName)
{
    if (result.status == Result::cancelled)
        return {};

    if (result.status == Result::saved)
        return layerName + " MIDI saved to " + result.file.getFullPathName();

    juce::String text = "Could not save " + layerName + " MIDI";

    if (result.file != juce::File())
        text << " to " << result.file.getFullPathName();

    return text + ". " + result.message;
}

} // namespace velmar
