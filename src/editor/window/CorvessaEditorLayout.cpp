// The canvas: scaling, every child's rectangle and visibility, the raising of panels, and the
// painting of the cards.
#include "editor/window/CorvessaEditor.h"

#include "editor/EditorTexts.h"
#include "editor/look/Palette.h"
#include "harmony/ChordEditorVocabulary.h"
#include "processor/CorvessaProcessor.h"
#include "processor/ThreadModel.h"

#include <cmath>

namespace
{
// Callers pass empty bounds along with visible=false, so hidden children take no space.
void placeAndShow (juce::Component& component, juce::Rectangle<int> bounds, bool visible)
{
    component.setBounds (bounds);
    component.setVisible (visible);
}

// Brings a panel to the front with the keyboard focus, unless the focus is inside it already:
// the field a panel focuses when it opens (a project name, the JSON text) keeps it, so that
// keys typed right after the click that opened the panel land there.
void raise (juce::Component& component)
{
    // The argument is the grab-focus flag. hasKeyboardFocus(true) also counts children, so a
    // focused field inside the panel keeps the focus.
    component.toFront (! component.hasKeyboardFocus (true));
}

// Accepts null so lazily created panels can be passed through get(). Hidden panels keep their old
// bounds and stacking.
void raiseWhenVisible (juce::Component* component, juce::Rectangle<int> bounds)
{
    if (component != nullptr && component->isVisible())
    {
        component->setBounds (bounds);
        raise (*component);
    }
}

void paintCard (juce::Graphics& g, juce::Rectangle<int> card)
{
    if (card.isEmpty())
        return;

    // Inset by half a pixel so the 1-pixel border falls on pixel centres. For example, a card at
    // x=10 that is 580 wide is drawn from 10.5 at 579 wide. Both sizes are clamped at 0.
    const juce::Rectangle<float> area ((float) card.getX() + 0.5f, (float) card.getY() + 0.5f,
                                       juce::jmax ((float) card.getWidth() - 1.0f, 0.0f),
                                       juce::jmax ((float) card.getHeight() - 1.0f, 0.0f));
    g.setColour (Palette::surface0);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (Palette::surface2);
    g.drawRoundedRectangle (area, 6.0f, 1.0f);
}
} // namespace

//==== scaling =======================================================================================

void CorvessaEditor::paint (juce::Graphics& g)
{
    g.fillAll (Palette::base);
}

void CorvessaEditor::resized()
{
    // Resizes are forwarded only when the scaling control is attached and not applying a scale
    // itself, so a resize it causes does not feed back into it.
    if (editorScaling != nullptr && editorScaling->isAttached() && ! editorScaling->isApplying())
        editorScaling->editorResized();

    // The content is laid out in logical units and scaled as a whole by the width ratio. If
    // logicalWidth were 600 and the window 900 wide, the scale would be 1.5.
    const auto scale = (float) getWidth() / (float) logicalWidth;
    contentWrapper.setTransform (juce::AffineTransform::scale (scale));
    contentWrapper.setBounds (0, 0, logicalWidth, logicalHeight);

    layoutContent();

    if (scaleResetCorner != nullptr)
    {
        // The corner is sized in physical pixels, 18 by 18 at the bottom right. It is brought
        // forward without taking focus.
        scaleResetCorner->setBounds (getWidth() - 18, getHeight() - 18, 18, 18);
        scaleResetCorner->toFront (false);
    }

    // Raised again after the layout pass, whose last step raises the support dialog.
    if (welcomeDialog != nullptr && welcomeDialog->isVisible())
        raise (*welcomeDialog);
}

CorvessaEditor::ScaleResetCorner::ScaleResetCorner (CorvessaEditor& owner, juce::ComponentBoundsConstrainer* constrainer)
    : juce::ResizableCornerComponent (&owner, constrainer),
      editor (&owner)
{
}

void CorvessaEditor::ScaleResetCorner::mouseDoubleClick (const juce::MouseEvent&)
{
    // Double-clicking the resize corner returns the scale to 1.0.
    if (editor != nullptr && editor->editorScaling != nullptr)
        editor->editorScaling->setScale (1.0);
}

//==== layout ========================================================================================

void CorvessaEditor::placeCaptionedKnob (juce::Rectangle<int> area, juce::Label& label, juce::Component& knob,
                                         const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (11.5f));
    label.setJustificationType (juce::Justification::centredRight);
    // The caption overlaps the knob's top-left corner, 50 wide and at most 20 high. The knob takes
    // the whole area.
    label.setBounds (area.getX(), area.getY(), 50, juce::jmin (area.getHeight(), 20));
    knob.setBounds (area);
}

void CorvessaEditor::layoutContent()
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_LOCKED;
    using R = juce::Rectangle<int>;

    // Cleared on every pass so cards from the other mode are not painted. spareCardBounds is never
    // set here, so it stays empty.
    chordEditorHighlightBounds = arrangementCardBounds = sectionsCardBounds = outputsCardBounds = spareCardBounds = {};
    statusCardBounds = statusLineBounds = {};

    const bool chordEditorShown = chordEditor.isVisible();
    const int tab = selectedArrangementTab;
    // The BPM caption and hint appear only when the formatted range is non-empty. Showing them
    // also shifts and narrows the sync controls.
    const bool bpmShown = formatBpmRange (processor.getCurrentSuggestedBpm(), {}).isNotEmpty();
    const bool follower = isSyncFollower();

    // Vertical budget: the bottom keeps room for the resize corner's 18 physical pixels.
    int top = 10, avail = 840;
    if (editorScaling != nullptr)
    {
        const auto scale = editorScaling->getScale();
        // Reserves the corner's 18 physical pixels in logical units. At scale 1.5 that is ceil(12)
        // = 12, and at 0.75 it is 24. top is then at most 10 and avail is what remains, capped so
        // usable is at most 850.
        const int reserve = (int) std::ceil (18.0 / scale);
        const int usable = juce::jmin (logicalHeight - reserve, 850);
        top = juce::jmin (usable, 10);
        avail = usable - top;
    }

    // Each height takes the smaller of its wanted size and what is left, so a short window
    // squeezes the later rows first. With avail 840: hh 84, g1 10, y1 = top + 94, rest1 746.
    const int hh = juce::jmin (avail, 84);
    const int g1 = juce::jmin (avail - hh, 10);
    const int y1 = top + hh + g1;
    const int rest1 = avail - hh - g1;

    // Header.
    const int d = top;
    // The button height is min(hh, 34) - 4, which is 30 at full height and never negative.
    const int hb = juce::jmax (juce::jmin (hh, 34) - 4, 0);
    placeAndShow (brandLabel, { 10, d, 160, juce::jmin (hh, 14) }, true);
    placeAndShow (titleLabel, { 10, d + juce::jmin (hh, 14), 160, juce::jmin (hh - juce::jmin (hh, 14), 34) }, true);
    placeAndShow (helpButton, { 546, d + 2, 44, hb }, true);
    placeAndShow (jsonButton, { 494, d + 2, 44, hb }, true);
    placeAndShow (projectsButton, { 388, d + 2, 98, hb }, true);
    placeAndShow (moodButton, { 238, d + 2, 142, hb }, true);
    placeAndShow (keyLabel, { 10, d + 54, 30, 24 }, true);
    placeAndShow (keyCombo, { 40, d + 54, 72, 24 }, true);
    placeAndShow (scaleLabel, { 120, d + 54, 42, 24 }, true);
    placeAndShow (scaleCombo, { 162, d + 54, 132, 24 }, true);
    placeAndShow (bpmLabel, bpmShown ? R (306, d + 54, 34, 24) : R(), bpmShown);
    placeAndShow (bpmHintLabel, bpmShown ? R (340, d + 54, 56, 24) : R(), bpmShown);
    placeAndShow (syncLabel, { bpmShown ? 402 : 306, d + 54, 38, 24 }, true);
    {
        juce::TextButton* syncButtons[] = { &syncOffButton, &syncLeaderButton, &syncFollowerButton };
        // Row 1 is used when the BPM controls are shown. Then the buttons narrow from 80 to 48 and
        // sit at x 446/494/542 instead of 350/430/510, after the caption moves from 306 to 402.
        const int xs[2][3] = { { 350, 430, 510 }, { 446, 494, 542 } };
        for (int i = 0; i < 3; ++i)
            placeAndShow (*syncButtons[i], { xs[bpmShown ? 1 : 0][i], d + 54, bpmShown ? 48 : 80, 24 }, true);
    }
    separatorBounds = { 10, d + 45, 580, 1 };

    // Which body controls show.
    const bool body = ! chordEditorShown;
    // Body mode and chord-editor mode are mutually exclusive. These controls and the clip tiles
    // exist only in body mode.
    for (auto* c : std::initializer_list<juce::Component*> { &bassTab, &bodyTab, &shimmerTab, &outputsLabel, &outputHintLabel,
                                                             &outputAllPill, &outputBassPill, &outputBodyPill, &outputShimmerPill,
                                                             &sectionsLabel, &sectionHoverLabel, &sectionNameLabel, &sectionRow })
        c->setVisible (body);
    for (auto* tile : { dragMidiTile.get(), bassClipTile.get(), bodyClipTile.get(), shimmerClipTile.get() })
        if (tile != nullptr)
            tile->setVisible (body);
    // Tab 0 holds the bass controls, tab 1 the body controls and tab 2 the shimmer controls. Only
    // the selected tab's set is visible.
    for (auto* c : std::initializer_list<juce::Component*> { &bassAddOctaveButton, &bassAddFifthButton, &bassOctaveLabel, &bassOctaveKnob })
        c->setVisible (body && tab == 0);
    for (auto* c : std::initializer_list<juce::Component*> { &bodyAddRootButton, &bodyAddFifthButton, &bodyWithShimmerButton,
                                                             &bodyOctaveLabel, &bodyOctaveKnob, &bodyVoicingKnob })
        c->setVisible (body && tab == 1);
    for (auto* c : std::initializer_list<juce::Component*> { &shimmerOffButton, &shimmerTopButton, &shimmerColorButton, &shimmerHaloButton,
                                                             &shimmerOctaveLabel, &shimmerOctaveKnob, &shimmerVoicingKnob })
        c->setVisible (body && tab == 2);
    // The voicing labels serve two roles: row captions beside the voicing combos in chord-editor
    // mode, and knob captions on their own tab in body mode.
    bodyVoicingLabel.setVisible (chordEditorShown || tab == 1);
    shimmerVoicingLabel.setVisible (chordEditorShown || tab == 2);
    bodyVoicingCombo.setVisible (chordEditorShown);
    shimmerVoicingCombo.setVisible (chordEditorShown);
    legatoButton.setVisible (body && ! chordDraftActive);
    // These are always hidden by this layout, in both modes.
    for (auto* c : std::initializer_list<juce::Component*> { &bassOctaveCombo, &bodyOctaveCombo, &shimmerOctaveCombo,
                                                             &outputKnob, &outputKnobLabel })
        c->setVisible (false);

    // The roll offers to add chords only inside the chord editor, and never to a follower.
    const bool canAdd = chordEditorShown && ! follower;
    // Acts only when the flag flips. Clearing a live hover and notifying the listener keeps an
    // add-zone highlight from outlasting the permission.
    if (pianoRoll.canAdd != canAdd)
    {
        pianoRoll.canAdd = canAdd;
        if (! canAdd && pianoRoll.addZoneHovered)
        {
            pianoRoll.addZoneHovered = false;
            if (pianoRoll.onAddZoneHoverChanged)
                pianoRoll.onAddZoneHoverChanged (false);
        }
        pianoRoll.repaint();
    }

    int yEnd = y1, rest3 = rest1;

    if (body)
    {
        // The sections and outputs cards share one height of at most 88.
        const int hS = juce::jmin (rest1, 88);
        sectionsCardBounds = { 10, y1, 350, hS };
        outputsCardBounds = { 368, y1, 222, hS };

        // Sections card.
        {
            const int w = 330;
            // k is the inner height after 7 units of padding above and below. With hS 88: k 74, l1
            // 16, g 5, r 27, g2 3, and the bottom row gets hB 23.
            const int k = juce::jmax (hS - 14, 0);
            const int captionWidth = juce::jmin (w, 72);
            const int l1 = juce::jmin (k, 16);
            sectionsLabel.setBounds (20, y1 + 7, captionWidth, l1);
            sectionHoverLabel.setBounds (20 + captionWidth, y1 + 7, w - captionWidth, l1);
            const int g = juce::jmin (k - l1, 5);
            const int r = juce::jmin (k - l1 - g, 27);
            sectionRow.setBounds (20, y1 + 7 + l1 + g, w, r);
            const int g2 = juce::jmin (k - l1 - g - r, 3);
            const int yB = y1 + 7 + l1 + g + r + g2;
            const int hB = k - l1 - g - r - g2;
            const int autoWidth = juce::jmin (w, 124);
            // Auto-advance is right-aligned at up to 124 wide, and the name label takes the
            // remaining 206 to its left.
            autoAdvanceButton.setBounds (20 + w - autoWidth, yB, autoWidth, hB);
            sectionNameLabel.setBounds (20, yB, w - autoWidth, hB);
            updateSectionLabels();
        }

        // Outputs card.
        {
            const int w = juce::jmax (222 - 20, 0);
            const int k = juce::jmax (hS - 14, 0);
            const int captionWidth = juce::jmin (w, 70);
            const int l = juce::jmin (k, 16);
            outputsLabel.setBounds (378, y1 + 7, captionWidth, l);
            outputHintLabel.setBounds (378 + captionWidth, y1 + 7, w - captionWidth, l);

            const int gP = juce::jmin (k - l, 4);
            const int yP = y1 + 7 + l + gP;
            const int hP = juce::jmin (k - l - gP, 24);
            // With w 202: pw 202, q 50, x0 368. The pills start at 378, 428, 478 and 528, and the
            // last one is 52 wide so it absorbs the remainder of pw / 4.
            const int pw = juce::jmin (w, 320);
            const int q = pw / 4;
            const int x0 = 368 + (w - pw) / 2;
            outputAllPill.setBounds (x0 + 10, yP, q, hP);
            outputBassPill.setBounds (x0 + 10 + q, yP, q, hP);
            outputBodyPill.setBounds (x0 + 10 + 2 * q, yP, q, hP);
            outputShimmerPill.setBounds (x0 + 10 + 3 * q, yP, pw - 3 * q, hP);

            const int gC = juce::jmin (k - l - gP - hP, 6);
            const int yC = yP + hP + gC;
            const int tileHeight = juce::jmin (k - l - gP - hP - gC, 24);
            // w is 202 here, so base is 409. With the drag tile at 419, the clip tiles follow at
            // 451, 483 and 515. Without it, they start at 427. Missing tiles leave no gap.
            const int base = w > 0 ? 368 + (222 - 140) / 2 : 368 - 60;
            int x = base + 18;
            if (dragMidiTile != nullptr)
            {
                dragMidiTile->setBounds (base + 10, yC, 24, tileHeight);
                x = base + 10 + 24 + 8;
            }
            for (auto* tile : { bassClipTile.get(), bodyClipTile.get(), shimmerClipTile.get() })
            {
                if (tile == nullptr)
                    continue;
                tile->setBounds (x, yC, 24, tileHeight);
                x += 24 + 8;
            }
        }

        // Arrangement card.
        const int g2 = juce::jmin (rest1 - hS, 6);
        const int yA = y1 + hS + g2;
        const int hA = juce::jmin (rest1 - hS - g2, 88);
        arrangementCardBounds = { 10, yA, 580, hA };

        // Three tabs stack in X units of height: shimmer on top, then body, then bass. With hA 88:
        // X 72 and th 24.
        const int X = juce::jmin (juce::jmax (hA - 16, 0), 72);
        const int th = juce::jmax (X / 3, 0);
        shimmerTab.setBounds (18, yA + 8, 74, th);
        bodyTab.setBounds (18, yA + 8 + th, 74, th);
        bassTab.setBounds (18, yA + 8 + 2 * th, 74, th);

        const R octaveCell (100, yA + 8, 116, X);
        const R voicingCell (224, yA + 8, 116, X);
        // The control row is centred within X. With X 72: Y 54, yT = yA + 17, Z 24, gL 6, and the
        // legato height is 24 - 2 = 22.
        const int Y = juce::jmin (X, 54);
        const int yT = yA + 8 + (X - Y) / 2;
        const int Z = juce::jmin (Y, 24);
        const int gL = juce::jmin (Y - Z, 6);
        const int legatoHeight = juce::jmax (juce::jmin (Y - Z - gL, 24) - 2, 0);

        if (tab == 0)
        {
            placeCaptionedKnob (octaveCell, bassOctaveLabel, bassOctaveKnob, "Octave");
            bassAddOctaveButton.setBounds (224, yT, 176, Z);
            bassAddFifthButton.setBounds (406, yT, 176, Z);
        }
        else if (tab == 1)
        {
            placeCaptionedKnob (octaveCell, bodyOctaveLabel, bodyOctaveKnob, "Octave");
            placeCaptionedKnob (voicingCell, bodyVoicingLabel, bodyVoicingKnob, "Voicing");
            bodyAddRootButton.setBounds (348, yT, 74, Z);
            bodyAddFifthButton.setBounds (428, yT, 74, Z);
            bodyWithShimmerButton.setBounds (508, yT, 74, Z);
        }
        else if (tab == 2)
        {
            placeCaptionedKnob (octaveCell, shimmerOctaveLabel, shimmerOctaveKnob, "Octave");
            placeCaptionedKnob (voicingCell, shimmerVoicingLabel, shimmerVoicingKnob, "Voicing");
            shimmerOffButton.setBounds (348, yT, 58, Z);
            shimmerTopButton.setBounds (406, yT, 58, Z);
            shimmerColorButton.setBounds (464, yT, 58, Z);
            shimmerHaloButton.setBounds (522, yT, 60, Z);
        }
        // Legato sits in the same place below the row whichever tab is selected.
        legatoButton.setBounds (512, yT + Z + gL + 1, 70, legatoHeight);

        yEnd = yA + hA;
        rest3 = rest1 - hS - g2 - hA;
    }
    else
    {
        // In chord-editor mode these hidden controls are also collapsed to empty bounds.
        for (auto* c : std::initializer_list<juce::Component*> { &sectionsLabel, &sectionHoverLabel, &sectionNameLabel, &sectionRow,
                                                                 &outputsLabel, &outputHintLabel, &legatoButton, &outputAllPill })
            c->setBounds ({});

        const int hR = juce::jmin (rest1, 24);
        // Re-set on every pass because body mode's placeCaptionedKnob turns these same labels into
        // "Voicing" knob captions.
        for (auto [label, text] : { std::pair<juce::Label*, const char*> { &bodyVoicingLabel, "Body:" },
                                    std::pair<juce::Label*, const char*> { &shimmerVoicingLabel, "Shimmer:" } })
        {
            label->setText (text, juce::dontSendNotification);
            label->setFont (juce::Font (12.0f));
            label->setJustificationType (juce::Justification::centredLeft);
        }
        bodyVoicingLabel.setBounds (10, y1, 40, hR);
        bodyVoicingCombo.setBounds (50, y1, 245, hR);
        shimmerVoicingLabel.setBounds (305, y1, 62, hR);
        shimmerVoicingCombo.setBounds (367, y1, 223, hR);

        const int g = juce::jmin (rest1 - hR, 6);
        const int hP = juce::jmin (rest1 - hR - g, 335);
        chordEditor.setBounds (10, y1 + hR + g, 580, hP);
        yEnd = y1 + hR + g + hP;
        rest3 = rest1 - hR - g - hP;
    }

    // Piano roll.
    const int g3 = juce::jmin (rest3, 8);
    const int rest4 = rest3 - g3;
    // The roll takes what is left, minus a 34-unit band kept for the status row.
    pianoRollViewport.setBounds (10, yEnd + g3, 580, rest4 - 34);

    double ticks = 0.0;
    for (const auto& chord : pianoRoll.chords)
        ticks += chord.lengthTicks;
    // The sum of chord lengths divided by 512 goes to formatBarCount, so 2048 ticks passes 4.0.
    pianoRollTitleLabel.setText ("Piano Roll | " + formatBarCount (ticks / 512.0), juce::dontSendNotification);

    {
        const auto view = pianoRollViewport.getBounds();
        const int w2 = juce::jmax (view.getWidth() - 20, 0);
        const int lh = juce::jmin (juce::jmax (view.getHeight() - 8, 0), 24);
        // The title gets half the width, at most 220, and the chord info takes the rest. Both sit
        // inside the viewport's top edge, in front of the roll.
        const int tw = juce::jmin (w2 / 2, 220);
        pianoRollTitleLabel.setBounds (view.getX() + 10, view.getY() + 8, tw, lh);
        pianoRollChordInfoLabel.setBounds (view.getX() + 10 + tw, view.getY() + 8, w2 - tw, lh);
        pianoRollTitleLabel.toFront (false);
        pianoRollChordInfoLabel.toFront (false);
    }

    // This compares rest4 - 34 with the stored visible height. The note range is recomputed only
    // when that height actually changes.
    if (rest4 != pianoRoll.visibleHeight + 34)
    {
        pianoRoll.visibleHeight = rest4 - 34;
        pianoRoll.recalculateNoteRange();
    }

    {
        // Only the strip's content width is kept in step here: the viewport width, minus the
        // scrollbar when the roll is taller than the visible height, minus 40 in chord-editor
        // mode. The strip itself is hidden with empty bounds.
        int stripWidth = pianoRollViewport.getWidth();
        if (rest4 - 34 < pianoRoll.getHeight())
            stripWidth -= pianoRollViewport.getScrollBarThickness();
        if (chordEditorShown)
            stripWidth -= 40;
        stripWidth = juce::jmax (stripWidth, 0);
        if (progressionStrip.contentWidth != stripWidth)
        {
            progressionStrip.contentWidth = stripWidth;
            progressionStrip.repaint();
        }
        placeAndShow (progressionStrip, {}, false);
    }

    if (chordEditorShown)
    {
        const auto editorArea = chordEditor.getBounds();
        // The highlight frames the chord editor together with the roll, grown by 4. It is drawn by
        // ContentWrapper::paintOverChildren.
        const auto area = editorArea.isEmpty() ? pianoRollViewport.getBounds()
                                               : editorArea.getUnion (pianoRollViewport.getBounds());
        chordEditorHighlightBounds = area.expanded (4);
    }

    chordInfoLabel.setBounds ({});

    // Status row. The status text and the hint share the line; the hint covers the status only
    // while it holds a hint.
    const int yS = yEnd + rest3 - 34 + 6;
    statusCardBounds = { 10, yS, 580, 28 };
    statusLineBounds = { 22, yS + 2, 556, 24 };
    int lineWidth = 556;
    // The scale control takes the line's right 78 units. The status and hint shrink by 78 plus an
    // 8 gap, to 470.
    if (editorScaling != nullptr)
    {
        editorScaling->setTextOnly (true);
        editorScaling->setBounds (22 + 556 - 78, yS + 2, 78, 24);
        lineWidth = 556 - 78 - 8;
    }
    statusLabel.setBounds (22, yS + 2, lineWidth, 24);
    hintLabel.setBounds (22, yS + 2, lineWidth, 24);
    hintLabel.toFront (false);

    // Panels, in their raise order, behind the scrim rule.
    const bool fullCover = helpComponent.isVisible() || (supportDialog != nullptr && supportDialog->isVisible())
                        || moodPanel.isVisible() || progressionTextPanel.isVisible();
    const bool dialogShown = confirmationDialog.isVisible() || sectionRenameDialog.isVisible();
    const bool scrimShown = fullCover || dialogShown;
    // dimmed is only ever set here, never cleared.
    if (scrimShown && ! modalScrim.dimmed)
    {
        modalScrim.dimmed = true;
        modalScrim.repaint();
    }
    modalScrim.setVisible (scrimShown);

    // Each raise lands above the previous one. The scrim therefore ends below help, support, mood,
    // JSON and the library.
    const R canvas (0, 0, logicalWidth, logicalHeight);
    raiseWhenVisible (&modalScrim, canvas);
    raiseWhenVisible (&helpComponent, canvas);
    raiseWhenVisible (supportDialog.get(), canvas);
    // The mood panel is horizontally centred (60 + 480 + 60 = 600) and vertically centred, but
    // never placed above y = 5.
    raiseWhenVisible (&moodPanel, { 60, juce::jmax ((logicalHeight - 672) / 2, 5), 480, 672 });
    raiseWhenVisible (chordJsonOverlay.get(), canvas);
    raiseWhenVisible (&projectLibrary, canvas);

    // Unlike fullCover, this includes the JSON overlay and the library and leaves out the
    // progression text panel.
    const bool overlayShown = helpComponent.isVisible() || (supportDialog != nullptr && supportDialog->isVisible())
                           || moodPanel.isVisible() || (chordJsonOverlay != nullptr && chordJsonOverlay->isVisible())
                           || projectLibrary.isVisible();
    if (progressionTextPanel.isVisible())
    {
        progressionTextPanel.setBounds (30, 102, 540, 112);
        const int panelWidth = progressionTextPanel.getWidth();
        // Children are placed relative to the panel's width of 540: the editor is 420 wide and the
        // close button sits at 445.
        progressionEditor.setBounds (25, 68, panelWidth - 120, 28);
        progressionCloseButton.setBounds (panelWidth - 95, 14, 70, 28);
        if (! overlayShown)
            raise (progressionTextPanel);
    }
    // The chord editor comes forward only when nothing should cover it.
    if (chordEditor.isVisible() && ! overlayShown && ! dialogShown)
        raise (chordEditor);

    // Dialogs are raised after every panel, and the support dialog last, so it ends up on top.
    raiseWhenVisible (&confirmationDialog, { 50, 345, 500, 170 });
    raiseWhenVisible (&sectionRenameDialog, { 90, 345, 420, 170 });
    raiseWhenVisible (welcomeDialog.get(), canvas);
    if (supportDialog != nullptr && supportDialog->isVisible())
        raise (*supportDialog);

    // The cards and separator are painted by the wrapper itself rather than by children, so their
    // new bounds need an explicit repaint.
    contentWrapper.repaint();
}

//==== piano roll viewport ===========================================================================

void CorvessaEditor::fitPianoRollViewport()
{
    const int a = pianoRollViewport.getHeight();
    const int v = pianoRollViewport.getViewPositionY();
    const int c = pianoRoll.getHeight();
    // The view counts as at the bottom when the content fits or the view is within 2 units of the
    // end. For example, with c 600, a 400 and v 199, the view is at the bottom because 199 ≥ 198,
    // and it stays pinned after the resize.
    const bool atBottom = c - a <= 0 || v >= c - a - 2;
    const bool showBar = a < c;

    // Only a vertical bar is ever shown.
    pianoRollViewport.setScrollBarsShown (showBar, false);

    const int d = pianoRollViewport.getWidth() - (showBar ? pianoRollViewport.getScrollBarThickness() : 0);
    if (progressionStrip.contentWidth != juce::jmax (d, 0))
    {
        progressionStrip.contentWidth = juce::jmax (d, 0);
        progressionStrip.repaint();
    }

    // The roll is made at least as tall as the viewport. Its width is set only when positive.
    const int height = juce::jmax (c, a);
    if (d > 0)
        pianoRoll.setSize (d, height);

    const int maximum = juce::jmax (height - a, 0);
    // A view that is not at the bottom keeps its position, clamped to the new range.
    pianoRollViewport.setViewPosition (0, atBottom ? maximum : juce::jlimit (0, maximum, v));

    double ticks = 0.0;
    for (const auto& chord : pianoRoll.chords)
        ticks += chord.lengthTicks;
    pianoRollTitleLabel.setText ("Piano Roll | " + formatBarCount (ticks / 512.0), juce::dontSendNotification);
}

void CorvessaEditor::PianoRollViewport::paintOverChildren (juce::Graphics& g)
{
    g.setColour (Palette::surface2);
    // Drawn over the children so the roll's contents cannot cover the border.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f),
                            juce::jmax ((float) getHeight() - 1.0f, 0.0f), 8.0f, 1.0f);
}

void CorvessaEditor::PianoRollViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    // Repaints the roll on every scroll.
    if (auto* viewed = getViewedComponent())
        viewed->repaint();
}

//==== the canvas ====================================================================================

void CorvessaEditor::ContentWrapper::paint (juce::Graphics& g)
{
    if (editor == nullptr)
        return;

    g.fillAll (Palette::base);

    if (! editor->separatorBounds.isEmpty())
    {
        g.setColour (Palette::surface2);
        g.fillRect (editor->separatorBounds);
    }

    // Cards are painted beneath all children. paintCard skips the empty ones, which are the cards
    // of the mode not shown.
    for (const auto& card : { editor->sectionsCardBounds, editor->outputsCardBounds, editor->spareCardBounds,
                              editor->statusCardBounds, editor->arrangementCardBounds })
        paintCard (g, card);
}

void CorvessaEditor::ContentWrapper::paintOverChildren (juce::Graphics& g)
{
    if (editor == nullptr)
        return;

    const auto& e = *editor;
    const bool dialogShown = e.confirmationDialog.isVisible() || e.sectionRenameDialog.isVisible()
                          || (e.supportDialog != nullptr && e.supportDialog->isVisible());

    // The highlight is skipped whenever help or a dialog is in front, or when the layout left it
    // empty.
    if (! e.chordEditor.isVisible() || e.helpComponent.isVisible() || dialogShown || e.chordEditorHighlightBounds.isEmpty())
        return;

    const auto area = e.chordEditorHighlightBounds.toFloat();
    // Two strokes are drawn: a faint, wider halo just outside the bounds and a stronger line just
    // inside.
    g.setColour (Palette::mauve.withAlpha (0.06f));
    g.drawRoundedRectangle (area.expanded (0.5f), 13.0f, 2.0f);
    g.setColour (Palette::mauve.withAlpha (0.32f));
    g.drawRoundedRectangle (area.reduced (0.5f), 12.0f, 1.25f);
}

void CorvessaEditor::ContentWrapper::resized()
{
    // When the editor's resized changes the wrapper's size, layout runs from here as well as from
    // the explicit call that follows.
    if (editor != nullptr)
        editor->layoutContent();
}
