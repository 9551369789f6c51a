// The channel-1 layer mix, the Shimmer style and the MIDI clip tiles.
#include "editor/window/CorvessaEditor.h"

#include "compile/CompiledSection.h"
#include "editor/OutputLayerChoice.h"
#include "editor/look/Palette.h"
#include "editor/look/WindowMenu.h"
#include "kit/clips/FileClipboard.h"
#include "processor/CorvessaProcessor.h"

namespace
{
const juce::String shimmerPillTooltip ("Choose whether MIDI channel 1 includes the Shimmer layer");
const juce::String shimmerPillUnavailableTooltip ("Shimmer is unavailable for MIDI channel 1 in this progression");
const juce::String shimmerClipUnavailableTooltip ("Shimmer MIDI clip is unavailable for this progression");

enum ClipMenuItem
{
    // Item IDs start at 1 because a JUCE popup menu reports 0 when it is dismissed without a
    // choice; handleClipMenuResult relies on that to ignore a dismissal.
    copyItem = 1,
    saveItem = 2
};

juce::String clipTooltip (const juce::String& layer)
{
    // For example, clipTooltip ("Bass") gives "Drag Bass MIDI clip | Right-click: copy or save".
    return "Drag " + layer + " MIDI clip | Right-click: copy or save";
}

// The save dialog's look: the window's own palette in the order of the kit's record.
velmar::MidiFileSaveController::Appearance saveDialogAppearance (const juce::String& layer)
{
    velmar::MidiFileSaveController::Appearance appearance;
    appearance.title = "Corvessa / " + layer;
    appearance.shadow = Palette::mantle.getARGB();
    appearance.windowBackground = Palette::base.getARGB();
    appearance.panelBackground = Palette::surface0.getARGB();
    appearance.text = Palette::text.getARGB();
    appearance.secondaryText = Palette::subtext1.getARGB();
    appearance.outline = Palette::overlay2.getARGB();
    appearance.accent = Palette::mauve.getARGB();
    appearance.error = Palette::red.getARGB();
    appearance.fieldBackground = Palette::base.getARGB();
    appearance.buttonBackground = Palette::surface0.getARGB();
    appearance.focusOutline = Palette::mauve.getARGB();
    return appearance;
}
} // namespace

//==== the channel-1 layer mix =======================================================================

void CorvessaEditor::setOutputLayerChoice (int value)
{
    // The value goes through the Shimmer fallback before it reaches the processor, so the stored
    // mode already matches what hasShimmerNotes allows at this moment.
    value = applyShimmerFallback (value, hasShimmerNotes());
    processor.setOutputLayerMode (value);
    updatePianoRollOutput();
    updateOutputControls (value, true);
    updateClipTileTooltips();
}

void CorvessaEditor::toggleOutputLayer (int layer)
{
    // Layer 3 is the Shimmer layer, matching createClipFile. With no Shimmer notes, toggling it
    // does not go through toggleOutputLayerMode: the mode drops straight to 0, which lights only
    // the All pill.
    if (layer == 3 && ! hasShimmerNotes())
    {
        processor.setOutputLayerMode (0);
        updatePianoRollOutput();
        updateOutputControls (0, true);
        updateClipTileTooltips();
        return;
    }

    setOutputLayerChoice (toggleOutputLayerMode (processor.getOutputLayerMode(), layer));
}

void CorvessaEditor::updateOutputControls (int value, bool applyFallback)
{
    const bool available = hasShimmerNotes();

    // Only setOutputLayerChoice and toggleOutputLayer pass true here. updateShimmerControls,
    // syncControlsFromProcessor and syncPlaybackState pass false, which only redraws and never
    // writes the mode back to the processor.
    if (applyFallback)
    {
        const auto result = applyShimmerFallback (value, available);
        // The processor and the piano roll are touched only when the fallback actually changes the
        // stored mode. That keeps a repeated call from rewriting the same value and recomputing
        // the roll.
        if (result != processor.getOutputLayerMode())
        {
            processor.setOutputLayerMode (result);
            updatePianoRollOutput();
        }
        value = result;
    }

    // Mode 0 means every layer and lights only the All pill. Any other mode lights the pills whose
    // bits are set in its choice's layer mask. The Shimmer pill stays off while Shimmer is
    // unavailable, even if the mask has its bit.
    const int layers = value == 0 ? 0 : findOutputLayerChoice (value).layers;
    outputAllPill.setToggleState (value == 0, juce::dontSendNotification);
    outputBassPill.setToggleState ((layers & OutputLayerChoice::bass) != 0, juce::dontSendNotification);
    outputBodyPill.setToggleState ((layers & OutputLayerChoice::body) != 0, juce::dontSendNotification);
    outputShimmerPill.setToggleState (available && (layers & OutputLayerChoice::shimmer) != 0, juce::dontSendNotification);

    // When Shimmer is unavailable, the pill is disabled, dimmed to 45% alpha, given the plain
    // cursor and the "unavailable" tooltip.
    outputShimmerPill.setEnabled (available);
    outputShimmerPill.setAlpha (available ? 1.0f : 0.45f);
    outputShimmerPill.setMouseCursor (available ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    outputShimmerPill.setTooltip (available ? shimmerPillTooltip : shimmerPillUnavailableTooltip);

    updateRoleTabs();
    updateOutputKnob (value);
    updateClipTileTooltips();
}

void CorvessaEditor::updateOutputKnob (int value)
{
    // The knob and its label show the choice after the fallback, the same one
    // updatePianoRollOutput uses. The knob therefore agrees with the roll even when the stored
    // mode names Shimmer.
    const auto& choice = findOutputLayerChoice (applyShimmerFallback (value, hasShimmerNotes()));

    outputKnob.setValue (choice.menuId, juce::dontSendNotification);
    colourKnob (outputKnob, choice.knobColour);
    outputKnobLabel.setText (choice.name, juce::dontSendNotification);
    outputKnobLabel.setColour (juce::Label::textColourId, choice.knobColour.withAlpha (0.94f));
}

juce::PopupMenu CorvessaEditor::buildOutputLayerMenu() const
{
    const bool available = hasShimmerNotes();
    // The ticked item is worked out after the fallback, so it is the same choice the knob shows.
    const auto current = findOutputLayerChoice (applyShimmerFallback (processor.getOutputLayerMode(), available)).menuId;

    juce::PopupMenu menu;
    for (int i = 0; i < outputLayerChoiceCount; ++i)
    {
        const auto& choice = getOutputLayerChoices()[i];
        // Without Shimmer notes, every choice that uses Shimmer is added greyed out. Choices
        // without Shimmer are always selectable.
        menu.addItem (choice.menuId, choice.name, available || ! outputLayerUsesShimmer (choice.value),
                      choice.menuId == current);
    }
    return menu;
}

void CorvessaEditor::showOutputLayerMenu()
{
    // A disabled knob opens no menu.
    if (! outputKnob.isEnabled())
        return;

    const auto options = juce::PopupMenu::Options().withTargetComponent (&outputKnob);
    // The menu result arrives later through the callback. The SafePointer drops it if the window
    // has been destroyed by then.
    showWindowMenu (buildOutputLayerMenu(), options, [safeThis = juce::Component::SafePointer<CorvessaEditor> (this)] (int id)
    {
        if (safeThis != nullptr)
            safeThis->handleOutputLayerMenuResult (id);
    });
}

void CorvessaEditor::handleOutputLayerMenuResult (int itemId)
{
    if (itemId <= 0)
        return;

    // Menu IDs 2 to 7 map to modes 1 to 6; any other positive ID maps to 0. For example, item 4
    // gives mode 3, and item 1 gives mode 0.
    setOutputLayerChoice (itemId >= 2 && itemId <= 7 ? itemId - 1 : 0);
}

void CorvessaEditor::updatePianoRollOutput()
{
    // While the chord editor is visible or a chord draft is active, the roll always shows mode 0
    // (every layer), whatever mode is stored.
    const int shown = chordEditor.isVisible() || chordDraftActive
                          ? 0
                          : applyShimmerFallback (processor.getOutputLayerMode(), hasShimmerNotes());

    // The note range is recalculated and the roll repainted only when the shown mode changes,
    // because this runs on every tick.
    if (pianoRoll.outputSelection != shown)
    {
        pianoRoll.outputSelection = shown;
        pianoRoll.recalculateNoteRange();
        pianoRoll.repaint();
    }
}

bool CorvessaEditor::hasShimmerNotes() const
{
    // Read from the published snapshot in place: the tick asks several times over.
    const auto snapshot = processor.getCurrentCompiledSnapshot();
    if (snapshot == nullptr)
        return false;

    // Shimmer counts as available only if at least one slot has both chord notes and Shimmer
    // notes. A missing snapshot or one with no slots gives false.
    return std::any_of (snapshot->slots.begin(), snapshot->slots.end(), [] (const CompiledChordSlot& slot)
                        { return ! slot.event.notes.empty() && ! slot.shimmerNotes.empty(); });
}

//==== the Shimmer style =============================================================================

void CorvessaEditor::setShimmerMode (int style)
{
    // The buttons are disabled for a follower; a click queued before that is set back.
    if (isSyncFollower())
    {
        updateShimmerControls();
        return;
    }

    // Style 0 is off, 1 is top note only, 2 is colour notes only, and 3 turns on both. For
    // example, style 3 sets both flags, while style 0 clears both.
    processor.setArrangeShimmerTopNoteEnabled (style == 1 || style == 3);
    processor.setArrangeShimmerColorNotesEnabled (style == 2 || style == 3);
    updateShimmerControls();
    // The new style is written into the active section as well as the processor's live flags.
    storeControlsIntoActiveSection();
}

void CorvessaEditor::updateShimmerControls()
{
    const bool follower = isSyncFollower();
    const auto snapshot = processor.getCurrentCompiledSnapshot();
    const bool hasChords = snapshot != nullptr
                        && std::any_of (snapshot->chords.begin(), snapshot->chords.end(),
                                        [] (const ChordEvent& e) { return ! e.notes.empty(); });
    const bool top = processor.getArrangeShimmerTopNoteEnabled();
    const bool colour = processor.getArrangeShimmerColorNotesEnabled();
    // This reverses the mapping in setShimmerMode: both flags give 3, top alone gives 1, colour
    // alone gives 2, and neither gives 0.
    const int style = top && colour ? 3 : top ? 1 : colour ? 2 : 0;

    juce::Button* styleButtons[] = { &shimmerOffButton, &shimmerTopButton, &shimmerColorButton, &shimmerHaloButton };
    // Exactly one of the four style buttons ends up toggled on: the one whose index equals the
    // style.
    for (int i = 0; i < 4; ++i)
        styleButtons[i]->setToggleState (style == i, juce::dontSendNotification);

    for (juce::Component* c : std::initializer_list<juce::Component*> { &shimmerOffButton, &shimmerTopButton, &shimmerColorButton,
                                                                        &shimmerHaloButton, &shimmerOctaveLabel, &shimmerOctaveCombo,
                                                                        &shimmerOctaveKnob })
    {
        // A follower gets all style and octave controls disabled, with the plain cursor.
        c->setEnabled (! follower);
        c->setMouseCursor (follower ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
    }

    // All clip tiles need a non-follower and at least one compiled chord with notes. The Shimmer
    // tile additionally needs a style other than off and available Shimmer notes.
    const bool clipsAllowed = ! follower && hasChords;
    const std::pair<juce::Component*, bool> tiles[] = {
        { dragMidiTile.get(), clipsAllowed },
        { bassClipTile.get(), clipsAllowed },
        { bodyClipTile.get(), clipsAllowed },
        { shimmerClipTile.get(), clipsAllowed && style != 0 && hasShimmerNotes() },
    };
    for (const auto& [tile, enabled] : tiles)
    {
        // A tile that does not exist is skipped.
        if (tile == nullptr)
            continue;
        tile->setEnabled (enabled);
        // A disabled tile is dimmed to 30% alpha and loses the drag cursor.
        tile->setAlpha (enabled ? 1.0f : 0.3f);
        tile->setMouseCursor (enabled ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    }

    // The output controls are redrawn without the fallback write, because this runs on every tick.
    updateOutputControls (processor.getOutputLayerMode(), false);
}

void CorvessaEditor::updateBodyWithShimmerToggle()
{
    bodyWithShimmerButton.setToggleState (processor.getArrangeBodyWithShimmer(), juce::dontSendNotification);
}

//==== MIDI clip tiles ===============================================================================

juce::Component* CorvessaEditor::findClipTile (const juce::Component* componentOrChild) const
{
    if (componentOrChild == nullptr)
        return nullptr;

    // A click on any child of a tile resolves to the tile itself, so events from inner parts count
    // as the tile.
    for (auto* tile : { dragMidiTile.get(), bassClipTile.get(), bodyClipTile.get(), shimmerClipTile.get() })
        if (tile != nullptr && (tile == componentOrChild || tile->isParentOf (componentOrChild)))
            return tile;

    return nullptr;
}

juce::String CorvessaEditor::clipTileLayerName (const juce::Component* tile) const
{
    if (tile != nullptr && tile == bassClipTile.get())
        return "Bass";
    if (tile != nullptr && tile == bodyClipTile.get())
        return "Body";
    if (tile != nullptr && tile == shimmerClipTile.get())
        return "Shimmer";
    // Any component that is not one of the three layer tiles, including the whole-section tile and
    // null, is named "All".
    return "All";
}

void CorvessaEditor::updateClipTileTooltips()
{
    // The Shimmer tile is left out of this loop because its tooltip depends on whether Shimmer
    // notes exist.
    for (auto* tile : { dragMidiTile.get(), bassClipTile.get(), bodyClipTile.get() })
        if (tile != nullptr)
            tile->setTooltip (clipTooltip (clipTileLayerName (tile)));

    if (shimmerClipTile != nullptr)
        shimmerClipTile->setTooltip (hasShimmerNotes() ? clipTooltip ("Shimmer") : shimmerClipUnavailableTooltip);
}

juce::File CorvessaEditor::createClipFile (juce::Component* tile)
{
    const auto folder = velmar::FileClipboard::makeExportFolder ("Corvessa");
    // A default juce::File from makeExportFolder means there is no folder to write into, so no
    // clip is made.
    if (folder == juce::File())
        return {};

    if (tile != nullptr && tile == dragMidiTile.get())
    {
        // The whole-section clip is what channel 1 plays, so it carries every layer from now on.
        setOutputLayerChoice (0);
        // The layer mode has already been reset to 0 at this point, so the section export runs
        // with every layer selected.
        return processor.exportSectionMidi (folder);
    }

    // Each layer tile maps to its layer number: Bass 1, Body 2, Shimmer 3. Null or an unknown tile
    // maps to 0, which returns an empty File instead of exporting.
    const int layer = tile == nullptr ? 0
                    : tile == bassClipTile.get() ? 1
                    : tile == bodyClipTile.get() ? 2
                    : tile == shimmerClipTile.get() ? 3
                                                    : 0;
    return layer != 0 ? processor.exportLayerMidi (folder, layer) : juce::File();
}

void CorvessaEditor::mouseDrag (const juce::MouseEvent& e)
{
    // Only a drag with the left button alone starts a clip drag.
    if (! e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;

    auto* tile = findClipTile (e.eventComponent);
    // A disabled tile cannot be dragged, matching the greyed-out look set in
    // updateShimmerControls.
    if (tile == nullptr || ! tile->isEnabled())
        return;

    const auto layer = clipTileLayerName (tile);
    // The controller receives a callback that builds the file rather than a finished file. The
    // callback returns an empty File if the window is gone by the time it runs.
    const auto result = fileDragController.start (*tile, [safeThis = juce::Component::SafePointer<CorvessaEditor> (this), tile]
                                                  {
                                                      return safeThis != nullptr ? safeThis->createClipFile (tile) : juce::File();
                                                  },
                                                  juce::String ("Corvessa ") + JucePlugin_VersionString + " " + layer, {});

    // A status is shown only when describeResult returns non-empty text.
    if (const auto text = velmar::FileDragController::describeResult (result, layer); text.isNotEmpty())
        showStatus ("Status: " + text);
}

juce::PopupMenu CorvessaEditor::buildClipMenu()
{
    juce::PopupMenu menu;
    menu.addItem (copyItem, "Copy");
    menu.addItem (saveItem, "Save to Disk");
    return menu;
}

void CorvessaEditor::showClipMenu (juce::Component* tile)
{
    // The tile must be one of the four tiles itself, not a child of one, and it must be enabled.
    // The null check is still needed because findClipTile (nullptr) returns nullptr, which equals
    // a null tile.
    if (findClipTile (tile) != tile || tile == nullptr || ! tile->isEnabled())
        return;

    const auto options = juce::PopupMenu::Options().withTargetComponent (tile);
    showWindowMenu (buildClipMenu(), options, [safeThis = juce::Component::SafePointer<CorvessaEditor> (this),
                                               safeTile = juce::Component::SafePointer<juce::Component> (tile)] (int id)
    {
        // Both the window and the tile may be destroyed while the menu is open, so either
        // SafePointer being null drops the result.
        if (safeThis != nullptr && safeTile != nullptr)
            safeThis->handleClipMenuResult (safeTile.getComponent(), id);
    });
}

void CorvessaEditor::handleClipMenuResult (juce::Component* tile, int itemId)
{
    // A tile disabled while its menu was open has nothing to copy or save any more.
    if (itemId == 0 || tile == nullptr || findClipTile (tile) != tile || ! tile->isEnabled())
        return;

    const auto layer = clipTileLayerName (tile);
    // For the whole-section tile, this call also resets the layer mode to 0 as a side effect.
    const auto file = createClipFile (tile);

    // An empty File from createClipFile and a failed export both end in this one failure message.
    if (! file.existsAsFile())
    {
        showStatus ("Status: Could not create MIDI file.");
        return;
    }

    if (itemId == copyItem)
    {
        // The copy reports its outcome through the callback, and the status is shown only if the
        // window still exists.
        velmar::FileClipboard::copyFile (file, this, [safeThis = juce::Component::SafePointer<CorvessaEditor> (this), layer]
                                                     (const velmar::FileClipboard::Result& result)
        {
            if (safeThis != nullptr)
                safeThis->showStatus ("Status: " + velmar::FileClipboard::describeResult (result, layer));
        });
    }
    else if (itemId == saveItem)
    {
        saveClipToDisk (file, layer);
    }
}

void CorvessaEditor::saveClipToDisk (const juce::File& file, const juce::String& layer)
{
    juce::MemoryBlock bytes;
    // The clip is read fully into memory for the save controller. A read failure stops here with a
    // layer-specific message.
    if (! file.loadFileAsData (bytes))
    {
        showStatus ("Status: Could not prepare " + layer + " MIDI clip for saving.");
        return;
    }

    // The suggested file name is the exported file's name prefixed with "Corvessa-".
    midiFileSaveController.start (*this, bytes, "Corvessa-" + file.getFileName(), layer, saveDialogAppearance (layer),
                                  [safeThis = juce::Component::SafePointer<CorvessaEditor> (this), layer]
                                  (const velmar::MidiFileSaveController::Result& result)
    {
        const auto text = velmar::MidiFileSaveController::describeResult (result, layer);
        // The result text is built even if the window is gone, but it is shown only when the
        // window exists and the text is non-empty.
        if (safeThis != nullptr && text.isNotEmpty())
            safeThis->showStatus ("Status: " + text);
    });
}
