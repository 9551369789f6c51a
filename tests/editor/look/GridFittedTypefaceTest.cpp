// The window's small texts: the detached parts of a glyph (the dots of i and j) must stay apart
// from the stem on the pixel grid, checked on headless renders through the window's own look.
#include "editor/EditorFixture.h"
#include "editor/look/EditorLookAndFeel.h"
#include "editor/look/GridFittedTypeface.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <typeinfo>
#include <vector>

namespace
{
// Draws one line of text in white on black with the given font, its baseline at `baseline`,
// the way the window's views draw their texts.
class TextScene : public juce::Component
{
public:
    TextScene (juce::LookAndFeel& look, juce::Font f, juce::String t, float baselineY)
        : font (f), text (t), baseline (baselineY)
    {
        setLookAndFeel (&look);
        setBounds (0, 0, 60, 30);
    }

    ~TextScene() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (text, (int) x, (int) baseline);
    }

    // Where each glyph lies horizontally, in the picture's pixels at `scale`.
    juce::Range<int> columnsOf (int glyph, float scale) const
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, x, baseline);
        const auto& g = glyphs.getGlyph (glyph);
        return { (int) std::floor (g.getLeft() * scale), (int) std::ceil (g.getRight() * scale) };
    }

    const float x = 4.0f;
    juce::Font font;
    juce::String text;
    float baseline;
};

// Ink of each pixel row across the columns, from the row above the baseline upwards.
std::vector<int> inkRowsUpwards (const juce::Image& image, juce::Range<int> columns, int baselineRow)
{
    std::vector<int> rows;
    for (int y = baselineRow - 1; y >= 0; --y)
    {
        int ink = 0;
        for (int x = columns.getStart(); x < columns.getEnd(); ++x)
            ink += image.getPixelAt (x, y).getRed();
        rows.push_back (ink);
    }
    return rows;
}

juce::String describe (const std::vector<int>& rows)
{
    juce::StringArray parts;
    for (auto ink : rows)
        parts.add (juce::String (ink));
    return parts.joinIntoString (" ");
}

// Going up from the baseline: the stem, then a nearly empty row, then an inked row (the dot).
::testing::AssertionResult dotStandsApart (const std::vector<int>& rows)
{
    const int stem = juce::jmax (rows[0], rows[1], rows[2]);
    size_t gap = 0;
    while (gap < rows.size() && rows[gap] * 100 >= stem * 35)
        ++gap;

    for (auto r = gap + 1; r < rows.size() && r <= gap + 3; ++r)
        if (rows[r] * 100 >= stem * 60)
            return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "no inked dot above a gap; ink by row from the baseline up: "
                                         << describe (rows);
}
} // namespace

TEST (GridFittedTypeface, DotsOfIAndJStandApartFromTheirStemsAtSmallSizesAndEveryScale)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EditorLookAndFeel look;

    for (const auto style : { juce::Font::bold, juce::Font::plain })
        for (const auto height : { 9.0f, 10.0f, 11.0f, 12.0f, 13.0f })
            for (const auto scale : { 1.0f, 2.0f })
            {
                TextScene scene (look, juce::Font (height, style), "ij", 20.0f);
                const auto image = scene.createComponentSnapshot (scene.getLocalBounds(), true, scale);
                const int baselineRow = juce::roundToInt (scene.baseline * scale);

                for (int glyph = 0; glyph < 2; ++glyph)
                    EXPECT_TRUE (dotStandsApart (inkRowsUpwards (image, scene.columnsOf (glyph, scale), baselineRow)))
                        << (style == juce::Font::bold ? "bold " : "regular ") << height << " px, the "
                        << (glyph == 0 ? "i" : "j") << " at " << scale * 100.0f << " %";
            }
}

TEST (GridFittedTypeface, DetachedPartsMoveToWholePixelsAndTheRestStays)
{
    const auto rectangle = [] (juce::Path& p, float top, float bottom) { p.addRectangle (1.0f, top, 2.0f, bottom - top); };
    const auto boundsOfContours = [] (const juce::Path& path)
    {
        std::vector<juce::Rectangle<float>> bounds;
        juce::Path contour;
        for (juce::Path::Iterator i (path); i.next();)
        {
            if (i.elementType == juce::Path::Iterator::startNewSubPath)
                contour.clear(), contour.startNewSubPath (i.x1, i.y1);
            else if (i.elementType == juce::Path::Iterator::lineTo)
                contour.lineTo (i.x1, i.y1);
            else if (i.elementType == juce::Path::Iterator::closePath)
                bounds.push_back (contour.getBounds());
        }
        std::sort (bounds.begin(), bounds.end(), [] (auto a, auto b) { return a.getY() < b.getY(); });
        return bounds;
    };

    struct Extent { float top, bottom; };
    struct Case { const char* name; std::vector<Extent> before, after; };
    const Case cases[] = {
        // The bold i at 12 px: 0.72 px between dot and stem. The dot rises whole until the row
        // above the stem is empty.
        { "dot over a stem", { { -7.83f, -6.36f }, { -5.64f, 0.0f } }, { { -8.47f, -7.0f }, { -5.64f, 0.0f } } },
        // Far enough apart already: the dot only snaps to the nearest whole pixel.
        { "dot well above a stem", { { -15.6f, -13.2f }, { -11.3f, 0.0f } }, { { -15.4f, -13.0f }, { -11.3f, 0.0f } } },
        // "!": the bar is taller than the dot it stands over, so it keeps its top and gives up
        // its lower edge; the dot stays on the baseline.
        { "bar over a dot", { { -8.6f, -1.9f }, { -1.3f, 0.0f } }, { { -8.6f, -3.0f }, { -1.3f, 0.0f } } },
        // A mark under the letter moves down, its top on a whole pixel.
        { "dot under a letter", { { -6.0f, 0.0f }, { 0.4f, 1.5f } }, { { -6.0f, 0.0f }, { 1.0f, 2.1f } } },
        // A letter and its counter make one part: nothing to fit.
        { "one part", { { -6.3f, 0.0f }, { -5.0f, -1.2f } }, { { -6.3f, 0.0f }, { -5.0f, -1.2f } } },
    };

    for (const auto& c : cases)
    {
        juce::Path glyph;
        for (auto e : c.before)
            rectangle (glyph, e.top, e.bottom);

        GridFittedTypeface::fitDetachedParts (glyph, 0.0f);
        const auto bounds = boundsOfContours (glyph);
        ASSERT_EQ (bounds.size(), c.after.size()) << c.name;

        auto expected = c.after;
        std::sort (expected.begin(), expected.end(), [] (auto a, auto b) { return a.top < b.top; });
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR (bounds[i].getY(), expected[i].top, 0.001f) << c.name << ", part " << i;
            EXPECT_NEAR (bounds[i].getBottom(), expected[i].bottom, 0.001f) << c.name << ", part " << i;
            EXPECT_EQ (bounds[i].getX(), 1.0f) << c.name << ", part " << i;
        }
    }
}

TEST (GridFittedTypeface, TextKeepsTheWidthsOfTheSystemFaces)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::String texts[] = { "Chord Builder", "Hold to preview", "MIDI routing", "iv Fm7b5 Cmaj9", "Follower" };
    const juce::Font fonts[] = { juce::Font (9.5f), juce::Font (12.0f, juce::Font::bold), juce::Font (22.0f, juce::Font::bold) };

    std::vector<float> systemWidths;
    for (const auto& font : fonts)
        for (const auto& text : texts)
            systemWidths.push_back (juce::Font (font).getStringWidthFloat (text));

    EditorLookAndFeel look;
    ASSERT_NE (dynamic_cast<GridFittedTypeface*> (juce::Font (12.0f, juce::Font::bold).getTypefacePtr().get()), nullptr);

    size_t i = 0;
    for (const auto& font : fonts)
        for (const auto& text : texts)
            EXPECT_EQ (juce::Font (font).getStringWidthFloat (text), systemWidths[i++]) << text << " at " << font.getHeight();
}

TEST (GridFittedTypeface, TextInAFaceThatCannotBeFoundStillReturns)
{
    // A face that cannot be loaded (a family not installed, or no fonts at all) sends each glyph
    // to the fallback face, which may not load either. The framework stops when the fallback is
    // the face that asks; with wrapped faces the lookup must stop as well, not recurse until the
    // stack ends.
    juce::ScopedJuceInitialiser_GUI gui;
    const auto fallback = juce::Font::getFallbackFontName();
    juce::Font::setFallbackFontName ("Corvessa Absent Family");

    {
        EditorLookAndFeel look;
        const juce::Font font ("Corvessa Absent Family", 12.0f, juce::Font::bold);
        EXPECT_EQ (font.getStringWidthFloat ("ij"), 0.0f);

        TextScene scene (look, font, "ij", 20.0f);
        EXPECT_FALSE (corvessa::test::hasInk (scene.createComponentSnapshot (scene.getLocalBounds()),
                                              scene.getLocalBounds(), juce::Colours::black, 1));
    }

    juce::Font::setFallbackFontName (fallback);
}

TEST_F (EditorTest, EveryTextOfTheWindowDrawsWithFittedFaces)
{
    // A font resolved before the fitted faces are installed keeps the system face for good, and
    // the framework's glyph cache then hands its unfitted glyphs to every text of that size.
    editor->createComponentSnapshot (editor->getLocalBounds());

    int checked = 0;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
    {
        const auto* label = dynamic_cast<juce::Label*> (&component);
        const auto* field = dynamic_cast<juce::TextEditor*> (&component);

        if (label != nullptr || field != nullptr)
        {
            ++checked;
            const auto font = label != nullptr ? label->getFont() : field->getFont();
            EXPECT_NE (dynamic_cast<GridFittedTypeface*> (font.getTypefacePtr().get()), nullptr)
                << typeid (component).name() << " \"" << component.getName() << "\" at " << font.getHeight() << " px in "
                << (component.getParentComponent() != nullptr ? typeid (*component.getParentComponent()).name() : "");
        }

        for (auto* child : component.getChildren())
            visit (*child);
    };

    visit (*editor);
    EXPECT_GT (checked, 20);
}
