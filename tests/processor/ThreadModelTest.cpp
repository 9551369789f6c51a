// The thread model: its markers, the host's own thread passing the doors it may use (a Linux
// VST3 host loads a state chunk on a thread of its own while the message thread runs on; in a
// Debug build a door that refused it would fail the test with a framework assertion), and the
// doors refusing the threads they must never see.
#include "ProcessorTestSupport.h"

#include "processor/ThreadModel.h"
#include "processor/playback/SectionPlayer.h"

#include <gmock/gmock.h>

#include <optional>
#include <thread>

TEST (ThreadModel, MarkersHoldForTheirScopeOnTheirThreadOnly)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    EXPECT_FALSE (ThreadModel::isAudioThread());
    EXPECT_FALSE (ThreadModel::isInHostCall());
    EXPECT_TRUE (ThreadModel::isMessageThreadOrLocked()) << "the test's thread is the message thread";

    {
        const ThreadModel::ScopedAudioThread audio;
        const ThreadModel::ScopedAudioThread nested;
        EXPECT_TRUE (ThreadModel::isAudioThread());

        bool seenElsewhere = true;
        std::thread other ([&seenElsewhere] { seenElsewhere = ThreadModel::isAudioThread(); });
        other.join();
        EXPECT_FALSE (seenElsewhere);
    }
    EXPECT_FALSE (ThreadModel::isAudioThread());

    bool messageThreadElsewhere = true, hostCallElsewhere = false;
    std::thread host ([&]
    {
        messageThreadElsewhere = ThreadModel::isMessageThreadOrLocked();
        const ThreadModel::ScopedHostCall call;
        hostCallElsewhere = ThreadModel::isInHostCall();
    });
    host.join();
    EXPECT_FALSE (messageThreadElsewhere);
    EXPECT_TRUE (hostCallElsewhere);
    EXPECT_FALSE (ThreadModel::isInHostCall());
}

TEST_F (ProcessorTest, AStateChunkLoadedOnTheHostsOwnThreadPassesTheEditPath)
{
    processor->setSections (makeSections ({ "Verse", "Chorus" }), true);
    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);

    auto second = std::make_unique<CorvessaProcessor>();
    const auto before = second->getOutsideSongChangeCounter();

    std::thread host ([&] { second->setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    host.join();

    EXPECT_EQ (second->getSections().size(), 2u);
    EXPECT_GT (second->getOutsideSongChangeCounter(), before);
}

// Each door refuses the thread it must never run on: in a Debug build the call logs the
// framework's assertion (which fails any test run under CTest), in Release it costs nothing.
TEST_F (ProcessorTest, TheDoorsRefuseTheAudioThreadAndTheAudioTakeRefusesEveryOther)
{
#if ! JUCE_DEBUG
    GTEST_SKIP() << "the doors are checked by a Debug build's assertions";
#else
    BankHandover handover;
    PreviewMailbox previews;
    SectionPlayer player (handover, previews);

    // Where: the file whose check must fire (a door's effects may pass other doors too).
    struct Door
    {
        const char* name;
        const char* where;
        bool onAudioThread;
        std::function<void()> call;
    };
    const Door doors[] = {
        { "an edit of the state, on the audio thread", "CorvessaProcessorState.cpp", true,
          [this] { processor->setBassLegato (! processor->getBassLegato()); } },
        { "a sync role change, on the audio thread", "InstanceSyncLink.cpp", true,
          [this] { processor->setSyncMode (processor->getSyncMode()); } },
        { "a compile request, on the audio thread", "CompileService.cpp", true, [this] { processor->requestRegeneration(); } },
        { "a bank publish, on the audio thread", "BankHandover.cpp", true, [&handover] { handover.publish (nullptr); } },
        { "a section jump request, on the audio thread", "SectionPlayer.h", true, [&player] { player.postSectionJump (0); } },
        { "the audio take, on another thread", "BankHandover.h", false, [&handover] { handover.acquireForAudio ([] {}); } },
    };

    for (const auto& door : doors)
    {
        testing::internal::CaptureStderr();
        {
            std::optional<ThreadModel::ScopedAudioThread> audio;
            if (door.onAudioThread)
                audio.emplace();
            door.call();
        }
        EXPECT_THAT (testing::internal::GetCapturedStderr(),
                     testing::HasSubstr (std::string ("JUCE Assertion failure in ") + door.where))
            << door.name;
    }
    EXPECT_FALSE (ThreadModel::isAudioThread()) << "the mark ends with its scope";
#endif
}
