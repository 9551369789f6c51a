// The mood panel's controls and "Generate 5": combo contents and ids, the bar-count field, the
// settings the owner reads and writes, and the sections handed to the owner.
#include "MoodGeneratorComponentTestAccess.h"

#include "harmony/ProgressionText.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using PanelAccess = MoodGeneratorComponentTestAccess;

class MoodPanelTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    // A fixed seed keeps the generated sections the same from run to run, which the seed test at
    // the end depends on for its own panels.
    MoodGeneratorComponent panel { 20240611u };
    int settingsChanges = 0;

    void SetUp() override
    {
        // Counts every onSettingsChanged call, so tests can check that the owner's setters stay
        // silent and that each user-style change reports exactly once.
        panel.onSettingsChanged = [this] { ++settingsChanges; };
        panel.setBounds (0, 0, 480, MoodGeneratorComponent::getPreferredHeight());
    }
};

// The total length in bars of a progression written by the generator.
double totalBars (const juce::String& progression)
{
    // Sums each token's duration as a number, so durations "8", "8" and "16" give 32.
    double total = 0.0;
    for (const auto& token : parseProgressionTokens (progression))
    {
        // Fails the calling test for any duration that starts with "T", so the total only counts
        // durations written as plain numbers.
        EXPECT_FALSE (token.duration.startsWithIgnoreCase ("T")) << progression;
        total += token.duration.getDoubleValue();
    }
    return total;
}

// One item of a combo's menu, flattened so a whole list can be compared with an expected table.
struct Entry
{
    juce::String text;
    int id;   // 0 for a separator
};

// Walks the combo's root popup menu in order and writes a separator as "---" with id 0, so an
// expected list also shows where each separator falls.
std::vector<Entry> entriesOf (juce::ComboBox& combo)
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.isSeparator ? juce::String ("---") : item.text, item.isSeparator ? 0 : item.itemID });
    }
    return entries;
}

TEST_F (MoodPanelTest, MoodListHasTwoSeparatorsThatTheIdsCount)
{
    // The ids skip 7 and 13 where the separators sit, so Tribal is 8 and Velvet is 14; a stored
    // mood id stays valid only while this numbering holds.
    const std::vector<Entry> expected {
        { "Space", 1 }, { "Forest", 2 }, { "Water", 3 }, { "Desert", 4 }, { "Night", 5 }, { "Aurora", 6 },
        { "---", 0 },
        { "Tribal", 8 }, { "Meadow", 9 }, { "Fog", 10 }, { "Smoke", 11 }, { "Sands", 12 },
        { "---", 0 },
        { "Velvet", 14 }, { "Noir", 15 }, { "Rust", 16 }, { "Glass", 17 }, { "Ember", 18 },
    };

    const auto entries = entriesOf (PanelAccess::moodCombo (panel));
    ASSERT_EQ (entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (entries[i].text, expected[i].text) << i;
        EXPECT_EQ (entries[i].id, expected[i].id) << i;
    }

    // Selecting a mood by name gives the id a stored state keeps.
    PanelAccess::moodCombo (panel).setText ("Tribal", juce::dontSendNotification);
    // getMoodId follows the combo's selection even when the text was set without a notification.
    EXPECT_EQ (panel.getMoodId(), 8);
    PanelAccess::moodCombo (panel).setText ("Ember", juce::dontSendNotification);
    EXPECT_EQ (panel.getMoodId(), 18);
}

TEST_F (MoodPanelTest, KeyAndBarsListsAndTheFreshState)
{
    const auto keys = entriesOf (PanelAccess::keyCombo (panel));
    const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Key ids run from 1 to 12 in chromatic order starting at C, so A is id 10 and G is id 8.
    ASSERT_EQ (keys.size(), 12u);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (keys[(size_t) i].text, names[i]);
        EXPECT_EQ (keys[(size_t) i].id, i + 1);
    }

    const auto bars = entriesOf (PanelAccess::barsCombo (panel));
    const juce::StringArray barTexts { "4", "8", "12", "16", "24", "32", "48", "64" };
    ASSERT_EQ (bars.size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (bars[(size_t) i].text, barTexts[i]);
        EXPECT_EQ (bars[(size_t) i].id, i + 1);
    }
    EXPECT_TRUE (PanelAccess::barsCombo (panel).isTextEditable());

    // A fresh panel: Space in C with Space's 32 bars; only "Slash Chords" on.
    EXPECT_EQ (panel.getMoodId(), 1);
    EXPECT_EQ (panel.getMoodName(), "Space");
    EXPECT_EQ (panel.getKeyId(), 1);
    EXPECT_EQ (panel.getBars(), 32);
    // 32 is the sixth entry of the bars list, so the combo shows id 6 rather than typed text.
    EXPECT_EQ (PanelAccess::barsCombo (panel).getSelectedId(), 6);
    EXPECT_FALSE (panel.isFifthOfFifthEnabled());
    EXPECT_FALSE (panel.isTritoneSubEnabled());
    EXPECT_FALSE (panel.isChromaticMediantEnabled());
    EXPECT_TRUE (panel.isSlashChordsEnabled());

    MoodGenerator generator { 1u };
    EXPECT_EQ (PanelAccess::description (panel).getText(), generator.getMoodDescription ("Space"));
    EXPECT_TRUE (PanelAccess::description (panel).getText().isNotEmpty());
    // The fixture lays the panel out at this height.
    EXPECT_EQ (MoodGeneratorComponent::getPreferredHeight(), 672);
}

TEST (MoodPanelBars, TextReadsAsABarCount)
{
    // The cases pin down the bar-count rules. Leading digits are read and later text is ignored
    // ("12abc" gives 12, "7.9" gives 7). Results are clamped to 1..128 ("129" gives 128). Zero,
    // empty, negative or non-digit input falls back to 16.
    const struct
    {
        const char* text;
        int bars;
    } cases[] = {
        { "16", 16 }, { "1", 1 }, { "128", 128 }, { "129", 128 }, { "500", 128 },
        { "0", 16 }, { "", 16 }, { "abc", 16 }, { "-5", 16 }, { "-0", 16 },
        { "12abc", 12 }, { " 24", 24 }, { "7.9", 7 }, { "x12", 16 },
        // Long digit runs saturate: wrapping would turn 2^32 + 16 into 16.
        { "4294967312", 128 }, { "99999999999999999999", 128 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MoodGeneratorComponent::readBarCount (c.text), c.bars) << '"' << c.text << '"';
}

TEST_F (MoodPanelTest, SetBarsSelectsAnItemOrWritesTheNumber)
{
    const struct
    {
        int bars;
        int selectedId;
        const char* text;
    } cases[] = { { 16, 4, "16" }, { 64, 8, "64" }, { 20, 0, "20" }, { 4, 1, "4" }, { 100, 0, "100" } };

    for (const auto& c : cases)
    {
        panel.setBars (c.bars);
        EXPECT_EQ (PanelAccess::barsCombo (panel).getSelectedId(), c.selectedId) << c.bars;
        EXPECT_EQ (PanelAccess::barsCombo (panel).getText(), c.text) << c.bars;
        EXPECT_EQ (panel.getBars(), c.bars);
    }

    // Owner's setters never report back.
    panel.setMoodId (15);
    panel.setKeyId (3);
    panel.setFifthOfFifthEnabled (true);
    panel.setSlashChordsEnabled (false);
    // Messages are pumped so that any asynchronous notification from these setters would have
    // arrived before the counter is checked.
    corvessa::test::pumpMessagesFor (30);
    EXPECT_EQ (settingsChanges, 0);
    EXPECT_EQ (panel.getKeyId(), 3);
    EXPECT_TRUE (panel.isFifthOfFifthEnabled());
    EXPECT_FALSE (panel.isSlashChordsEnabled());
}

TEST_F (MoodPanelTest, EveryMoodChangeResetsTheBarsToTheMoodsDefault)
{
    const struct
    {
        int id;
        const char* mood;
        int bars;
    } cases[] = {
        { 1, "Space", 32 }, { 2, "Forest", 16 }, { 3, "Water", 16 }, { 4, "Desert", 32 },
        { 5, "Night", 32 }, { 6, "Aurora", 16 }, { 8, "Tribal", 12 }, { 9, "Meadow", 16 },
        { 10, "Fog", 48 }, { 11, "Smoke", 16 }, { 12, "Sands", 24 }, { 14, "Velvet", 12 },
        { 15, "Noir", 48 }, { 16, "Rust", 48 }, { 17, "Glass", 48 }, { 18, "Ember", 32 },
    };

    MoodGenerator generator { 1u };
    for (const auto& c : cases)
    {
        // Setting 7 bars first proves the later value comes from the mood, because no mood has 7
        // as its default.
        panel.setBars (7);
        panel.setMoodId (c.id);
        EXPECT_EQ (panel.getMoodName(), c.mood);
        EXPECT_EQ (panel.getBars(), c.bars) << c.mood;
        EXPECT_EQ (PanelAccess::description (panel).getText(), generator.getMoodDescription (c.mood));
    }

    // An id without an item (a separator's) leaves no mood: no description, 16 bars.
    panel.setMoodId (7);
    EXPECT_EQ (panel.getMoodName(), "");
    EXPECT_EQ (panel.getBars(), 16);
    EXPECT_EQ (PanelAccess::description (panel).getText(), "");
    EXPECT_EQ (settingsChanges, 0);

    // A change through the combo, as the user makes it, reports once.
    panel.setBars (7);
    // sendNotificationSync runs the combo's change handler before returning, as a user's pick
    // would, so the count and the new bars (Sands' 24) can be checked at once.
    PanelAccess::moodCombo (panel).setSelectedId (12, juce::sendNotificationSync);
    EXPECT_EQ (panel.getBars(), 24);
    EXPECT_EQ (settingsChanges, 1);
}

TEST_F (MoodPanelTest, UserChangesOfKeyBarsAndSwitchesReport)
{
    PanelAccess::keyCombo (panel).setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (settingsChanges, 1);
    EXPECT_EQ (panel.getKeyId(), 8);

    // A typed bar count: the field keeps the text, generation reads it clamped.
    PanelAccess::barsCombo (panel).setText ("500", juce::sendNotificationSync);
    EXPECT_EQ (settingsChanges, 2);
    EXPECT_EQ (panel.getBars(), 128);
    EXPECT_EQ (panel.getMoodId(), 1);

    int expected = settingsChanges;
    // triggerClick delivers its click through the message loop, so each switch waits up to 2000 ms
    // for its own report before checking that its toggle flipped.
    for (auto* button : { &PanelAccess::fifthOfFifth (panel), &PanelAccess::tritoneSub (panel),
                          &PanelAccess::chromaticMediant (panel), &PanelAccess::slashChords (panel) })
    {
        const auto before = button->getToggleState();
        button->triggerClick();
        ++expected;
        ASSERT_TRUE (corvessa::test::pumpMessagesUntil ([&] { return settingsChanges == expected; }, 2000))
            << button->getButtonText();
        EXPECT_NE (button->getToggleState(), before) << button->getButtonText();
    }
    EXPECT_TRUE (panel.isFifthOfFifthEnabled());
    EXPECT_TRUE (panel.isTritoneSubEnabled());
    EXPECT_TRUE (panel.isChromaticMediantEnabled());
    EXPECT_FALSE (panel.isSlashChordsEnabled());
}

// generateFiveSections hands five sections to onGenerate and then calls onClose. Every section
// carries the mood's name, scale, bpm range and the chosen root key. Its progression is trimmed,
// free of duplicates, made only of valid tokens and exactly as long as the bars setting.
TEST_F (MoodPanelTest, GenerateFiveHandsFiveDistinctSectionsThenCloses)
{
    panel.setMoodId (5);   // Night
    panel.setKeyId (10);   // A
    panel.setFifthOfFifthEnabled (true);
    panel.setTritoneSubEnabled (true);
    panel.setChromaticMediantEnabled (true);

    std::vector<juce::String> calls;
    std::vector<SectionMode::SectionData> received;
    panel.onGenerate = [&] (const std::vector<SectionMode::SectionData>& sections)
    {
        calls.push_back ("generate");
        received = sections;
    };
    panel.onClose = [&] { calls.push_back ("close"); };

    panel.generateFiveSections();

    // The order matters: the owner gets the sections before the panel asks to be closed.
    ASSERT_EQ (calls, (std::vector<juce::String> { "generate", "close" }));
    ASSERT_EQ (received.size(), 5u);

    std::set<juce::String> progressions;
    for (const auto& section : received)
    {
        SCOPED_TRACE (section.progression.toStdString());
        EXPECT_EQ (section.name, "Night");
        EXPECT_EQ (section.scale, "Minor");
        EXPECT_EQ (section.rootKey, "A");
        EXPECT_EQ (section.suggestedBpm, "55-75 BPM");
        EXPECT_EQ (section.progression, section.progression.trim());
        // insert's second member is false for a progression already seen, which flags a repeat
        // among the five sections.
        EXPECT_TRUE (progressions.insert (section.progression).second) << "repeated";

        const auto tokens = parseProgressionTokens (section.progression);
        ASSERT_FALSE (tokens.empty());
        for (const auto& token : tokens)
            EXPECT_TRUE (token.isValid) << token.text;
        // 32 is Night's default bar count, set by setMoodId (5) above.
        EXPECT_DOUBLE_EQ (totalBars (section.progression), 32.0);
    }
    // Generating is not a settings change, so the counter stays at zero.
    EXPECT_EQ (settingsChanges, 0);
}

TEST_F (MoodPanelTest, GenerationReadsTheBarsFieldAsTyped)
{
    const struct
    {
        const char* text;
        double bars;
    } cases[] = { { "0", 16.0 }, { "abc", 16.0 }, { "500", 128.0 }, { "12", 12.0 }, { "20", 20.0 } };

    for (const auto& c : cases)
    {
        // The text is set without a notification, so the field's text itself is what generation
        // reads. It is read with the same rules as readBarCount: "0" and "abc" give 16 and "500"
        // gives 128.
        PanelAccess::barsCombo (panel).setText (c.text, juce::dontSendNotification);
        std::vector<SectionMode::SectionData> received;
        // The callback is assigned again on every pass because it captures this pass's vector by
        // reference.
        panel.onGenerate = [&] (const std::vector<SectionMode::SectionData>& sections) { received = sections; };
        panel.generateFiveSections();

        ASSERT_FALSE (received.empty()) << c.text;
        for (const auto& section : received)
            EXPECT_DOUBLE_EQ (totalBars (section.progression), c.bars) << c.text << ": " << section.progression;
    }
}

TEST_F (MoodPanelTest, ButtonsRunGenerateAndClose)
{
    int generated = 0, closed = 0;
    panel.onGenerate = [&] (const std::vector<SectionMode::SectionData>& sections)
    {
        ++generated;
        EXPECT_FALSE (sections.empty());
    };
    panel.onClose = [&] { ++closed; };

    // The close button only closes the panel.
    PanelAccess::closeButton (panel).triggerClick();
    ASSERT_TRUE (corvessa::test::pumpMessagesUntil ([&] { return closed == 1; }, 2000));
    EXPECT_EQ (generated, 0);

    PanelAccess::generateButton (panel).triggerClick();
    // The generate button generates and then closes, so closed reaches 2 while generated reaches
    // only 1.
    ASSERT_TRUE (corvessa::test::pumpMessagesUntil ([&] { return closed == 2; }, 2000));
    EXPECT_EQ (generated, 1);

    // Without callbacks the buttons do nothing harmful.
    panel.onGenerate = nullptr;
    panel.onClose = nullptr;
    panel.generateFiveSections();
}

TEST (MoodPanelSeed, TheSameSeedGeneratesTheSameSections)
{
    // This test uses no fixture, so it sets up its own GUI environment for the two panels.
    juce::ScopedJuceInitialiser_GUI gui;
    MoodGeneratorComponent first { 99u }, second { 99u };

    std::vector<SectionMode::SectionData> a, b;
    first.onGenerate = [&] (const std::vector<SectionMode::SectionData>& s) { a = s; };
    second.onGenerate = [&] (const std::vector<SectionMode::SectionData>& s) { b = s; };
    first.generateFiveSections();
    second.generateFiveSections();

    ASSERT_EQ (a.size(), 5u);
    // Panels built with the same seed give equal sections, field by field through ==, on their
    // first generation.
    EXPECT_TRUE (a == b);
}
} // namespace
