/*
 * Draws and drives the row of section buttons, working on the row's own `sections` copy and its
 * `selectedIndex`, `playingIndex`, `hoverIndex` and `dragIndex` fields. computeLayout decides how
 * many buttons fit, how wide they are and which section each shows. The bounds getters, itemAt,
 * paint and the menu code all rebuild that layout from the current width and list, so every one of
 * them sees the same geometry. Mouse handlers turn a press into a selection, the more menu, an add
 * request or a section-menu request. A drag swaps sections. Every change is reported to the owner
 * through the `on...` callbacks.
 */
#include "editor/views/SectionRowComponent.h"

#include "editor/look/Palette.h"
#include "editor/look/WindowMenu.h"

#include <algorithm>

namespace
{
// The largest number of section buttons. Sections beyond the buttons that fit are reached through
// the more button's menu.
constexpr int maxButtons = 5;
constexpr float gap = 4.0f;
constexpr float moreWidth = 34.0f;
constexpr float addWidth = 26.0f;
// A button is never narrower than this. computeLayout drops buttons until `count` of them fit at
// this width.
constexpr float minButtonWidth = 44.0f;
constexpr float maxButtonWidth = 58.0f;
} // namespace

SectionRowComponent::SectionRowComponent()
{
    // Hover changes the look of a button, so mouse enter and exit must trigger a repaint.
    setRepaintsOnMouseActivity (true);
}

int SectionRowComponent::getButtonHeight() const
{
    const auto h = getHeight();
    // Rows shorter than 50 px use their full height. Taller rows keep 24 px spare, clamped to
    // 24..36. A 60 px row gives 36, a 50 px row gives 26, and a 40 px row gives 40.
    return h < 50 ? h : juce::jlimit (24, 36, h - 24);
}

float SectionRowComponent::computeButtonWidth (int count, bool more) const
{
    // With no buttons there is nothing to divide the room between, so the widest button is
    // returned.
    if (count <= 0)
        return maxButtonWidth;

    // The room is shared evenly, then clamped. With a 400 px row, five buttons, no more button and
    // "+" shown: the room is 400 - 20 - 26 = 354, and 354 / 5 = 70.8 is clamped to 58.
    return juce::jlimit (minButtonWidth, maxButtonWidth, (float) roomForButtons (count, more) / (float) count);
}

int SectionRowComponent::roomForButtons (int count, bool more) const
{
    // One 4 px gap between neighbouring items, the more and "+" buttons counted as items.
    const auto addShown = isAddShown();
    // Items are the buttons plus the optional more and "+" buttons, and there is one gap fewer
    // than items. Five buttons with both extras make 7 items, so 6 gaps and 24 px.
    const auto gaps = 4 * std::max (0, count + (more ? 1 : 0) + (addShown ? 1 : 0) - 1);
    // These literals equal addWidth and moreWidth. The bounds getters use those constants, so the
    // two must stay in step.
    const auto fixed = (addShown ? 26 : 0) + (more ? 34 : 0);
    // A zero-width row is treated as 1 px. The result can go negative, which then fails the fit
    // test in computeLayout.
    return std::max (getWidth(), 1) - gaps - fixed;
}

SectionRowComponent::Layout SectionRowComponent::computeLayout() const
{
    Layout layout;
    const auto n = (int) sections.size();

    // An empty list gives no buttons, no more button and the default width. The "+" button can
    // still show.
    if (n == 0)
        return layout;

    auto count = std::min (n, maxButtons);
    // Before any fitting, the more button is needed exactly when the list has more sections than
    // maxButtons.
    auto more = count < n;

    // Fewer buttons until `count` of them fit: width >= count x buttonWidth + gaps + fixed. A
    // clamped width makes that hold exactly when the room holds `count` buttons of the minimum
    // width, which whole pixels decide without rounding (330 px holds five 49.2 px buttons
    // with "+n" and "+" exactly, where a rounded width could tip the sum over).
    while (count > 1)
    {
        // A trace for a 250 px row with 7 sections and "+" shown. Five buttons leave 166 px, which
        // is under 220. Four leave 170, under 176. Three leave 174, which is at least 132, so
        // three buttons of width 58 are used.
        if (roomForButtons (count, more) >= count * (int) minButtonWidth)
            break;

        --count;
        // Dropping a button can bring in the more button, whose own width and gap then shrink the
        // room for the next test.
        more = count < n;
    }

    // The width is taken after the loop, so it belongs to the final count and more-button state.
    layout.buttonWidth = computeButtonWidth (count, more);
    layout.hasHidden = more;

    if (! more)
    {
        for (int i = 0; i < n; ++i)
            layout.visibleIndices.push_back (i);
    }
    else
    {
        // The selected section always keeps a button: it takes the last slot when it would
        // otherwise be hidden.
        const auto selected = juce::jlimit (0, n - 1, selectedIndex);
        // With eight sections, four slots and section 6 selected, the layout shows 0, 1, 2 and
        // then 6. With a single slot, section 0 keeps it.
        const auto leading = (selected < count || count < 2) ? count : count - 1;

        for (int i = 0; i < leading; ++i)
            layout.visibleIndices.push_back (i);

        if (leading < count)
            layout.visibleIndices.push_back (selected);
    }

    return layout;
}

juce::Rectangle<float> SectionRowComponent::getSectionButtonBounds (const Layout& layout, int slot) const
{
    // Slots sit back to back from x = 0, with one gap between them. At width 58, slot 2 starts at
    // 124.
    return { (float) slot * (layout.buttonWidth + gap), 0.0f, layout.buttonWidth, (float) getButtonHeight() };
}

juce::Rectangle<float> SectionRowComponent::getMoreButtonBounds (const Layout& layout) const
{
    if (! layout.hasHidden)
        return {};

    const auto count = (float) layout.visibleIndices.size();
    // The more button follows the last section button and its gap. The row's own width is not
    // checked here.
    return { count * (layout.buttonWidth + gap), 0.0f, moreWidth, (float) getButtonHeight() };
}

juce::Rectangle<float> SectionRowComponent::getAddButtonBounds (const Layout& layout) const
{
    if (! isAddShown())
        return {};

    const auto count = (float) layout.visibleIndices.size();
    // Without the more button, "+" takes its place. With it, "+" comes after the more button and
    // one more gap.
    const auto x = layout.hasHidden ? count * (layout.buttonWidth + gap) + moreWidth + gap
                                    : count * (layout.buttonWidth + gap);
    return { x, 0.0f, addWidth, (float) getButtonHeight() };
}

int SectionRowComponent::itemAt (juce::Point<float> position) const
{
    const auto height = (float) getButtonHeight();

    // The buttons occupy only the top getButtonHeight pixels. A press below them, in a row taller
    // than its buttons, hits nothing.
    if (position.y < 0.0f || position.y >= height)
        return noItem;

    const auto layout = computeLayout();
    const auto spans = [&position] (juce::Rectangle<float> area)
    {
        // An empty area means that button is absent, so a hidden more or "+" button never catches
        // the pointer. The test is half-open, so a point on a gap hits nothing.
        return ! area.isEmpty() && position.x >= area.getX() && position.x < area.getRight();
    };

    for (size_t slot = 0; slot < layout.visibleIndices.size(); ++slot)
        if (spans (getSectionButtonBounds (layout, (int) slot)))
            return layout.visibleIndices[slot];

    if (spans (getMoreButtonBounds (layout)))
        return moreItem;

    if (spans (getAddButtonBounds (layout)))
        return addItem;

    return noItem;
}

std::vector<int> SectionRowComponent::hiddenIndices() const
{
    const auto layout = computeLayout();
    std::vector<int> hidden;

    // Every section with no button, in ascending order. Both the more menu's items and the "+n"
    // count on the more button come from this list.
    for (int i = 0; i < (int) sections.size(); ++i)
        if (std::find (layout.visibleIndices.begin(), layout.visibleIndices.end(), i) == layout.visibleIndices.end())
            hidden.push_back (i);

    return hidden;
}

juce::PopupMenu SectionRowComponent::buildHiddenSectionsMenu() const
{
    juce::PopupMenu menu;
    // Menu ids start at 1 because a menu result of 0 means it was dismissed.
    // handleHiddenSectionsMenuResult maps id k back to hidden[k - 1].
    int itemId = 1;

    for (auto index : hiddenIndices())
        menu.addItem (itemId++, sectionDisplayName (sections[(size_t) index], index), true, index == selectedIndex);

    return menu;
}

void SectionRowComponent::handleHiddenSectionsMenuResult (int result, const std::vector<int>& hidden)
{
    // A result of 0 (dismissed) or any id beyond the list built at open time is ignored.
    if (result < 1 || result > (int) hidden.size())
        return;

    const auto index = hidden[(size_t) result - 1];

    // The list may have changed while the menu was open.
    if (! isSectionIndex (index))
        return;

    // The selection and the owner callback both run, even when the picked section is already
    // selected.
    if (index != selectedIndex)
    {
        selectedIndex = index;
        repaint();
    }

    if (onSectionClicked)
        onSectionClicked (index);
}

void SectionRowComponent::showHiddenSectionsMenu()
{
    const auto layout = computeLayout();

    if (! layout.hasHidden)
        return;

    const auto hidden = hiddenIndices();
    // The menu opens against the more button's on-screen area, so it drops down from that button.
    const auto target = localAreaToGlobal (getMoreButtonBounds (layout).toNearestInt());
    const auto options = juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (target);

    // `hidden` is captured by value, so the result maps to the list the menu actually showed. The
    // SafePointer turns into null if the row is deleted before the menu closes.
    showWindowMenu (buildHiddenSectionsMenu(), options, [safeThis = juce::Component::SafePointer<SectionRowComponent> (this), hidden] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handleHiddenSectionsMenuResult (result, hidden);
    });
}

juce::String SectionRowComponent::getTooltip()
{
    // hoverIndex holds either a section index or one of the negative item codes, and each case
    // gets its own tooltip text.
    if (isSectionIndex (hoverIndex))
        return sectionDisplayName (sections[(size_t) hoverIndex], hoverIndex);

    if (hoverIndex == addItem)
        return "Add empty section";

    if (hoverIndex == moreItem)
        return "More sections";

    return {};
}

void SectionRowComponent::paint (juce::Graphics& g)
{
    g.setColour (Palette::mantle.withAlpha (0.22f));
    // A faint rounded backdrop behind the whole row, drawn before the buttons.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    const auto layout = computeLayout();
    const auto hb = (float) getButtonHeight();
    const auto accent = Palette::mauve;

    for (size_t slot = 0; slot < layout.visibleIndices.size(); ++slot)
    {
        const auto index = layout.visibleIndices[slot];
        const auto area = getSectionButtonBounds (layout, (int) slot);
        const auto x = area.getX();
        const auto w = area.getWidth();
        const auto selected = index == selectedIndex;
        const auto hovered = index == hoverIndex;
        // The half-pixel inset puts the centre of the 1 px outline half a pixel inside the button,
        // so the stroke stays within `area`.
        const juce::Rectangle<float> inset (x + 0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (hb - 1.0f, 0.0f));

        g.setColour (selected ? Palette::surface1 : Palette::surface0);
        g.fillRoundedRectangle (area, 6.0f);

        if (hovered)
        {
            g.setColour (Palette::surface1.withAlpha (0.72f));
            g.fillRoundedRectangle (inset, 6.0f);
        }

        // A selected button gets an accent outline and a 24 px bar centred near its bottom edge, 4
        // px above the button's base.
        if (selected)
        {
            g.setColour (accent.withAlpha (0.82f));
            g.drawRoundedRectangle (inset, 6.0f, 1.0f);
            g.setColour (accent);
            g.fillRoundedRectangle ({ x + w / 2.0f - 12.0f, hb - 4.0f, 24.0f, 2.0f }, 1.0f);
        }
        else
        {
            g.setColour (Palette::surface2.withAlpha (hovered ? 0.70f : 0.46f));
            g.drawRoundedRectangle (inset, 6.0f, 1.0f);
        }

        // The playing section is lightened over its whole area and marked with a 3 px bar at the
        // top, whichever other state it has.
        if (index == playingIndex)
        {
            g.setColour (Palette::text.withAlpha (0.12f));
            g.fillRoundedRectangle (area, 6.0f);
            g.setColour (accent);
            g.fillRoundedRectangle ({ x + w / 2.0f - 12.0f, 3.0f, 24.0f, 3.0f }, 1.5f);
        }

        const auto roundedX = juce::roundToInt (x);
        const auto roundedW = juce::roundToInt (w);
        g.setColour (selected || hovered ? Palette::text : Palette::subtext1);
        g.setFont (juce::Font (12.0f, juce::Font::bold));
        // The label box starts at y = 7, below the top bar, which ends at y = 6. It may shrink
        // text horizontally to 72% before truncating.
        g.drawFittedText (sectionShortLabel (sections[(size_t) index], index),
                          { roundedX + 3, 7, std::max (roundedW - 6, 0), juce::roundToInt (std::max (hb - 7.0f, 0.0f)) },
                          juce::Justification::centred, 1, 0.72f);
    }

    if (layout.hasHidden)
        drawSmallButton (g, getMoreButtonBounds (layout), "+" + juce::String ((int) hiddenIndices().size()), hoverIndex == moreItem);

    if (isAddShown())
        drawSmallButton (g, getAddButtonBounds (layout), "+", hoverIndex == addItem);
}

void SectionRowComponent::drawSmallButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool hovered) const
{
    const auto accent = Palette::mauve;
    const juce::Rectangle<float> inset (area.getX() + 0.5f, area.getY() + 0.5f,
                                        std::max (area.getWidth() - 1.0f, 0.0f), std::max (area.getHeight() - 1.0f, 0.0f));

    g.setColour (Palette::surface0);
    g.fillRoundedRectangle (area, 6.0f);

    if (hovered)
    {
        g.setColour (accent.withAlpha (0.10f));
        g.fillRoundedRectangle (inset, 6.0f);
    }

    g.setColour (accent.withAlpha (hovered ? 0.6f : 0.2f));
    g.drawRoundedRectangle (inset, 6.0f, 1.0f);

    const auto box = area.toNearestInt();
    g.setColour (accent.withAlpha (hovered ? 1.0f : 0.8f));
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    // The text box is inset 2 px on each side and the same height as the button, kept at zero or
    // more.
    g.drawFittedText (text, { box.getX() + 2, box.getY(), std::max (box.getWidth() - 4, 0), box.getHeight() },
                      juce::Justification::centred, 1);
}

void SectionRowComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto item = itemAt (e.position);
    setMouseCursor (item == noItem ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);

    // The repaint and the owner's hover callback run only when the item under the pointer changes,
    // not on every move.
    if (item != hoverIndex)
    {
        hoverIndex = item;
        repaint();

        if (onHoverChanged)
            onHoverChanged();
    }
}

void SectionRowComponent::mouseExit (const juce::MouseEvent&)
{
    // Leaving the row always clears the hover and tells the owner, even if nothing was hovered.
    hoverIndex = noItem;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();

    if (onHoverChanged)
        onHoverChanged();
}

void SectionRowComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto item = itemAt (e.position);

    if (item == addItem)
    {
        // Only a left press adds a section. Other buttons on "+" do nothing, yet still end the
        // handling.
        if (e.mods.isLeftButtonDown() && onAddSection)
            onAddSection();
        return;
    }

    if (item == moreItem)
    {
        // Both left and right presses open the hidden-sections menu.
        if (e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
            showHiddenSectionsMenu();
        return;
    }

    if (! isSectionIndex (item))
        return;

    // A right press asks for the section menu and never changes the selection.
    if (e.mods.isRightButtonDown())
    {
        if (onMenuRequested)
            onMenuRequested (item, *this, e.getScreenPosition());
        return;
    }

    // A left press arms dragging from this section. mouseUp disarms it.
    dragIndex = item;

    if (item != selectedIndex)
    {
        selectedIndex = item;
        repaint();
    }

    // The owner is told on every left press on a section, including a press on the section already
    // selected.
    if (onSectionClicked)
        onSectionClicked (item);
}

void SectionRowComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (dragIndex < 0)
        return;

    const auto item = itemAt (e.position);

    // The swap happens only over another visible section button. Hidden sections and the small
    // buttons are never swap targets.
    if (! isSectionIndex (item) || item == dragIndex || ! isSectionIndex (dragIndex))
        return;

    // Swaps follow the pointer step by step. Dragging section 0 across 1 and then 2 swaps 0 with
    // 1, then 1 with 2, which moves the dragged section to index 2.
    std::swap (sections[(size_t) item], sections[(size_t) dragIndex]);

    // The selection moves with the section it names, so that the owner's selected index and
    // its working section (loaded from the pressed section) keep naming the same section.
    if (selectedIndex == dragIndex)
        selectedIndex = item;
    else if (selectedIndex == item)
        selectedIndex = dragIndex;

    // The drag follows the moved section to its new index, so the next swap starts from where it
    // now sits.
    dragIndex = item;
    repaint();

    if (onSectionsReordered)
        onSectionsReordered();
}

void SectionRowComponent::mouseUp (const juce::MouseEvent&)
{
    // This clears the drag for any button release, so mouseDrag ignores later moves.
    dragIndex = -1;
}
