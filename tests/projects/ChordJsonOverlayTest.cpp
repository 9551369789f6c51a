/*
 * Tests the overlay where chord presets are typed or pasted as JSON. applyJsonText parses the
 * editor text, asks the optional checkSong callback, and then reports an object through onApply or
 * an array through onApplyMany before hiding and calling onClose. Refused text keeps the overlay
 * shown with a message and a red editor outline that fades back after about half a second. The
 * fixture records every callback in arrival order and supplies a fake clipboard. The cases cover
 * layout, error texts, paste filtering, the two web buttons, dismissal and painted pixels.
 */
#include "projects/ChordJsonOverlay.h"

#include "editor/look/Palette.h"
#include "kit/platform/WebAddressOpener.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"

#include "ProjectTestSupport.h"

namespace
{
    using juce::Rectangle;

    struct ChordJsonOverlayTest : ::testing::Test
    {
        juce::ScopedJuceInitialiser_GUI gui;
        juce::Component canvas;
        ChordJsonOverlay overlay;

        std::vector<ChordPreset> applied;
        std::vector<std::vector<ChordPreset>> palettes;
        juce::StringArray events;   // callbacks in the order they arrived
        juce::String clipboard;

        void SetUp() override
        {
            canvas.setSize (600, 860);
            canvas.addChildComponent (overlay);
            overlay.setBounds (0, 0, 600, 860);
            // The "(shown)" suffix records whether the overlay was still visible when each
            // callback ran. This lets the tests check that apply fires before the overlay hides
            // and close fires after.
            overlay.onApply = [this] (const ChordPreset& p) { applied.push_back (p); events.add (overlay.isVisible() ? "apply (shown)" : "apply"); };
            overlay.onApplyMany = [this] (const std::vector<ChordPreset>& p) { palettes.push_back (p); events.add ("many"); };
            overlay.onClose = [this] { events.add (overlay.isVisible() ? "close (shown)" : "close"); };
            // Paste reads the fixture's clipboard string instead of the system clipboard.
            overlay.setClipboardReader ([this] { return clipboard; });
            overlay.setVisible (true);
        }

        // Puts the text in without a change message and then applies it the way the apply button
        // would.
        void apply (const juce::String& text)
        {
            overlay.getJsonEditor().setText (text, false);
            overlay.applyJsonText();
        }

        juce::Colour outline() { return overlay.getJsonEditor().findColour (juce::TextEditor::outlineColourId); }
        juce::String message() { return overlay.getMessageLabel().getText(); }
    };
} // namespace

TEST_F (ChordJsonOverlayTest, Layout)
{
    // A new overlay starts hidden, which is why SetUp shows it explicitly.
    EXPECT_FALSE (ChordJsonOverlay().isVisible());
    // The 600 by 860 overlay gives a card inset by 30 on every side, 540 by 800. The header
    // buttons sit right-aligned at y 44: close ends at 550, 20 inside the card's right edge, and
    // apply ends 10 to its left.
    EXPECT_EQ (overlay.getCardBounds(), Rectangle<int> (30, 30, 540, 800));
    EXPECT_EQ (overlay.getCloseButton().getBounds(), Rectangle<int> (480, 44, 70, 27));
    EXPECT_EQ (overlay.getApplyButton().getBounds(), Rectangle<int> (380, 44, 90, 27));
    EXPECT_EQ (overlay.getGeminiButton().getBounds(), Rectangle<int> (340, 44, 28, 27));
    EXPECT_EQ (overlay.getChatGptButton().getBounds(), Rectangle<int> (304, 44, 28, 27));
    EXPECT_EQ (overlay.getJsonEditor().getBounds(), Rectangle<int> (50, 99, 500, 677));
    EXPECT_EQ (overlay.getFooterBounds(), Rectangle<int> (50, 784, 500, 32));
    EXPECT_EQ (overlay.getPasteButton().getBounds(), Rectangle<int> (525, 789, 22, 22));
    EXPECT_EQ (overlay.getMessageLabel().getBounds(), Rectangle<int> (58, 784, 448, 32));
    EXPECT_EQ (overlay.getPasteHintLabel().getBounds(), Rectangle<int> (407, 789, 112, 22));
    EXPECT_FALSE (overlay.getPasteHintLabel().isVisible());

    EXPECT_EQ (overlay.getApplyButton().getButtonText(), "APPLY");
    EXPECT_EQ (overlay.getPasteButton().getTooltip(), "Paste recognized Corvessa JSON from clipboard");
    EXPECT_EQ (overlay.getChatGptButton().getTooltip(), "Get chord ideas from ChatGPT");
    EXPECT_EQ (overlay.getGeminiButton().getTooltip(), "Get chord ideas from Gemini");
    EXPECT_TRUE (overlay.getJsonEditor().isMultiLine());
    EXPECT_TRUE (overlay.getJsonEditor().getReturnKeyStartsNewLine());

    // A tiny overlay clips every part at nothing.
    overlay.setBounds (0, 0, 50, 40);
    for (auto* child : overlay.getChildren())
        EXPECT_GE (juce::jmin (child->getWidth(), child->getHeight()), 0);
}

TEST_F (ChordJsonOverlayTest, AnObjectAppliesOnePresetThenCloses)
{
    // The lowercase "voicing" key with "jazz" becomes bodyVoicing "Jazz".
    apply (R"({"name": "Verse", "progression": "C G Am F", "voicing": "jazz"})");

    ASSERT_EQ (applied.size(), 1u);
    EXPECT_EQ (applied[0].name, "Verse");
    EXPECT_EQ (applied[0].bodyVoicing, "Jazz");
    EXPECT_EQ (events, juce::StringArray ({ "apply (shown)", "close" }));
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (ChordJsonOverlayTest, AnArrayAppliesAPalette)
{
    apply (R"([{"progression": "C"}, {"progression": "F", "name": ""}])");
    ASSERT_EQ (palettes.size(), 1u);
    ASSERT_EQ (palettes[0].size(), 2u);
    // An empty name stays empty in a palette and is not filled in.
    EXPECT_EQ (palettes[0][1].name, "");
    EXPECT_EQ (events, juce::StringArray ({ "many", "close" }));

    overlay.setVisible (true);
    // An empty array still applies, as an empty palette, and closes the overlay.
    apply ("[]");
    ASSERT_EQ (palettes.size(), 2u);
    EXPECT_TRUE (palettes[1].empty());
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (ChordJsonOverlayTest, RefusedTextsChangeNothingAndShowWhy)
{
    // Array errors count items from zero, so "item 2" is the third entry. The unknown-voicing
    // message lists every accepted body voicing.
    const struct { const char* text; juce::String message; } cases[] = {
        { "", "Invalid JSON syntax." },
        { "null", "Invalid JSON syntax." },
        { "{\"progression\": ", "Invalid JSON syntax." },
        { "42", "JSON must be an object or array." },
        { "\"C G\"", "JSON must be an object or array." },
        { "{}", "Missing required field: \"progression\"." },
        { R"([{"progression": "C"}, {"progression": "F"}, {"progression": "G", "body_voicing": "Jaz"}])",
          "Error in array item 2: Unknown body_voicing: \"Jaz\". Valid: None, First Inversion, Smooth, Guitarist, Pianist, Bassist, Jazz" },
        { R"([{"progression": "C"}, 5])", "Error in array item 1: JSON must be an object." },
    };

    for (const auto& c : cases)
    {
        apply (c.text);
        EXPECT_EQ (message(), c.message) << c.text;
        // Each refusal leaves the outline red, the overlay shown and the typed text in place.
        EXPECT_EQ (outline(), Palette::red) << c.text;
        EXPECT_TRUE (overlay.isVisible()) << c.text;
        EXPECT_EQ (overlay.getJsonEditor().getText(), c.text);
    }

    EXPECT_TRUE (applied.empty());
    EXPECT_TRUE (palettes.empty());
    EXPECT_TRUE (events.isEmpty());

    // The red outline lasts half a second; the message stays.
    EXPECT_TRUE (corvessa::test::pumpMessagesUntil ([this] { return outline() == Palette::surface2; }, 3000));
    EXPECT_EQ (overlay.getJsonEditor().findColour (juce::TextEditor::focusedOutlineColourId), Palette::lavender);
    EXPECT_TRUE (message().startsWith ("Error in array item 1"));
}

TEST_F (ChordJsonOverlayTest, TheSongCheckIsAskedBeforeAnythingApplies)
{
    std::vector<SectionList> asked;
    juce::Result answer = juce::Result::fail ("Section Custom: invalid chord progression token: q");
    // checkSong is asked before any callback, and its failure text is shown unchanged.
    overlay.checkSong = [&] (const SectionList& song) { asked.push_back (song); return answer; };

    apply (R"({"progression": "C q G"})");
    ASSERT_EQ (asked.size(), 1u);
    ASSERT_EQ (asked[0].size(), 1u);
    // An object without a name reaches the check as a section named "Custom".
    EXPECT_EQ (asked[0][0].name, "Custom");
    EXPECT_EQ (asked[0][0].progression, "C q G");
    EXPECT_EQ (message(), "Section Custom: invalid chord progression token: q");
    EXPECT_EQ (outline(), Palette::red);

    apply (R"([{"progression": "C"}, {"name": "Two", "progression": "F"}])");
    ASSERT_EQ (asked.size(), 2u);
    ASSERT_EQ (asked[1].size(), 2u);
    EXPECT_EQ (asked[1][1].name, "Two");

    EXPECT_TRUE (applied.empty());
    EXPECT_TRUE (palettes.empty());
    EXPECT_TRUE (events.isEmpty());
    EXPECT_TRUE (overlay.isVisible());

    // An empty palette makes no song to ask about; a song the check takes applies.
    apply ("[]");
    EXPECT_EQ (asked.size(), 2u);
    EXPECT_EQ (palettes.size(), 1u);

    overlay.setVisible (true);
    answer = juce::Result::ok();
    apply (R"({"progression": "C G"})");
    EXPECT_EQ (asked.size(), 3u);
    EXPECT_EQ (applied.size(), 1u);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (ChordJsonOverlayTest, PasteTakesOnlyRecognisedJson)
{
    overlay.getJsonEditor().setText ("{\"progression\": \"C\"}", false);

    // The clipboard is refused for an empty array, non-JSON text, an object without a progression,
    // and an array holding a non-object. The editor text stays as it was.
    for (const auto* refused : { "[]", "hello", "{\"name\": \"no progression\"}", "[{\"progression\": \"C\"}, 3]" })
    {
        clipboard = refused;
        overlay.pasteFromClipboard();
        EXPECT_EQ (message(), "Clipboard JSON is not recognized by Corvessa.") << refused;
        EXPECT_EQ (outline(), Palette::red);
        EXPECT_EQ (overlay.getJsonEditor().getText(), "{\"progression\": \"C\"}") << refused;
    }

    clipboard = "[{\"progression\": \"Dm G\"}]";
    // An accepted paste replaces the text, clears the message and restores the outline, but
    // applies nothing.
    overlay.pasteFromClipboard();
    EXPECT_EQ (overlay.getJsonEditor().getText(), clipboard);
    EXPECT_TRUE (message().isEmpty());
    EXPECT_EQ (outline(), Palette::surface2);
    EXPECT_TRUE (events.isEmpty());   // pasting applies nothing
}

TEST_F (ChordJsonOverlayTest, AssistantButtonsOpenTheirPagesSafely)
{
    juce::StringArray opened;
    // The launcher is swapped so no browser opens, then reset to empty so later tests use the
    // normal one.
    velmar::setWebAddressLauncherForTesting ([&] (const juce::String& address) { opened.add (address); return true; });

    overlay.getChatGptButton().onClick();
    overlay.getGeminiButton().onClick();
    velmar::setWebAddressLauncherForTesting ({});

    EXPECT_EQ (opened, juce::StringArray ({ ChordJsonOverlay::chatGptAddress, ChordJsonOverlay::geminiAddress }));
    EXPECT_TRUE (velmar::isOpenableWebAddress (ChordJsonOverlay::chatGptAddress));
    EXPECT_TRUE (events.isEmpty());
}

TEST_F (ChordJsonOverlayTest, EscapeAndCloseDismiss)
{
    // Escape is consumed and hides the overlay. The editor's escape and the close button each
    // dismiss too, while any other key is left unhandled.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());

    overlay.setVisible (true);
    overlay.getJsonEditor().onEscapeKey();
    overlay.setVisible (true);
    overlay.getCloseButton().onClick();

    EXPECT_EQ (events, juce::StringArray ({ "close", "close", "close" }));
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('x')));
}

TEST_F (ChordJsonOverlayTest, Pictures)
{
    overlay.getJsonEditor().setText ("{\n  \"name\": \"Verse\",\n  \"progression\": \"C G Am F\"\n}", false);
    // Renders the canvas to an image; hasInk checks that the given colour appears somewhere inside
    // each area.
    auto image = corvessa::test::writeSnapshot (canvas, "chord-json-overlay");
    EXPECT_TRUE (corvessa::test::hasInk (image, { 50, 30, 240, 55 }, Palette::base));         // the title
    EXPECT_TRUE (corvessa::test::hasInk (image, { 52, 101, 200, 60 }, Palette::mantle));       // the JSON text
    EXPECT_TRUE (corvessa::test::hasInk (image, { 304, 44, 28, 27 }, Palette::base));          // an icon
    EXPECT_EQ (image.getPixelAt (300, 60).withAlpha (1.0f), Palette::base);
    EXPECT_EQ (image.getPixelAt (60, 800).withAlpha (1.0f), Palette::surface0);                // the footer well

    // An object without a progression is refused, so its message is painted in the footer well.
    apply ("{\"name\": \"x\"}");
    image = corvessa::test::writeSnapshot (canvas, "chord-json-overlay-error");
    EXPECT_TRUE (corvessa::test::hasInk (image, { 58, 784, 448, 32 }, Palette::surface0));      // the message
}
