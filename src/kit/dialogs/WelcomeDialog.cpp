/*
 * Shows a welcome card that asks whether the user allows telemetry and writes the choice back to
 * the TelemetryClient. showIfNeeded shows the card only when the client reports that the welcome
 * is needed, with the consent switch reset to on. Continue stores the switch state, marks the
 * welcome as seen, hides the card and passes the choice to onFinished. The card's height follows
 * the measured heights of the description and the consent text, and getCardBounds, resized and
 * paint all derive their areas through CardParts and contentColumn, so layout and painting agree.
 */
#include "kit/dialogs/WelcomeDialog.h"

#include "kit/dialogs/DialogCard.h"
#include "kit/dialogs/DialogColours.h"

namespace velmar
{

namespace
{
    namespace Colours = DialogColours;

    constexpr float paragraphFontHeight = 13.5f;
    constexpr int welcomeHeaderHeight = 45;
    constexpr int welcomeFooterHeight = 40;
    constexpr int welcomeSideInset = 18;

    // One style for both paragraphs, used both to measure and to draw, so the measured heights
    // match what is painted.
    juce::AttributedString paragraph (const juce::String& text, juce::Colour colour)
    {
        juce::AttributedString attributed;
        attributed.setText (text);
        attributed.setFont (juce::Font (paragraphFontHeight));
        attributed.setColour (colour);
        attributed.setLineSpacing (2.0f);
        attributed.setJustification (juce::Justification::topLeft);
        attributed.setWordWrap (juce::AttributedString::byWord);
        return attributed;
    }

    juce::String productNameOf (const TelemetryClient& client)
    {
        const auto name = client.getConfig().productName.trim();
        // A configured name that is blank after trimming falls back to "Product".
        return name.isEmpty() ? juce::String ("Product") : name;
    }

    // The card's parts for its bounds: header, footer and body, every size cut to what remains.
    struct CardParts
    {
        juce::Rectangle<int> header, body, footer;

        explicit CardParts (juce::Rectangle<int> card)
        {
            // Each cut takes only what is left, so in a card shorter than 85 pixels the footer and
            // then the body shrink, down to zero.
            header = card.removeFromTop (welcomeHeaderHeight);
            footer = card.removeFromBottom (welcomeFooterHeight);
            body = card;
        }
    };

    juce::Rectangle<int> contentColumn (juce::Rectangle<int> area, juce::Rectangle<int> card)
    {
        // Keeps the row's y and height but spans the card width minus the side inset on each side.
        return { card.getX() + welcomeSideInset, area.getY(), juce::jmax (0, card.getWidth() - 2 * welcomeSideInset), area.getHeight() };
    }
} // namespace

//==============================================================================
void WelcomeDialog::DialogButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                   const juce::Colour& backgroundColour,
                                                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Hover and press blend toward teal, a press on top of the hover blend.
    auto fill = backgroundColour;
    if (shouldDrawButtonAsHighlighted)
        fill = fill.interpolatedWith (Colours::teal, 0.14f);
    if (shouldDrawButtonAsDown)
        fill = fill.interpolatedWith (Colours::teal, 0.24f);

    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 6.0f);

    // Buttons marked with the isPrimary property get a teal outline; the others get surface2.
    const bool primary = button.getProperties().getWithDefault ("isPrimary", false);
    g.setColour (primary ? Colours::teal : Colours::surface2);
    g.drawRoundedRectangle (bounds, 6.0f, 1.0f);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (Colours::text.withAlpha (0.82f));
        g.drawRoundedRectangle (button.getLocalBounds().toFloat().reduced (2.5f), 4.0f, 1.0f);
    }
}

void WelcomeDialog::DialogButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.setFont (juce::Font (13.5f, juce::Font::bold));
    g.drawText (button.getButtonText(), button.getLocalBounds().reduced (6, 0), juce::Justification::centred, true);
}

void WelcomeDialog::LinkButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto colour = findColour (juce::HyperlinkButton::textColourId);

    // A highlighted link swaps its colour for linkHover, slightly stronger while pressed.
    if (shouldDrawButtonAsHighlighted)
        colour = Colours::linkHover.withAlpha (shouldDrawButtonAsDown ? 0.95f : 0.88f);

    g.setColour (colour);
    g.setFont (juce::Font (13.5f, juce::Font::bold));
    g.drawText (getButtonText(), getLocalBounds().reduced (1, 0), juce::Justification::centredLeft, true);
}

//==============================================================================
WelcomeDialog::WelcomeDialog (TelemetryClient& telemetryClient, Config config)
    : telemetry (telemetryClient),
      productName (productNameOf (telemetryClient)),
      description (config.description.trim())
{
    setName ("Welcome to " + productName);
    setInterceptsMouseClicks (true, true);

    consentSwitch.setLookAndFeel (&toggleLook);
    consentSwitch.setButtonText ("Help improve " + productName);
    // Consent starts on here and is set on again by every showIfNeeded.
    consentSwitch.setToggleState (true, juce::dontSendNotification);
    consentSwitch.setColour (juce::ToggleButton::textColourId, Colours::text);
    consentSwitch.setColour (juce::ToggleButton::tickColourId, Colours::teal);
    consentSwitch.setColour (juce::ToggleButton::tickDisabledColourId, Colours::subtext0);
    consentSwitch.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    consentSwitch.setTooltip (TelemetryClient::consentText());

    termsLink.setButtonText ("Terms & Privacy");
    termsLink.setAddress (config.termsUrl);
    termsLink.setColour (juce::HyperlinkButton::textColourId, Colours::teal);

    continueButton.setLookAndFeel (&buttonLook);
    continueButton.getProperties().set ("isPrimary", true);
    continueButton.setColour (juce::TextButton::buttonColourId, Colours::teal);
    continueButton.setColour (juce::TextButton::textColourOffId, Colours::crust);
    continueButton.setColour (juce::TextButton::textColourOnId, Colours::crust);
    continueButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    continueButton.onClick = [this] { onContinue(); };

    addAndMakeVisible (consentSwitch);
    addAndMakeVisible (termsLink);
    addAndMakeVisible (continueButton);
}

WelcomeDialog::~WelcomeDialog()
{
    // Only the two controls given a custom look-and-feel are detached from it.
    consentSwitch.setLookAndFeel (nullptr);
    continueButton.setLookAndFeel (nullptr);
}

bool WelcomeDialog::showIfNeeded()
{
    if (! telemetry.isWelcomeNeeded())
        return false;

    consentSwitch.setToggleState (true, juce::dontSendNotification);
    setVisible (true);
    return true;
}

void WelcomeDialog::onContinue()
{
    // The setting is applied before the welcome is marked seen, and onFinished is called last,
    // after the card is hidden.
    const auto enabled = consentSwitch.getToggleState();
    telemetry.setEnabled (enabled);
    telemetry.markWelcomeSeen();
    setVisible (false);

    if (onFinished != nullptr)
        onFinished (enabled);
}

// Lays out text in the paragraph style at the given width and rounds the height up, never below 1,
// so a 40.2-pixel layout gives 41. The width is floored at 1 so a collapsed column still lays out.
int WelcomeDialog::measureText (const juce::String& text, int width)
{
    juce::TextLayout layout;
    layout.createLayout (paragraph (text, Colours::text), (float) juce::jmax (1, width));
    return juce::jmax (1, (int) (layout.getHeight() + 0.999f));
}

// Width is at most 540 inside a 12-pixel side margin and a 4-pixel top and bottom margin.
juce::Rectangle<int> WelcomeDialog::getCardBounds() const
{
    const auto availableWidth = juce::jmax (0, getWidth() - 24);
    const auto availableHeight = juce::jmax (0, getHeight() - 8);
    const auto width = juce::jmin (540, availableWidth);
    const auto textWidth = juce::jmax (1, width - 2 * welcomeSideInset);

    // The fixed 151 is header 45 + footer 40 + body padding 10 + 10 + gap 6 + heading 18 + switch
    // 22. With a 40-pixel description and 60-pixel consent text the card wants 251, cut to the
    // available height.
    const auto wanted = juce::jmax (18, measureText (description, textWidth))
                        + measureText (TelemetryClient::consentText(), textWidth) + 151;
    const auto height = juce::jmin (wanted, availableHeight);

    // The x offset 12 and y offset 4 are half of the 24 and 8 subtracted above, so the card is
    // centred in the whole component.
    return { 12 + (availableWidth - width) / 2, 4 + (availableHeight - height) / 2, width, height };
}

void WelcomeDialog::resized()
{
    const auto card = getCardBounds();
    const CardParts parts (card);

    auto footerRow = contentColumn (parts.footer.withTrimmedTop (6).withTrimmedBottom (6), card);
    // Continue takes up to 88 pixels on the right and the link up to 144 on the left, each cut to
    // what remains.
    continueButton.setBounds (footerRow.removeFromRight (juce::jmin (88, footerRow.getWidth())));
    termsLink.setBounds (footerRow.removeFromLeft (juce::jmin (144, footerRow.getWidth())));

    auto body = contentColumn (parts.body.withTrimmedTop (10).withTrimmedBottom (10), card);
    // Uses the same measurement and the same 18-pixel floor as getCardBounds, so the body fits
    // exactly in a tall enough window; when the card was cut short, the later areas shrink.
    descriptionArea = body.removeFromTop (juce::jmax (18, measureText (description, body.getWidth())));
    body.removeFromTop (6);
    headingArea = body.removeFromTop (18);
    consentSwitch.setBounds (body.removeFromTop (22));
    consentArea = body.removeFromTop (measureText (TelemetryClient::consentText(), body.getWidth()));
}

void WelcomeDialog::paint (juce::Graphics& g)
{
    const auto card = getCardBounds();
    const CardParts parts (card);

    DialogCard::paintBackground (g, getLocalBounds(), card, parts.header.getHeight());
    DialogCard::paintTitle (g, "Welcome to " + productName, contentColumn (parts.header, card), 22.0f);
    DialogCard::paintFooter (g, parts.footer, 0.72f, (float) card.getX() + 1.0f, (float) card.getRight() - 1.0f, 0.38f);

    // A short window cuts the paragraphs; what does not fit is not drawn over the footer.
    const auto drawParagraph = [&g] (const juce::String& text, juce::Colour colour, juce::Rectangle<int> area)
    {
        if (area.isEmpty())
            return;

        const juce::Graphics::ScopedSaveState savedState (g);
        g.reduceClipRegion (area);
        // The layout box is at least the measured height, so wrapping matches measureText while
        // the clip cuts off the overflow.
        paragraph (text, colour).draw (g, area.withHeight (juce::jmax (area.getHeight(), measureText (text, area.getWidth()))).toFloat());
    };

    drawParagraph (description, Colours::text, descriptionArea);

    g.setColour (Colours::teal);
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText ("Privacy", headingArea, juce::Justification::centredLeft, true);

    drawParagraph (TelemetryClient::consentText(), Colours::text.withAlpha (0.9f), consentArea);

    DialogCard::paintBorder (g, card);
}

} // namespace velmar
