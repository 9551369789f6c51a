/*
 * Sends an anonymous daily heartbeat POST, but only while the stored consent matches the
 * configured consent version. Consent, the install identity, the welcome version seen and the last
 * ping dates per host are kept in the "telemetry" section of the settings file.
 * addProcessedSamples counts samples played, and a 500 ms timer notices when five seconds of
 * playback have passed. Once per local day, the timer then starts a run that skips the start
 * delay. The worker run() waits out the configured delay, reads the state again and skips a format
 * and host pinged today unless forced. It then creates the identity under the settings locks,
 * posts, and records today's date. runActive keeps it to one run at a time, and the run clears it
 * on every exit.
 */
#include "kit/services/TelemetryClient.h"

#include "kit/json/JsonReader.h"
#include "kit/json/JsonWriter.h"

#include "kit/services/ServiceAddresses.h"
#include "kit/services/SettingsStore.h"

namespace velmar
{

namespace
{
    // Name of the settings section that every read and write in this file goes through.
    const char* const stateSection = "telemetry";
    constexpr int maxTelemetryResponseBytes = 64 * 1024;

    juce::String currentTimeStamp()
    {
        // The argument asks for divider characters, so the text begins "yyyy-mm-dd"; run() and
        // todaysUsageKey take its first ten characters as the date.
        return juce::Time::getCurrentTime().toISO8601 (true);
    }

    juce::String newInstallId()
    {
        // A new random identifier in lower case, made only when the stored install id is empty.
        return juce::Uuid().toDashedString().toLowerCase();
    }

    // The local calendar date as the number yyyymmdd.
    juce::int64 todaysUsageKey()
    {
        return currentTimeStamp().substring (0, 10).removeCharacters ("-").getLargeIntValue();
    }
} // namespace

TelemetryClient::TelemetryClient (Config configToUse)
    : juce::Thread ("TelemetryClient"), config (std::move (configToUse))
{
}

TelemetryClient::~TelemetryClient()
{
    // Stopped first so that timerCallback cannot ask for a new run while the client is being torn
    // down.
    stopTimer();

    // The run may be in the start delay or inside the POST: abort the transfer, then wait for
    // the run to end by itself. It is never killed, so it cannot leave the settings locks held.
    signalThreadShouldExit();
    http.cancel();
    stopThread (-1);
}

juce::String TelemetryClient::consentText()
{
    return "Send anonymous system information (OS and major version, CPU, plugin format, DAW name) and one daily usage event.";
}

juce::String TelemetryClient::formatNameFor (int wrapperType)
{
    // Any value outside 1 to 8 maps to "unknown".
    switch (wrapperType)
    {
        case 1: return "vst";
        case 2: return "vst3";
        case 3: return "au";
        case 4: return "auv3";
        case 5: return "aax";
        case 6: return "standalone";
        case 7: return "unity";
        case 8: return "lv2";
        default: return "unknown";
    }
}

juce::String TelemetryClient::osMajorVersionFrom (const juce::String& operatingSystemName)
{
    // Each prefix is tried in turn; a prefix whose major number is rejected falls through to the
    // next one and finally to "Unknown".
    for (auto* prefix : { "Windows ", "Mac OSX ", "iOS " })
    {
        if (! operatingSystemName.startsWith (prefix))
            continue;

        // Example: "Mac OSX 14.2" leaves "14.2", and the text before the first dot gives "14".
        const auto major = operatingSystemName.substring ((int) strlen (prefix)).upToFirstOccurrenceOf (".", false, false);

        // The major version must have one to four digits and no leading zero, so an empty major,
        // "0" or "010" is rejected.
        if (major.length() >= 1 && major.length() <= 4
            && major.containsOnly ("0123456789") && ! major.startsWithChar ('0'))
            return major;
    }

    return "Unknown";
}

//==============================================================================
TelemetryClient::State TelemetryClient::stateFromSection (const juce::var& section)
{
    State state;
    state.installId = JsonReader::stringProperty (section, "install_id");
    state.firstSeenAtUtc = JsonReader::stringProperty (section, "first_seen_at_utc");
    // Consent is only ever the boolean true that setEnabled writes; a text or a number that
    // merely converts to true (the framework reads "yes" as true) is not consent.
    const auto& enabled = section.getProperty ("telemetry_enabled", false);
    state.telemetryEnabled = enabled.isBool() && (bool) enabled;
    state.consentVersion = JsonReader::stringProperty (section, "consent_version");
    state.welcomeVersion = JsonReader::stringProperty (section, "welcome_version");
    state.lastPingDate = JsonReader::stringProperty (section, "last_ping_date");
    // Kept as whatever value was stored; run() checks that it is an object before writing into it.
    state.lastPingDatesByHost = section.getProperty ("last_ping_dates_by_host", {});
    return state;
}

juce::var TelemetryClient::stateToSection (const State& state) const
{
    auto* object = new juce::DynamicObject();
    juce::var section (object);
    object->setProperty ("schema", 1);
    object->setProperty ("install_id", state.installId);
    object->setProperty ("first_seen_at_utc", state.firstSeenAtUtc);
    object->setProperty ("telemetry_enabled", state.telemetryEnabled);
    object->setProperty ("consent_version", state.consentVersion);
    // Written from the config on every save, not carried in State.
    object->setProperty ("internal_build", config.internalBuild);
    object->setProperty ("welcome_version", state.welcomeVersion);
    object->setProperty ("last_ping_date", state.lastPingDate);
    object->setProperty ("last_ping_dates_by_host", state.lastPingDatesByHost);
    return section;
}

TelemetryClient::State TelemetryClient::readState() const
{
    // Without a path the default State is returned, and it carries no consent.
    if (config.settingsPath.isEmpty())
        return {};

    return stateFromSection (SettingsStore (config.settingsPath).readSection (stateSection));
}

// Every change is made on a fresh read inside the settings locks and touches only the fields
// the caller changes, so that a stale copy held by another instance (or by a run that started
// before the user withdrew consent) can never write an old value back.
bool TelemetryClient::updateState (const std::function<void (State&)>& change)
{
    if (config.settingsPath.isEmpty())
        return false;

    return SettingsStore (config.settingsPath).updateSection (stateSection, [&] (const juce::var& current)
    {
        auto state = stateFromSection (current);
        change (state);
        return stateToSection (state);
    });
}

bool TelemetryClient::hasConsent (const State& state) const
{
    // With no configured consent version, any stored version is accepted; otherwise a newer
    // configured version withdraws consent until setEnabled stamps it again.
    return state.telemetryEnabled
           && (config.consentVersion.isEmpty() || state.consentVersion == config.consentVersion);
}

bool TelemetryClient::isEnabled() const
{
    if (config.settingsPath.isEmpty())
        return false;

    return hasConsent (readState());
}

void TelemetryClient::setEnabled (bool enabled)
{
    updateState ([&] (State& state)
    {
        state.telemetryEnabled = enabled;

        // The version is stamped when disabling too, so that a refusal is recorded against the
        // current consent text.
        if (config.consentVersion.isNotEmpty())
            state.consentVersion = config.consentVersion;

        // Disabling keeps an existing identity; only the first enabling creates one.
        if (enabled && state.installId.isEmpty())
        {
            state.installId = newInstallId();
            state.firstSeenAtUtc = currentTimeStamp();
        }
    });
}

bool TelemetryClient::isWelcomeNeeded() const
{
    if (config.settingsPath.isEmpty() || config.welcomeVersion.isEmpty())
        return false;

    // An empty stored version also differs, so a fresh settings file shows the welcome.
    return readState().welcomeVersion != config.welcomeVersion;
}

void TelemetryClient::markWelcomeSeen()
{
    if (config.welcomeVersion.isEmpty())
        return;

    updateState ([&] (State& state) { state.welcomeVersion = config.welcomeVersion; });
}

//==============================================================================
void TelemetryClient::prepareUsageTracking (double sampleRate)
{
    // Five seconds of samples: at 48000 Hz the threshold is 240000. A zero or negative rate gives
    // 0, and then no timer is started and no samples are counted.
    const auto threshold = (juce::int64) (juce::jmax (0.0, sampleRate) * 5.0);
    usageThreshold = threshold;
    usageSampleCount = 0;
    usageThresholdCrossed = false;

    if (threshold > 0)
        startTimer (500);
}

void TelemetryClient::addProcessedSamples (int numSamples, bool hostPlaying) noexcept
{
    const auto threshold = usageThreshold.load (std::memory_order_relaxed);

    // Only atomics are used here, so no lock is taken. Once the flag is set, counting pauses until
    // the timer has handled the crossing.
    if (! hostPlaying || numSamples <= 0 || threshold <= 0 || usageThresholdCrossed.load (std::memory_order_relaxed))
        return;

    const auto before = usageSampleCount.fetch_add (numSamples, std::memory_order_relaxed);

    // Only the block that carries the count across the threshold sets the flag. Example: with
    // before 239000 and 2048 samples, the count reaches 241048 and passes 240000.
    if (before < threshold && before + numSamples >= threshold)
        usageThresholdCrossed.store (true, std::memory_order_release);
}

void TelemetryClient::timerCallback()
{
    // The exchange clears the flag, so each crossing is handled exactly once.
    if (! usageThresholdCrossed.exchange (false, std::memory_order_acquire))
        return;

    // Counting starts again from zero, so a later crossing needs another five seconds of playback.
    usageSampleCount = 0;

    const auto today = todaysUsageKey();
    auto last = lastUsageDay.load();

    // The day's usage trigger is spent whether or not the user has consented.
    if (today != last && lastUsageDay.compare_exchange_strong (last, today))
    {
        if (hasConsent (readState()))
        {
            // Set before the request so that the run it starts posts without waiting.
            skipStartDelay = true;
            requestHeartbeat();
        }
    }
}

//==============================================================================
bool TelemetryClient::isConfigComplete() const
{
    return config.productId.isNotEmpty() && config.version.isNotEmpty()
           && config.endpointUrl.isNotEmpty() && config.settingsPath.isNotEmpty();
}

bool TelemetryClient::requestHeartbeat()
{
    if (! isConfigComplete())
        return false;

    // When a run is already active it is reported as started. That run sees forcePending only if
    // it has not yet reached its exchange.
    if (runActive.exchange (true))
        return true;

    return startRun();
}

void TelemetryClient::requestForcedHeartbeat()
{
    // A forced heartbeat bypasses only the same-day check for this host; consent is still
    // required.
    forcePending = true;
    requestHeartbeat();
}

bool TelemetryClient::startRun()
{
    if (startThread())
        return true;

    // The previous run has cleared its flag but its thread is still closing, and the
    // framework refuses to start a thread that has not finished. It is only returning, so
    // wait for it briefly and try once more; never leave the run marked active without a run.
    waitForThreadToExit (2000);

    if (startThread())
        return true;

    runActive = false;
    return false;
}

void TelemetryClient::run()
{
    // Its destructor clears runActive on every return path, including the early ones.
    struct EndOfRun
    {
        std::atomic<bool>& active;
        ~EndOfRun() { active = false; }
    } endOfRun { runActive };

    if (! skipStartDelay.exchange (false))
    {
        // The delay is waited in slices of at most 100 ms, with an exit check between them.
        // Example: 250 ms is waited as 100, 100 and 50.
        for (int waited = 0; waited < config.startDelayMs;)
        {
            if (threadShouldExit())
                return;

            const int slice = juce::jmin (100, config.startDelayMs - waited);
            wait (slice);
            waited += slice;
        }

        if (threadShouldExit())
            return;
    }

    const auto state = readState();

    if (! hasConsent (state))
        return;

    const auto today = currentTimeStamp().substring (0, 10);

    auto host = (config.hostNameProvider != nullptr ? config.hostNameProvider() : config.defaultHost).trim();
    if (host.isEmpty())
        host = "Unknown";

    const bool forced = forcePending.exchange (false);
    // The key pairs format and host, so each format in each host pings at most once a day unless
    // forced.
    const auto hostKey = config.format + ":" + host;

    const auto& sentToday = state.lastPingDatesByHost.getProperty (hostKey, {});
    // Only a stored string equal to today's date skips the run; any other value lets it proceed.
    if (! forced && sentToday.isString() && sentToday.toString() == today)
        return;

    // Identity, made on a fresh read under the settings locks; consent is checked again there,
    // so that a withdrawal made since the first read stops the run before anything is sent.
    State current;
    bool consented = false;

    SettingsStore (config.settingsPath).updateSection (stateSection, [&] (const juce::var& section)
    {
        current = stateFromSection (section);
        consented = hasConsent (current);

        if (! consented)
            return juce::var();

        bool changed = false;

        if (current.installId.isEmpty())
        {
            current.installId = newInstallId();
            current.firstSeenAtUtc = currentTimeStamp();
            changed = true;
        }
        else if (current.firstSeenAtUtc.isEmpty())
        {
            current.firstSeenAtUtc = currentTimeStamp();
            changed = true;
        }

        return changed ? stateToSection (current) : juce::var();
    });

    if (! consented || threadShouldExit())
        return;

    // After a failed post no date is recorded, so a later request on the same day tries again.
    if (! postHeartbeat (buildHeartbeatJson (current, host)))
        return;

    // Recorded on a fresh read, so that changes made during the post, such as withdrawn consent,
    // are kept.
    updateState ([&] (State& s)
    {
        s.lastPingDate = today;

        // A missing or non-object map is replaced by an empty object before today's date is set.
        if (s.lastPingDatesByHost.getDynamicObject() == nullptr)
            s.lastPingDatesByHost = juce::var (new juce::DynamicObject());

        s.lastPingDatesByHost.getDynamicObject()->setProperty (hostKey, today);
    });
}

juce::String TelemetryClient::buildHeartbeatJson (const State& state, const juce::String& host) const
{
    auto* object = new juce::DynamicObject();
    juce::var body (object);
    object->setProperty ("schema", 1);
    object->setProperty ("product", config.productId);
    object->setProperty ("version", config.version);
    object->setProperty ("install_id", state.installId);
    object->setProperty ("first_seen_at", state.firstSeenAtUtc);
    object->setProperty ("platform", getPlatformName());
    object->setProperty ("os_major_version", osMajorVersionFrom (juce::SystemStats::getOperatingSystemName()));
    object->setProperty ("arch", getArchitectureName());
    object->setProperty ("format", config.format);
    object->setProperty ("daw", host);
    object->setProperty ("consent_version", state.consentVersion);
    object->setProperty ("internal_build", config.internalBuild);
    object->setProperty ("event_type", "daily_heartbeat");
    // Taken when the body is built, so it can differ from the date used for the per-host key.
    object->setProperty ("event_at", currentTimeStamp());
    return JsonWriter::toString (body, false, 15);
}

bool TelemetryClient::postHeartbeat (const juce::String& body)
{
    HttpRequest request;
    request.url = config.endpointUrl;
    request.post = true;
    request.body = body;
    request.extraHeaders = "Accept: application/json\r\nContent-Type: application/json\r\n";
    request.connectionTimeoutMs = config.timeoutMs;
    request.maxResponseBytes = maxTelemetryResponseBytes;

    const auto response = http.perform (request);
    // The response body is not read; success depends only on the connection, cancellation and the
    // status code.
    return response.opened && ! response.cancelled && response.hasSuccessStatus();
}

} // namespace velmar
