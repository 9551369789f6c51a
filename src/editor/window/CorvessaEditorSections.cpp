// The section row and the section history: the window's section operations.
#include "editor/window/CorvessaEditor.h"

#include "editor/look/Palette.h"
#include "editor/look/WindowMenu.h"
#include "processor/CorvessaProcessor.h"

namespace
{
// Item ids start at 1 because a dismissed JUCE popup menu reports 0, which handleSectionMenuResult
// ignores through its default case.
enum SectionMenuItem
{
    renameItem = 1,
    copyItem = 2,
    deleteItem = 3
};
} // namespace

// The processor's stored list can lag behind the controls, so the selected entry is replaced by
// the working section. Its stored name is kept and its progression text is normalised. For
// example, with sections A and B and index 1 selected, entry 1 takes the working section's chords
// and settings but keeps the name "B".
SectionHistory::Snapshot CorvessaEditor::captureSectionSnapshot()
{
    SectionHistory::Snapshot snapshot;
    snapshot.sections = processor.getSections();
    snapshot.activeIndex = processor.getSelectedSectionViewIndex();

    // The controls may be ahead of the list: the selected section is what they show.
    if (snapshot.activeIndex >= 0 && snapshot.activeIndex < (int) snapshot.sections.size())
    {
        auto& active = snapshot.sections[(size_t) snapshot.activeIndex];
        // Only an index inside the list is patched; an out-of-range or negative index leaves the
        // stored list exactly as the processor returned it.
        auto live = processor.getWorkingSection();
        live.name = active.name;
        live.progression = normaliseProgressionText (live.progression);
        active = std::move (live);
    }

    return snapshot;
}

void CorvessaEditor::applySectionSnapshot (const SectionHistory::Snapshot& snapshot)
{
    // The flag stays true until this function returns, so commitSectionHistory records nothing
    // while a snapshot is being restored.
    const juce::ScopedValueSetter<bool> applying (applyingSectionHistory, true);

    // A typed text still waiting to be applied, or an open draft, belongs to the state being left.
    stopTimer (textApplyTimerId);
    resetChordDraft (false);

    const auto& sections = snapshot.sections;
    // The stored index is clamped into the list: an index of 5 with 3 sections becomes 2, and an
    // empty list gives -1, which also makes the control sync skip the working section.
    const int selected = sections.empty() ? -1 : juce::jlimit (0, (int) sections.size() - 1, snapshot.activeIndex);

    putSections (sections, selected);
    syncControlsFromProcessor (selected >= 0);
    updatePianoRollOutput();
}

void CorvessaEditor::commitSectionHistory()
{
    // Changes made while a snapshot is applied, or during syncControlsKeepingHistory, are not
    // recorded as new steps.
    if (! applyingSectionHistory)
        sectionHistory.record (captureSectionSnapshot());
}

void CorvessaEditor::beginSectionHistoryStep()
{
    // Sets the history's current state without adding a step, so the next commit records the
    // change relative to this snapshot.
    sectionHistory.setCurrent (captureSectionSnapshot());
}

void CorvessaEditor::syncControlsKeepingHistory (bool useWorkingSection)
{
    // Control sync can itself lead to commits; holding the flag keeps them out of the history so
    // the caller can commit a single step afterwards.
    const juce::ScopedValueSetter<bool> applying (applyingSectionHistory, true);
    syncControlsFromProcessor (useWorkingSection);
}

void CorvessaEditor::refreshSectionRow (bool applyWorking)
{
    auto sections = processor.getSections();
    auto selected = processor.getSelectedSectionViewIndex();

    // Keeps at least one section. An empty list becomes a single "A" built from the working
    // section with its progression cleared, and it is stored back to the processor.
    if (sections.empty())
    {
        auto only = processor.getWorkingSection();
        only.name = "A";
        only.progression = {};
        sections = { only };
        processor.setSections (sections, true);
        processor.setSelectedSectionViewIndex (0);
        selected = 0;
    }
    else if (selected < 0 || selected >= (int) sections.size())
    {
        processor.setSelectedSectionViewIndex (0);
        selected = 0;
    }

    sectionRow.sections = sections;
    sectionRow.repaint();
    if (sectionRow.selectedIndex != selected)
    {
        sectionRow.selectedIndex = selected;
        sectionRow.repaint();
    }
    updateSectionLabels();

    // At this point the list is non-empty and the selected index is valid, so the index is safe to
    // use. Passing true overwrites the controls' working section with the stored entry.
    if (applyWorking)
        processor.setWorkingSection (sections[(size_t) selected]);
}

void CorvessaEditor::storeControlsIntoActiveSection()
{
    // This call guarantees a non-empty list and a valid row selection before the working section
    // is written back.
    refreshSectionRow (false);

    auto sections = processor.getSections();
    const int active = sectionRow.selectedIndex;
    if (active < 0 || active >= (int) sections.size())
        return;

    const auto name = sections[(size_t) active].name;
    // The stored entry takes everything from the working section except its name, which is kept
    // from the list.
    sections[(size_t) active] = processor.getWorkingSection();
    sections[(size_t) active].name = name;
    processor.setSections (sections, true);

    sectionRow.sections = sections;
    sectionRow.repaint();
    updateSectionLabels();
}

void CorvessaEditor::updateSectionLabels()
{
    sectionHoverLabel.setText (sectionRow.getTooltip(), juce::dontSendNotification);

    const auto selected = sectionRow.selectedIndex;
    const bool valid = selected >= 0 && selected < (int) sectionRow.sections.size();
    sectionNameLabel.setText (valid ? sectionDisplayName (sectionRow.sections[(size_t) selected], selected) : juce::String(),
                              juce::dontSendNotification);
}

// Followers cannot edit. The new section is default-constructed, named by nextSectionName and
// appended as the selected entry, up to SectionMode::maxSections.
void CorvessaEditor::addEmptySection()
{
    if (isSyncFollower())
        return;

    refreshSectionRow (false);
    auto sections = processor.getSections();
    if ((int) sections.size() >= SectionMode::maxSections)
        return;

    SectionMode::SectionData section;
    section.name = nextSectionName (sections);
    sections.push_back (section);
    putSections (sections, (int) sections.size() - 1);
    syncControlsFromProcessor (true);
    setStatus ("Status: Empty section " + section.name + " added", Palette::green);
}

juce::PopupMenu CorvessaEditor::buildSectionMenu (int sectionCount)
{
    juce::PopupMenu menu;
    menu.addItem (renameItem, "Rename section...");
    // Copy is greyed out once the list is full; rename and delete stay enabled.
    menu.addItem (copyItem, "Copy section", sectionCount < SectionMode::maxSections);
    menu.addItem (deleteItem, "Delete section...");
    return menu;
}

void CorvessaEditor::showSectionMenu (int index, juce::Component* source, juce::Point<int> screenPosition)
{
    const auto editable = editableSectionsAt (index);
    if (! editable)
        return;

    const auto& sections = *editable;

    // Without a source component the menu anchors to the editor, at a 1×1 area on the clicked
    // screen point.
    auto* target = source != nullptr ? source : this;
    const auto options = juce::PopupMenu::Options().withTargetComponent (target).withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 });

    showWindowMenu (buildSectionMenu ((int) sections.size()), options, [safeThis = juce::Component::SafePointer<CorvessaEditor> (this), index] (int result)
    {
        // The menu is asynchronous, so the SafePointer drops the result if the editor was
        // destroyed while the menu was open.
        if (safeThis != nullptr)
            safeThis->handleSectionMenuResult (index, result);
    });
}

void CorvessaEditor::handleSectionMenuResult (int index, int result)
{
    switch (result)
    {
        case renameItem: openRenameDialog (index); break;
        case copyItem: copySection (index); break;
        case deleteItem: confirmDeleteSection (index); break;
        default: break;
    }
}

void CorvessaEditor::openRenameDialog (int index)
{
    const auto editable = editableSectionsAt (index);
    if (! editable)
        return;

    const auto& sections = *editable;

    // Records the section's index, name and progression so that renameTargetSection can refuse the
    // rename if the section changed while the dialog was open.
    renameTarget = SectionTarget::of (sections, index);
    sectionRenameDialog.sectionIndex = index;
    sectionRenameDialog.nameEditor.setText (sections[(size_t) index].name, juce::dontSendNotification);
    sectionRenameDialog.setVisible (true);
    sectionRenameDialog.toFront (true);
    // Focus needs the window on screen, which a hidden window (or one being built) is not.
    if (sectionRenameDialog.nameEditor.isShowing())
        sectionRenameDialog.nameEditor.grabKeyboardFocus();
    sectionRenameDialog.nameEditor.selectAll();
    layoutContent();
}

void CorvessaEditor::focusGained (FocusChangeType)
{
    // The rename panel usually opens from a menu whose own window still holds the focus, so the
    // name field's own grab can come too early: when the window gets the focus back, it would
    // otherwise keep it itself and the typed name would go nowhere.
    if (sectionRenameDialog.isVisible())
        sectionRenameDialog.nameEditor.grabKeyboardFocus();
}

void CorvessaEditor::confirmDeleteSection (int index)
{
    const auto editable = editableSectionsAt (index);
    if (! editable)
        return;

    const auto& sections = *editable;

    confirmationDialog.setTitle ("Delete Section");
    confirmationDialog.message = sections.size() > 1
                                     ? "Delete section \"" + sections[(size_t) index].name + "\"? Its chords and settings will be removed."
                                     : juce::String ("Delete the only section? It will reset to an empty A section.");
    confirmationDialog.confirmButton.setButtonText ("Delete");
    // The target is captured by value when the dialog opens, so confirming checks the section as
    // it was shown to the user.
    confirmationDialog.onConfirm = [safeThis = juce::Component::SafePointer<CorvessaEditor> (this),
                                    target = SectionTarget::of (sections, index)]
    {
        if (safeThis != nullptr)
            safeThis->deleteTargetSection (target);
    };
    confirmationDialog.setVisible (true);
    confirmationDialog.toFront (true);
    layoutContent();
}

void CorvessaEditor::deleteSection (int index)
{
    if (isSyncFollower())
        return;

    // The step undoes to the song as it was before the deletion.
    beginSectionHistoryStep();

    storeControlsIntoActiveSection();
    auto sections = processor.getSections();
    if (index < 0 || index >= (int) sections.size())
        return;

    const bool onlySection = sections.size() == 1;
    int selected = 0;

    if (onlySection)
    {
        // Deleting the last remaining section keeps the working section's settings but renames it
        // "A" and clears its chords.
        auto only = processor.getWorkingSection();
        only.name = "A";
        only.progression = {};
        sections = { only };
    }
    else
    {
        sections.erase (sections.begin() + index);
        // The selection stays at the same position, clamped to the new end. With 3 sections,
        // deleting index 1 selects 1 (the former index 2); deleting index 2 selects 1.
        selected = std::min (index, (int) sections.size() - 1);
    }

    putSections (sections, selected);
    // Syncing with history suppressed and then committing once makes the deletion a single undo
    // step.
    syncControlsKeepingHistory (true);
    commitSectionHistory();

    setStatus (onlySection ? "Status: Section reset to A" : "Status: Section deleted", Palette::libraryGreen);
    layoutContent();
}

void CorvessaEditor::copySection (int index)
{
    if (isSyncFollower())
        return;

    storeControlsIntoActiveSection();
    auto sections = processor.getSections();
    if (index < 0 || index >= (int) sections.size() || (int) sections.size() >= SectionMode::maxSections)
        return;

    // The copy keeps the original's name, which the status message repeats. It is appended at the
    // end and selected.
    const auto copy = sections[(size_t) index];
    sections.push_back (copy);
    putSections (sections, (int) sections.size() - 1);
    syncControlsFromProcessor (true);

    setStatus ("Status: Section copied to " + copy.name, Palette::libraryGreen);
    layoutContent();
}

void CorvessaEditor::renameSection (int index, const juce::String& name)
{
    if (isSyncFollower())
        return;

    // Surrounding whitespace is removed, and a name that is empty or only whitespace is rejected
    // with a status message.
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
    {
        setStatus ("Status: Section name required", Palette::libraryOrange);
        return;
    }

    auto sections = processor.getSections();
    if (index < 0 || index >= (int) sections.size())
        return;

    sections[(size_t) index].name = trimmed;
    // The selection is read before the list is replaced and written back afterwards, so renaming
    // leaves the selected section unchanged.
    const auto selected = processor.getSelectedSectionViewIndex();
    processor.setSections (sections, true);
    processor.setSelectedSectionViewIndex (selected);
    // Passing false keeps the controls' working section as it is. Only the row and the labels pick
    // up the new name.
    refreshSectionRow (false);

    setStatus ("Status: Section renamed", Palette::libraryGreen);
    layoutContent();
}

// Returns a copy of the list only when this window is not a follower and the index is inside the
// list. Callers use an empty result to abort.
std::optional<SectionList> CorvessaEditor::editableSectionsAt (int index)
{
    if (isSyncFollower())
        return std::nullopt;

    auto sections = processor.getSections();
    if (index < 0 || index >= (int) sections.size())
        return std::nullopt;

    return sections;
}

void CorvessaEditor::putSections (const SectionList& sections, int selected)
{
    processor.setSections (sections, true);
    processor.setSelectedSectionViewIndex (selected);
    // A negative selection, which comes from an empty snapshot, stores the list and the index but
    // leaves the working section untouched.
    if (selected >= 0 && selected < (int) sections.size())
        processor.setWorkingSection (sections[(size_t) selected]);

    sectionRow.sections = sections;
    sectionRow.selectedIndex = selected;
    sectionRow.repaint();
}

//==== actions of dialogs opened for one section ======================================================

CorvessaEditor::SectionTarget CorvessaEditor::SectionTarget::of (const SectionList& sections, int index)
{
    SectionTarget target;
    target.index = index;
    // For an out-of-range index the name and progression stay default, and matches then fails on
    // the index check.
    if (index >= 0 && index < (int) sections.size())
    {
        target.name = sections[(size_t) index].name;
        target.progression = sections[(size_t) index].progression;
    }
    return target;
}

bool CorvessaEditor::SectionTarget::matches (const SectionList& sections) const
{
    // A section that was renamed, re-chorded or shifted into this index by a deletion elsewhere
    // fails unless both its name and its progression are identical.
    return index >= 0 && index < (int) sections.size()
        && sections[(size_t) index].name == name && sections[(size_t) index].progression == progression;
}

void CorvessaEditor::renameTargetSection (int index, const juce::String& name)
{
    if (isSyncFollower())
        return;

    // The dialog's index must also be the one the target was taken for, so a target left over from
    // another rename cannot pass.
    if (index != renameTarget.index || ! renameTarget.matches (processor.getSections()))
    {
        setStatus ("Status: Section changed elsewhere; not renamed", Palette::yellow);
        return;
    }

    renameSection (index, name);
}

void CorvessaEditor::deleteTargetSection (const SectionTarget& target)
{
    if (isSyncFollower())
        return;

    if (! target.matches (processor.getSections()))
    {
        setStatus ("Status: Section changed elsewhere; not deleted", Palette::yellow);
        return;
    }

    deleteSection (target.index);
}
