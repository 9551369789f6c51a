// Every popup menu of the window, opened as the user opens it, is drawn in the window's look: a
// mantle body, text in the text colour, the item under the keys in surface1. The framework
// draws a menu that has no look-and-feel of its own in its default look, whatever component the
// menu opens from, so each kind of menu is checked on its own.
#include "../EditorFixture.h"

#include "chord_editor/ChordEditPopover.h"
#include "chord_editor/MouseTestSupport.h"
#include "editor/look/Palette.h"
#include "editor/views/ViewTestSupport.h"

namespace
{
juce::Component* modalMenu() { return juce::Component::getCurrentlyModalComponent(); }

int countPixels (const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).withAlpha (1.0f) == colour)
                ++count;
    return count;
}
} // namespace

class MenuLookDisplayTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();

        // More sections than the row shows, so that its more button has a menu too.
        SectionList sections;
        for (int i = 0; i < 9; ++i)
            sections.push_back (song ({ { "Part", "Cmaj7 Am9 F G7" } }).front());
        for (int i = 0; i < 9; ++i)
            sections[(size_t) i].name = "Part " + juce::String (i + 1);
        processor->setSections (sections, true);
        probe->selectSection (0);
        waitForCompile();
        editor->syncControlsFromProcessor (true);
        probe->tick();

        showOnDesktop();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil ([] { return modalMenu() == nullptr; });
        if (editor != nullptr)
            editor->removeFromDesktop();
        EditorTest::TearDown();
    }

    ChordEditPopover& chordPanel() { return dynamic_cast<ChordEditPopover&> (*probe->find ("chord editor")); }
};

TEST_F (MenuLookDisplayTest, EveryMenuOfTheWindowIsDrawnInTheWindowsLook)
{
    const struct
    {
        const char* menu;
        std::function<void()> open;
    } cases[] = {
        { "section menu", [this]
          {
              auto& row = probe->sectionRow();
              viewtest::press (row, row.getSectionButtonBounds (row.computeLayout(), 1).getCentre(), viewtest::rightButton);
          } },
        { "hidden sections menu", [this] { probe->sectionRow().showHiddenSectionsMenu(); } },
        { "clip menu", [this]
          { editor->mouseDown (MouseTest::eventFor (*probe->find ("tile Bass"), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier))); } },
        { "Channel 1 menu", [this] { probe->requestQuickChoices ("channel 1 knob"); } },
        { "octave knob menu", [this] { probe->requestQuickChoices ("body octave knob"); } },
        { "UI-size menu", [this] { probe->scaling().showScaleMenu(); } },
        { "key list", [this] { dynamic_cast<juce::ComboBox&> (*probe->find ("key combo")).showPopup(); } },
        { "chord menu", [this]
          { viewtest::press (probe->roll(), { (float) probe->roll().getWidth() / 2.0f, 50.0f }, viewtest::rightButton); } },
        { "chord editor slash menu", [this] { chordPanel().showSlashMenu (chordPanel().slashButton); } },
        { "chord editor length menu", [this] { chordPanel().showLengthMenu (chordPanel().lengthEditor); } },
        { "chord editor colour menu", [this] { chordPanel().showMoreColorsMenu(); } },
        { "chord editor quick chords menu", [this] { chordPanel().showQuickChordsMenu(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.menu);

        // The chord editor's own menus need the chord editor open on a chord.
        if (juce::String (c.menu).startsWith ("chord editor") && ! chordPanel().isVisible())
        {
            probe->strip().onChordActivated (1);
            ASSERT_TRUE (chordPanel().isVisible());
        }

        c.open();
        ASSERT_TRUE (pumpUntil ([] { return modalMenu() != nullptr; }, 5000));
        auto* menu = modalMenu();

        auto& look = menu->getLookAndFeel();
        EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), Palette::mantle);
        EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), Palette::text);
        EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), Palette::surface1);
        EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), Palette::text);

        // Drawn: the body in mantle, and once the keys move onto an item, that item in surface1.
        const auto body = menu->createComponentSnapshot (menu->getLocalBounds());
        EXPECT_GT (countPixels (body, Palette::mantle), body.getWidth() * body.getHeight() / 4);

        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        const auto highlighted = menu->createComponentSnapshot (menu->getLocalBounds());
        EXPECT_GT (countPixels (highlighted, Palette::surface1), highlighted.getWidth() * 4);

        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([] { return modalMenu() == nullptr; }, 5000));
    }
}

// A host may close the window while one of its menus is open. The menu closes with it, and its
// window, which the framework deletes only later, no longer holds the window's look (the Debug
// build asserts when a look is deleted while something still refers to it).
TEST_F (MenuLookDisplayTest, AMenuOpenWhenTheWindowClosesClosesWithIt)
{
    const juce::StringArray menus { "clip menu", "key list" };

    for (const auto& name : menus)
    {
        SCOPED_TRACE (name);
        if (editor == nullptr)
        {
            openEditor();
            showOnDesktop();
        }

        if (name == "clip menu")
            editor->mouseDown (MouseTest::eventFor (*probe->find ("tile Bass"), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        else
            dynamic_cast<juce::ComboBox&> (*probe->find ("key combo")).showPopup();
        ASSERT_TRUE (pumpUntil ([] { return modalMenu() != nullptr; }, 5000));

        closeEditor();
        EXPECT_EQ (modalMenu(), nullptr);
        pumpUntil ([] { return false; }, 100);
    }
}
