// The plug-in's processor: construction and tear-down, the host's queries, the bridge's
// description, and the audio callback. The state and its edit path, the host parameters, the
// state chunk, the compiled data and the other services live in the CorvessaProcessor*.cpp
// files beside this one.
#include "processor/CorvessaProcessor.h"

#include "processor/CorvessaServiceConfig.h"
#include "processor/ThreadModel.h"
#include "processor/sync/InstanceSyncLink.h"


juce::AudioProcessor::BusesProperties CorvessaProcessor::makeBusesProperties()
{
    // Static and run in the base-class initializer, before the processor exists, so it asks the
    // framework which wrapper loaded the module instead of reading the instance's own wrapper
    // type. An empty BusesProperties means no bus at all; the others get one stereo output,
    // enabled by default.
    if (isMidiEffectWrapper (juce::PluginHostType::getPluginLoadedAs()))
        return {};

    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

CorvessaProcessor::CorvessaProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      parameters (*this, nullptr, "CorvessaState", createParameterLayout()),
      compileService ({ [this] { return getStateCopy(); },
                        [this]
                        {
                            // Runs only on the generation thread, which start() launches at the
                            // end of the constructor. player is built after compileService, but
                            // publishFirstBank reads only the state copy, so this lambda never
                            // touches it before it exists.
                            return CompileService::PlaybackPlace { player.getPlayingSectionIndex(), getSectionParameterIndex(),
                                                                   player.getTransportSnapshot().ppqPosition };
                        } }),
      player (compileService.handover(), previewMailbox),
      updateChecker (makeUpdateCheckerConfig()),
      telemetryClient (makeTelemetryConfig (wrapperType, &hostContext))
{
    // A Linux VST3 host creates the instance on a thread of its own.
    const ThreadModel::ScopedHostCall hostCall;

    // Every parking slot is set to -1 before the listeners that park values are added further
    // down.
    for (auto& slot : parameterSlots)
        slot.store (-1);

    // dynamic_cast leaves a pointer null when the layout lacks the id or gives it another
    // parameter type.
    syncModeParameter        = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("syncMode"));
    outputLayerModeParameter = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("outputLayerMode"));
    bassLegatoParameter      = dynamic_cast<juce::AudioParameterBool*>   (parameters.getParameter ("bassLegato"));
    bodyLegatoParameter      = dynamic_cast<juce::AudioParameterBool*>   (parameters.getParameter ("bodyLegato"));
    shimmerLegatoParameter   = dynamic_cast<juce::AudioParameterBool*>   (parameters.getParameter ("shimmerLegato"));
    bodyVoicingParameter     = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("bodyVoicing"));
    shimmerVoicingParameter  = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("shimmerVoicing"));

    {
        // The raw pointer is kept for later use, while addParameter hands ownership to the
        // processor's parameter list.
        auto owned = std::make_unique<CorvessaSectionParameter> (*this);
        sectionParameter = owned.get();
        addParameter (owned.release());
    }

    {
        // writeStateTree expects the state lock held. A tree that is missing or invalid is
        // replaced first by an empty one of the expected type.
        const juce::ScopedLock lock (stateLock);

        if (! parameters.state.isValid())
            parameters.state = juce::ValueTree ("CorvessaState");

        writeStateTree();
    }

    // The explicit cast names the private StateEditor base, so the link reaches the state only
    // through the edit interface.
    syncLink = std::make_unique<InstanceSyncLink> (static_cast<StateEditor&> (*this));
    syncLink->rejoin();

    // The push comes before the listeners exist, so the values it sets can never be parked back as
    // host edits.
    pushStateToHostParameters();
    addParameterListeners();

    // A running instance always has a bank: the first one is compiled here, before the
    // generation thread exists to do it.
    compileService.publishFirstBank();

    {
        velmar::McpPluginBridge::Config config;
        config.exportJson   = [this] { return exportPortableProject(); };
        config.validateJson = [this] (const juce::var& project) { return validatePortableProject (project); };
        config.applyJson    = [this] (const juce::var& project) { return applyPortableProject (project); };
        config.describe     = [this] { return describeForMcp(); };
        bridge = std::make_unique<velmar::McpPluginBridge> (std::move (config));
    }

    // The thread starts only once a bank is published and every member its sources read has been
    // built.
    compileService.start();
    updateChecker.checkForUpdates();
}

CorvessaProcessor::~CorvessaProcessor()
{
    const ThreadModel::ScopedHostCall hostCall;

    // The bridge goes first, since its callbacks capture this. The listeners and any queued async
    // update go before the state they would edit.
    bridge.reset();

    removeParameterListeners();
    cancelPendingUpdate();

    syncLink.reset();

    // Stopped here, in the body, while every member is alive: members are destroyed in reverse
    // order, so player dies before compileService, yet the thread's playbackPlace reads player.
    // The stop in ~CompileService then returns at once.
    compileService.stop();
}

//==============================================================================
bool CorvessaProcessor::isMidiEffectWrapper (juce::AudioProcessor::WrapperType type) noexcept
{
    // Types not listed fall to default and count as MIDI effects, so they too get no bus.
    switch (type)
    {
        case wrapperType_Undefined:
        case wrapperType_VST3:
        case wrapperType_AudioUnit:
        case wrapperType_AudioUnitv3:
        case wrapperType_Standalone:
            return false;

        case wrapperType_VST:
        case wrapperType_AAX:
        case wrapperType_Unity:
        case wrapperType_LV2:
        default:
            return true;
    }
}

const juce::String CorvessaProcessor::getName() const      { return "Corvessa"; }
bool CorvessaProcessor::isMidiEffect() const                { return isMidiEffectWrapper (wrapperType); }
bool CorvessaProcessor::acceptsMidi() const                 { return true; }
bool CorvessaProcessor::producesMidi() const                { return true; }
double CorvessaProcessor::getTailLengthSeconds() const      { return 0.0; }
bool CorvessaProcessor::hasEditor() const                   { return true; }
int CorvessaProcessor::getNumPrograms()                     { return 1; }
int CorvessaProcessor::getCurrentProgram()                  { return 0; }
void CorvessaProcessor::setCurrentProgram (int)             {}
// Hosts list the one program by name, and the SDK's validator refuses a program without one.
const juce::String CorvessaProcessor::getProgramName (int)  { return "Default"; }
void CorvessaProcessor::changeProgramName (int, const juce::String&) {}

juce::VST3ClientExtensions* CorvessaProcessor::getVST3ClientExtensions()
{
    return &hostContext;
}

void CorvessaProcessor::setIHostApplication (Steinberg::FUnknown* host)
{
    hostContext.setIHostApplication (host);
}

bool CorvessaProcessor::requestTelemetryHeartbeat()
{
    return telemetryClient.requestHeartbeat();
}

void CorvessaProcessor::requestForcedTelemetryHeartbeat()
{
    telemetryClient.requestForcedHeartbeat();
}

//==============================================================================
velmar::McpPluginBridge::Description CorvessaProcessor::describeForMcp() const
{
    velmar::McpPluginBridge::Description description;
    description.product = "Corvessa";
    description.pluginVersion = CORVESSA_VERSION;

    const auto copy = getStateCopy();
    description.sectionCount = (int) copy.Sections.size();

    // Casting through unsigned turns a negative index such as -1 into a huge value, so this one
    // comparison rejects both negative and past-the-end selections.
    if ((size_t) (unsigned int) copy.selectedSectionViewIndex < copy.Sections.size())
        description.activeSectionName = copy.Sections[(size_t) copy.selectedSectionViewIndex].name;

    // A sync follower is reported as read-only, with a reason code the client can read.
    if (getSyncMode() == (int) InstanceSync::Mode::Follower)
    {
        description.writable = false;
        description.readOnlyReason = "INSTANCE_READ_ONLY_SYNC_FOLLOWER";
    }

    return description;
}

juce::String CorvessaProcessor::getMcpInstanceId() const
{
    // Empty before the bridge is built and after the destructor resets it.
    return bridge != nullptr ? bridge->getInstanceId() : juce::String();
}

//==============================================================================
// The audio callback: the section player does the work with what the processor reads for it.
void CorvessaProcessor::prepareToPlay (double newSampleRate, int)
{
    telemetryClient.prepareUsageTracking (newSampleRate);
    player.prepare (newSampleRate);
}

void CorvessaProcessor::releaseResources()
{
    player.release();
}

void CorvessaProcessor::stopAllNotes (juce::MidiBuffer& midiMessages)
{
    player.stopAllNotes (midiMessages);
}

void CorvessaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    SectionPlayer::BlockInputs inputs;
    // Each input is read without the state lock: the section parameter's step, the relaxed
    // selection mirror and the audio-side layer mode copy.
    inputs.hostStep = getSectionParameterIndex();
    inputs.selectedSection = selectionMirror.load (std::memory_order_relaxed);
    inputs.outputLayerMode = getOutputLayerMode();

    // Processed samples are counted for telemetry only when the player reports true for the block.
    if (player.processBlock (buffer, midiMessages, getPlayHead(), inputs))
        telemetryClient.addProcessedSamples (buffer.getNumSamples(), true);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The framework's factory entry point; the wrapper that calls it takes ownership of the new
    // instance.
    return new CorvessaProcessor();
}
