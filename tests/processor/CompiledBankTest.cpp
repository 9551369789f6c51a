// The generation thread and the compiled bank: a bank published after every change, the
// accessors, tear-down while a compile runs, and the compile service on its own: the sections
// heard first and the staged compile. Which snapshots a bank takes over is the
// compile engine's (tests/compile/BankCompileTest.cpp).
#include "ProcessorTestSupport.h"

#include "compile/CompiledSection.h"
#include "processor/CompileService.h"
#include "support/SongBuilders.h"
#include "support/TestPlayHead.h"

#include <limits>

namespace
{
class CompiledBankTest : public ProcessorTest
{
protected:
    using Bank = std::shared_ptr<const CorvessaProcessor::CompiledSectionBank>;

    // Waits until the bank of the latest change is published.
    Bank settledBank() const
    {
        const auto settled = pumpUntil ([this] {
            auto bank = processor->loadCompiledBank();
            return ! processor->isGenerationPending() && bank != nullptr && bank->generation == processor->getGeneration();
        });

        EXPECT_TRUE (settled);
        return processor->loadCompiledBank();
    }

    static SectionList songOf (std::initializer_list<std::pair<const char*, const char*>> namesAndProgressions)
    {
        return corvessa::test::songOf (namesAndProgressions);
    }
};
} // namespace

TEST_F (CompiledBankTest, FreshInstanceHasABankWithOnlyTheWorkingSection)
{
    const auto bank = processor->loadCompiledBank();
    ASSERT_NE (bank, nullptr);
    EXPECT_NE (bank->working, nullptr);
    EXPECT_TRUE (bank->sections.empty());
    EXPECT_EQ (processor->getCurrentCompiledSnapshot(), bank->working);
}

TEST_F (CompiledBankTest, EveryChangeIsPublished)
{
    processor->setProgression ("C G Am F");
    auto bank = settledBank();
    EXPECT_EQ (processor->getCompiledChords().size(), 4u);
    EXPECT_FALSE (processor->getCompiledLayerNotes (0, 2).empty());
    EXPECT_EQ (processor->getCompileStatus (0), 0);

    processor->setSections (songOf ({ { "A", "C F" }, { "B", "Dm G C" } }), true);
    bank = settledBank();
    ASSERT_EQ (bank->sections.size(), 2u);
    ASSERT_EQ (bank->sectionResults.size(), 2u);
    EXPECT_EQ (bank->sections[1]->chords.size(), 3u);

    // The working section's octave moves its compiled body notes.
    processor->setSelectedSectionViewIndex (-1);
    const auto workingBefore = settledBank()->working;
    processor->setBodyOctave (1);
    bank = settledBank();
    EXPECT_NE (bank->working, workingBefore);
    ASSERT_FALSE (bank->working->slots.empty());
    ASSERT_FALSE (workingBefore->slots.empty());
    EXPECT_NE (bank->working->slots[0].bodyNotes, workingBefore->slots[0].bodyNotes);
}

TEST_F (CompiledBankTest, AccessorsAnswerForIndicesOutsideTheBank)
{
    processor->setSections (songOf ({ { "A", "C F" }, { "B", "Xq7 G" }, { "C", "Am" } }), true);
    const auto bank = settledBank();

    EXPECT_EQ (processor->getCompileStatus (5), bank->workingResult.status);
    EXPECT_EQ (processor->getCompileStatus (-1), bank->workingResult.status);
    EXPECT_EQ (processor->getCompileStatus (1), bank->sectionResults[1].status);
    EXPECT_EQ (processor->getCompileMessages (1), bank->sectionResults[1].messages);
    EXPECT_FALSE (processor->getCompileMessages (1).isEmpty());

    EXPECT_TRUE (processor->getCompiledLayerNotes (0, 4).empty());
    EXPECT_TRUE (processor->getCompiledLayerNotes (0, 0).empty());
    EXPECT_TRUE (processor->getCompiledLayerNotes (-1, 1).empty());
    EXPECT_TRUE (processor->getCompiledLayerNotes (99, 1).empty());

    // While a change waits for its compile every index reports 1, and the old bank still answers.
    processor->setBassOctave (2);
    if (processor->isGenerationPending())
    {
        EXPECT_EQ (processor->getCompileStatus (0), 1);
    }
    settledBank();
    EXPECT_NE (processor->getCompileStatus (0), 1);
}

TEST_F (CompiledBankTest, QuickEditsEndWithTheBankOfTheLastOne)
{
    for (int i = 0; i < 20; ++i)
        processor->setProgression (i % 2 == 0 ? "C G Am F" : "Dm G");

    processor->setProgression ("E A B E A");
    const auto bank = settledBank();
    EXPECT_EQ (bank->generation, processor->getGeneration());
    EXPECT_EQ (processor->getCompiledChords().size(), 5u);
}

TEST_F (CompiledBankTest, ProgressionPreviewPublishesNothing)
{
    processor->setProgression ("C G");
    const auto bank = settledBank();
    const auto generationBefore = processor->getGeneration();

    const auto empty = processor->compileProgressionPreview ("");
    EXPECT_TRUE (empty.chords.empty());
    EXPECT_TRUE (empty.layerNotes.empty());

    const auto preview = processor->compileProgressionPreview ("Am F C G");
    ASSERT_EQ (preview.chords.size(), 4u);
    ASSERT_EQ (preview.layerNotes.size(), 4u);
    EXPECT_FALSE (preview.layerNotes[0][1].empty());

    EXPECT_EQ (processor->loadCompiledBank(), bank);
    EXPECT_EQ (processor->getGeneration(), generationBefore);
    EXPECT_FALSE (processor->isGenerationPending());
}

TEST_F (CompiledBankTest, TearDownWithACompileInFlightStopsTheThread)
{
    // A long song compiling while the processor goes away: the compile gives up between
    // sections and the thread ends before the state it reads is destroyed.
    SectionList song;

    for (int i = 0; i < 32; ++i)
    {
        SectionMode::SectionData section;
        section.name = juce::String (i + 1);
        section.progression = "Cmaj7 Am7 Dm9 G13 Em7 A7 Dm7 G7 Cmaj9 Fmaj7 Bm7b5 E7 Am9 D9 Dm7 G7sus4";
        section.bodyVoicing = (i % 2 == 0) ? "Jazz" : "Pianist";
        song.push_back (section);
    }

    for (int round = 0; round < 3; ++round)
    {
        auto instance = std::make_unique<CorvessaProcessor>();
        instance->setSections (song, true);
        juce::Thread::sleep (5 * round);
        instance.reset();
    }

    SUCCEED();
}

TEST_F (CompiledBankTest, TearDownDoesNotWaitForTheCompileOfAHugeProgression)
{
    // A state chunk or an editor can hold a progression of any length; compiling a million
    // dense chords takes minutes. Tear-down must stop such a compile inside the section
    // instead of waiting for its end (a host unloading the plug-in would hang meanwhile).
    const auto huge = juce::String::repeatedString ("Cmaj13(#11) A13 Dm11 G13 ", 250000);

    auto instance = std::make_unique<CorvessaProcessor>();
    instance->setBodyVoicing (4);   // Pianist, the slowest style
    instance->setProgression (huge);
    juce::Thread::sleep (300);      // the compile is under way
    EXPECT_TRUE (instance->isGenerationPending());
    instance.reset();
}

//==== the sections heard first ======================================================================

namespace
{
// A compile service on a state the test holds, with no thread running: the test compiles on
// its own thread, as the generation thread would.
struct StandaloneCompile
{
    PersistentState state;
    CompileService::PlaybackPlace place;
    std::function<void()> whileCopying;   // runs as the state is copied, like an edit racing the compile

    CompileService service { { [this]
                               {
                                   if (whileCopying)
                                       whileCopying();
                                   return state;
                               },
                               [this] { return place; } } };
};

std::vector<int> indicesOf (const std::vector<bool>& marked)
{
    std::vector<int> indices;
    for (size_t i = 0; i < marked.size(); ++i)
        if (marked[i])
            indices.push_back ((int) i);
    return indices;
}

// A section whose progression holds this many one-bar chords.
SectionMode::SectionData longSection (const char* name, int chords)
{
    juce::StringArray progression;
    for (int i = 0; i < chords; ++i)
        progression.add (i % 2 == 0 ? "C" : "G");
    return corvessa::test::section (name, progression.joinIntoString (" "));
}
} // namespace

TEST (CompileService, TheSectionsHeardFirstAreTheStepTheSelectionThePlayingSectionAndThePlaceOnTheTimeline)
{
    // Bars of four quarter notes: A 0-4, B 4-12, C 12-16, D 16-20.
    PersistentState state;
    state.Sections = corvessa::test::songOf ({ { "A", "C" }, { "B", "C G" }, { "C", "Am" }, { "D", "F" } });

    struct Case
    {
        const char* name;
        int selected, playing, step;
        double ppq;
        std::vector<int> expected;
    };
    const std::vector<Case> cases {
        { "the selected section, looped", 2, -1, 2, 0.0, { 2 } },
        { "the host chose another step", 2, -1, 1, 0.0, { 1, 2 } },
        { "the section playing", -1, 3, 0, 0.0, { 0, 3 } },
        { "Auto-Advance: the section under the transport, from the lengths", 0, -1, 4, 17.0, { 0, 3 } },
        { "Auto-Advance past the song's end wraps", -1, -1, 4, 25.0, { 1 } },
        { "Auto-Advance with the section playing", 0, 1, 4, 17.0, { 0, 1, 3 } },
        { "a position that is not a number places nothing", 0, -1, 4, std::numeric_limits<double>::quiet_NaN(), { 0 } },
        { "indices outside the song are no sections", 7, 9, -1, 0.0, {} },
    };

    for (const auto& c : cases)
    {
        state.selectedSectionViewIndex = c.selected;
        EXPECT_EQ (indicesOf (CompileService::sectionsHeardFirst (state, { c.playing, c.step, c.ppq })), c.expected) << c.name;
    }

    state.Sections.clear();
    EXPECT_TRUE (CompileService::sectionsHeardFirst (state, { 0, 0, 0.0 }).empty());
}

TEST (CompileService, ABigSongGoesOutTheSectionsHeardFirstBeforeTheRest)
{
    StandaloneCompile compile;
    compile.state.Sections = { longSection ("A", 200), corvessa::test::section ("B", "Dm G C"), longSection ("C", 200) };
    compile.state.selectedSectionViewIndex = 1;
    compile.place = { -1, 1, 0.0 };

    const auto first = compile.service.compileHeardFirst (compile.state, 0, nullptr, compile.place);
    EXPECT_FALSE (first.complete);
    ASSERT_EQ (first.sections.size(), 3u);
    EXPECT_TRUE (first.sections[1]->voiced);
    EXPECT_EQ (first.sections[1]->chords.size(), 3u);
    EXPECT_FALSE (first.sections[0]->voiced) << "put off: a stand-in";
    EXPECT_FALSE (first.sections[2]->voiced) << "put off: a stand-in";
    EXPECT_DOUBLE_EQ (first.sections[0]->totalBeats, 800.0) << "a stand-in keeps its section's length";

    // Published in two steps; what stays is the whole song, no longer pending.
    ASSERT_TRUE (compile.service.compileLatest());
    const auto bank = compile.service.load();
    ASSERT_NE (bank, nullptr);
    EXPECT_TRUE (bank->complete);
    EXPECT_FALSE (compile.service.isPending());
    for (const auto& section : bank->sections)
        EXPECT_TRUE (section->voiced);
    EXPECT_EQ (bank->sections[0]->chords.size(), 200u);

    // Other sections with fewer chords than are worth putting off: one bank, the whole song.
    compile.state.Sections = { longSection ("A", 100), corvessa::test::section ("B", "Dm G C"), longSection ("C", 100) };
    EXPECT_TRUE (compile.service.compileHeardFirst (compile.state, 0, nullptr, compile.place).complete);
}

TEST (CompileService, ACompileOvertakenByAChangePublishesNothing)
{
    StandaloneCompile compile;
    compile.state.Sections = corvessa::test::songOf ({ { "A", "C G" } });
    compile.whileCopying = [&compile] { compile.service.requestRegeneration(); };

    EXPECT_FALSE (compile.service.compileLatest());
    EXPECT_EQ (compile.service.load(), nullptr);
    EXPECT_TRUE (compile.service.isPending());

    // The next pass sees no newer change and publishes, with the generation it was built from.
    compile.whileCopying = nullptr;
    EXPECT_TRUE (compile.service.compileLatest());
    ASSERT_NE (compile.service.load(), nullptr);
    EXPECT_EQ (compile.service.load()->generation, compile.service.getGeneration());
    EXPECT_FALSE (compile.service.isPending());
}

TEST_F (CompiledBankTest, WhileOnlyTheSectionsHeardFirstAreCompiledTheOthersAreSilentAndPending)
{
    processor->setSections (songOf ({ { "A", "C G" }, { "B", "Dm G C" }, { "C", "Am F" } }), true);
    processor->setSelectedSectionViewIndex (1);
    processor->prepareToPlay (44100.0, 512);
    ASSERT_TRUE (settledBank()->complete);

    // Banks as the generation thread publishes them first for a load, put in place while it is
    // idle: the playing section B compiled or a stand-in.
    const auto partialBank = [&] (bool playingCompiled)
    {
        return std::make_shared<const CorvessaProcessor::CompiledSectionBank> (processor->compileBank (
            processor->getStateCopy(), processor->getGeneration(), nullptr,
            [playingCompiled] (size_t i) { return playingCompiled ? i != 1 : i == 1; }));
    };
    const auto notesOnInFirstBlock = [&]
    {
        corvessa::test::TestPlayHead head;
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        processor->setPlayHead (&head);
        head.stop();
        processor->processBlock (audio, midi);
        head.play (0.0);
        midi.clear();
        processor->processBlock (audio, midi);
        head.stop();
        processor->processBlock (audio, midi);
        processor->setPlayHead (nullptr);
        int count = 0;
        for (const auto meta : midi)
            count += meta.getMessage().isNoteOn() ? 1 : 0;
        return count;
    };

    const auto compiled = partialBank (true);
    ASSERT_FALSE (compiled->complete);
    processor->publishCompiledBank (compiled);
    EXPECT_EQ (processor->getCompileStatus (1), SectionCompileResult::pending) << "the song is not compiled yet";
    EXPECT_EQ (processor->getCurrentCompiledSnapshot(), compiled->sections[1]);
    EXPECT_EQ (processor->getCompiledChords().size(), 3u);
    EXPECT_GT (notesOnInFirstBlock(), 0);

    // A stand-in keeps its section's place and length but sounds nothing, and the window and
    // the clips see nothing compiled there.
    const auto standIn = partialBank (false);
    processor->publishCompiledBank (standIn);
    EXPECT_EQ (notesOnInFirstBlock(), 0);
    EXPECT_EQ (processor->getCurrentCompiledSnapshot(), nullptr);
    EXPECT_TRUE (processor->getCompiledChords().empty());
    EXPECT_TRUE (processor->getCompiledLayerNotes (0, 2).empty());

    // The complete bank that follows ends the pending state.
    processor->setBodyOctave (1);
    EXPECT_TRUE (settledBank()->complete);
    EXPECT_EQ (processor->getCompileStatus (1), SectionCompileResult::clean);
    EXPECT_GT (notesOnInFirstBlock(), 0);
}
