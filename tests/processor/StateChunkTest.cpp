// The state chunk the host saves: the tree form of the record, its readers with their clamps
// and older key names, and loading chunks into a live processor.
#include "ProcessorTestSupport.h"

#include "processor/state/StateTree.h"

#include <thread>

namespace
{
using StateChunkTest = ProcessorTest;

// Text that does not parse gives an invalid tree, which every caller asserts against.
juce::ValueTree treeFromXml (const char* xml)
{
    auto element = juce::parseXML (juce::String (xml));
    return element != nullptr ? juce::ValueTree::fromXml (*element) : juce::ValueTree();
}

// Wraps a tree in the host chunk format; a tree that yields no XML leaves the chunk empty.
juce::MemoryBlock chunkOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock chunk;

    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

    return chunk;
}

// Both helpers go through the host's own entry points, so they exercise the same path a host save
// or restore takes.
void load (CorvessaProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

juce::MemoryBlock save (CorvessaProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

// A chunk's XML on one line, without its declaration.
juce::String textOf (const juce::MemoryBlock& chunk)
{
    // A chunk that is not in binary-XML form gives null and therefore an empty string.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
}

// Nests the sections as Sections, then SectionChain, then one Section per entry named S1, S2 and
// so on, the same layout the reader cases below use.
juce::ValueTree sectionsTree (int count)
{
    juce::ValueTree chain ("SectionChain");

    for (int i = 0; i < count; ++i)
    {
        juce::ValueTree section ("Section");
        section.setProperty ("name", "S" + juce::String (i + 1), nullptr);
        chain.appendChild (section, nullptr);
    }

    juce::ValueTree sections ("Sections");
    sections.appendChild (chain, nullptr);
    return sections;
}
} // namespace

TEST (StateTree, ReaderAppliesDefaultsClampsAndOlderKeys)
{
    struct Case
    {
        const char* xml;
        std::function<void (const PersistentState&)> check;
    };

    const std::vector<Case> cases = {
        { R"(<PersistentState inversionType="4"/>)", [] (const PersistentState& s)
          {
              // With no per-layer key, the older inversionType seeds all three voicings.
              EXPECT_EQ (s.bassVoicing, 4);
              EXPECT_EQ (s.bodyVoicing, 4);
              EXPECT_EQ (s.shimmerVoicing, 4);
              EXPECT_EQ (s.inversionType, 4);
          } },
        { R"(<PersistentState inversionType="1" bodyVoicing="5"/>)", [] (const PersistentState& s)
          {
              // bodyVoicing overrides the body alone, and inversionType is then read back from the
              // body voicing (5), while the bass keeps the older key's 1.
              EXPECT_EQ (s.bassVoicing, 1);
              EXPECT_EQ (s.bodyVoicing, 5);
              EXPECT_EQ (s.inversionType, 5);
          } },
        { R"(<PersistentState subOctaveBass="1"/>)", [] (const PersistentState& s) { EXPECT_TRUE (s.arrangeBassAddOctave); } },
        { R"(<PersistentState subOctaveBass="1" arrangeBassAddOctave="0"/>)", [] (const PersistentState& s) { EXPECT_FALSE (s.arrangeBassAddOctave); } },
        { R"(<PersistentState arrangeBassNoFifth="1"/>)", [] (const PersistentState& s) { EXPECT_FALSE (s.arrangeBassAddFifth); } },
        { R"(<PersistentState arrangeBassNoFifth="0" arrangeBassAddFifth="0"/>)", [] (const PersistentState& s) { EXPECT_FALSE (s.arrangeBassAddFifth); } },
        { R"(<PersistentState arrangeBodyNoRootFifth="0" arrangeBodyAddRoot="0"/>)", [] (const PersistentState& s)
          {
              // The new key decides the root; the fifth falls back to the older key, whose 0 means
              // "no root or fifth" is off, so the fifth is added.
              EXPECT_FALSE (s.arrangeBodyAddRoot);
              EXPECT_TRUE (s.arrangeBodyAddFifth);
          } },
        { R"(<PersistentState arrangeBodyNoRootFifth="1"/>)", [] (const PersistentState& s)
          {
              // The older key set to 1 clears both root and fifth when no new keys are present.
              EXPECT_FALSE (s.arrangeBodyAddRoot);
              EXPECT_FALSE (s.arrangeBodyAddFifth);
          } },
        { R"(<PersistentState arrangeShimmerColorEnabled="1"/>)", [] (const PersistentState& s)
          {
              // Colour enabled alone turns on the top note and leaves the colour notes off.
              EXPECT_TRUE (s.arrangeShimmerTopNoteEnabled);
              EXPECT_FALSE (s.arrangeShimmerColorNotesEnabled);
          } },
        { R"(<PersistentState arrangeShimmerColorEnabled="1" arrangeShimmerColorExtensionsOnly="1"/>)", [] (const PersistentState& s)
          {
              // Adding the older extensions-only flag turns the colour notes on instead of the top
              // note.
              EXPECT_FALSE (s.arrangeShimmerTopNoteEnabled);
              EXPECT_TRUE (s.arrangeShimmerColorNotesEnabled);
          } },
        { R"(<PersistentState arrangeShimmerColorEnabled="1" arrangeShimmerColorNotesEnabled="0"/>)", [] (const PersistentState& s)
          {
              // An explicit colour-notes key of 0 wins, and the top note stays off as well.
              EXPECT_FALSE (s.arrangeShimmerTopNoteEnabled);
              EXPECT_FALSE (s.arrangeShimmerColorNotesEnabled);
          } },
        { R"(<PersistentState bassOctave="9" bodyOctave="-6" outputLayerMode="7" selectedArrangementVoiceTab="-1" moodId="99" baseOctave="11"/>)",
          [] (const PersistentState& s)
          {
              // Octaves clamp to -5..5 and the tab index rises to 1. An out-of-range output layer
              // mode resets to 0 rather than clamping to an edge, while moodId and baseOctave pass
              // through unchanged.
              EXPECT_EQ (s.bassOctave, 5);
              EXPECT_EQ (s.bodyOctave, -5);
              EXPECT_EQ (s.outputLayerMode, 0);
              EXPECT_EQ (s.selectedArrangementVoiceTab, 1);
              EXPECT_EQ (s.moodId, 99);
              EXPECT_EQ (s.baseOctave, 11);
          } },
        { R"(<PersistentState outputLayerMode="-3"/>)", [] (const PersistentState& s) { EXPECT_EQ (s.outputLayerMode, 0); } },
        { R"(<PersistentState sectionPlaybackMode="advanceSections"/>)", [] (const PersistentState& s) { EXPECT_EQ (s.sectionPlaybackMode, 1); } },
        { R"(<PersistentState sectionPlaybackMode="AdvanceSections"/>)", [] (const PersistentState& s) { EXPECT_EQ (s.sectionPlaybackMode, 0); } },
        { R"(<PersistentState sectionPlaybackMode="1"/>)", [] (const PersistentState& s) { EXPECT_EQ (s.sectionPlaybackMode, 0); } },
        { R"(<PersistentState syncMode="5"/>)", [] (const PersistentState& s) { EXPECT_EQ (s.syncMode, 0); } },
        { R"(<PersistentState syncMode="2"/>)", [] (const PersistentState& s) { EXPECT_EQ (s.syncMode, 2); } },
        { R"(<PersistentState selectedSectionViewIndex="4"/>)", [] (const PersistentState& s)
          {
              // A selection with no sections to select reads as -1.
              EXPECT_EQ (s.selectedSectionViewIndex, -1);
              EXPECT_TRUE (s.Sections.empty());
          } },
        { R"(<PersistentState><Sections><SectionChain>
               <Section name="A" subOctaveBass="1" baseOctave="-2" bassOctave="7"/>
               <Section name="B" subOctave="1" voicing="Jazz" bodyVoicing="Pianist" arrangeBassNoFifth="1"/>
             </SectionChain></Sections></PersistentState>)",
          [] (const PersistentState& s)
          {
              ASSERT_EQ (s.Sections.size(), 2u);
              EXPECT_FALSE (s.Sections[0].arrangeBassAddOctave);   // the record's older key is not a section's
              // Inside a section, a baseOctave of -2 reads as 0 and a bassOctave of 7 clamps to 5.
              EXPECT_EQ (s.Sections[0].baseOctave, 0);
              EXPECT_EQ (s.Sections[0].bassOctave, 5);
              // The section's own older key, subOctave, does map to adding the octave.
              EXPECT_TRUE (s.Sections[1].arrangeBassAddOctave);
              // voicing seeds the bass and shimmer voicings, bodyVoicing overrides the body, and
              // voicing itself is then read back as the body voicing, as inversionType is for the
              // record.
              EXPECT_EQ (s.Sections[1].bassVoicing, "Jazz");
              EXPECT_EQ (s.Sections[1].bodyVoicing, "Pianist");
              EXPECT_EQ (s.Sections[1].shimmerVoicing, "Jazz");
              EXPECT_EQ (s.Sections[1].voicing, "Pianist");
              EXPECT_FALSE (s.Sections[1].arrangeBassAddFifth);
          } },
        { R"(<PersistentState><PreFollowerState><PersistentState progression="E"/></PreFollowerState></PersistentState>)",
          [] (const PersistentState& s)
          {
              // The nested record is kept as a raw tree, not parsed into fields.
              ASSERT_TRUE (s.PreFollowerState.isValid());
              EXPECT_EQ (s.PreFollowerState["progression"].toString(), "E");
          } },
    };

    // SCOPED_TRACE labels any failure with the row's XML.
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.xml);
        const auto tree = treeFromXml (row.xml);
        ASSERT_TRUE (tree.isValid());
        row.check (readPersistentStateTree (tree));
    }
}

// Forty sections come in; the first 32 are kept, so the last is S32, and the selection of 35
// clamps to the last kept index, 31.
TEST (StateTree, KeepsAtMost32SectionsAndClampsTheSelectionToThem)
{
    auto tree = treeFromXml (R"(<PersistentState selectedSectionViewIndex="35"/>)");
    tree.appendChild (sectionsTree (40), nullptr);

    const auto state = readPersistentStateTree (tree);
    EXPECT_EQ (state.Sections.size(), 32u);
    EXPECT_EQ (state.Sections.back().name, "S32");
    EXPECT_EQ (state.selectedSectionViewIndex, 31);
}

TEST (StateTree, WrittenTreeHasTheFixedKeyOrderAndReadsBack)
{
    PersistentState state;
    state.bodyVoicing = 5;
    state.inversionType = 1;
    state.sectionPlaybackMode = 1;
    state.Sections.resize (2);
    state.Sections[0].name = "Intro";
    state.Sections[0].voicing = "None";
    state.Sections[0].bodyVoicing = "Bassist";
    state.Sections[1].name = "Outro";
    state.selectedSectionViewIndex = 1;
    state.PreFollowerState = juce::ValueTree ("PersistentState");

    const auto tree = writePersistentStateTree (state);
    // The writer emits a fixed 39 record keys in a fixed order, which the name checks below pin at
    // a few positions.
    ASSERT_EQ (tree.getNumProperties(), 39);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "progression");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "inversionType");
    EXPECT_EQ (tree.getPropertyName (36).toString(), "sectionPlaybackMode");
    EXPECT_EQ (tree.getPropertyName (38).toString(), "syncInstanceId");
    EXPECT_EQ ((int) tree["inversionType"], 5);   // always written from the body voicing
    // The playback mode is written as the word "advanceSections". The reader cases above accept
    // only that exact spelling: neither a capitalised form nor "1" reads as mode 1.
    EXPECT_EQ (tree["sectionPlaybackMode"].toString(), "advanceSections");
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "Sections");
    EXPECT_EQ (tree.getChild (1).getType().toString(), "PreFollowerState");

    const auto section = tree.getChild (0).getChild (0).getChild (0);
    // Each section writes 24 keys, and its voicing key is written from the body voicing, so
    // "Bassist" replaces the "None" set above.
    EXPECT_EQ (section.getNumProperties(), 24);
    EXPECT_EQ (section["voicing"].toString(), "Bassist");

    // Through XML, as the host stores it, everything comes back as text and reads the same.
    auto xml = tree.createXml();
    // Going through XML turns every value into text, so this checks that the reader parses numbers
    // and words back from strings.
    const auto back = readPersistentStateTree (juce::ValueTree::fromXml (*xml));
    EXPECT_EQ (back.bodyVoicing, 5);
    EXPECT_EQ (back.inversionType, 5);
    EXPECT_EQ (back.sectionPlaybackMode, 1);
    EXPECT_EQ (back.selectedSectionViewIndex, 1);
    EXPECT_EQ (back.syncInstanceId, state.syncInstanceId);
    ASSERT_EQ (back.Sections.size(), 2u);
    EXPECT_EQ (back.Sections[0].voicing, "Bassist");
    EXPECT_TRUE (back.PreFollowerState.isValid());
    // Writing what was read gives an equivalent tree, so a save after a load changes nothing.
    EXPECT_TRUE (writePersistentStateTree (back).isEquivalentTo (tree));
}

TEST_F (StateChunkTest, ChunkIntoASecondInstanceGivesTheSameState)
{
    processor->setSections (makeSections ({ "Verse", "Chorus", "Bridge" }), true);
    processor->setSelectedSectionViewIndex (2);
    processor->setBodyVoicing (4);
    processor->setBassOctave (-3);
    processor->setOutputLayerMode (6);
    processor->setMoodBars (16);
    processor->setSectionPlaybackMode (1);

    CorvessaProcessor second;
    load (second, save (*processor));

    // Comparing the written trees checks every saved key at once rather than field by field.
    EXPECT_TRUE (writePersistentStateTree (second.getStateCopy()).isEquivalentTo (writePersistentStateTree (processor->getStateCopy())));
    EXPECT_EQ (second.getOutputLayerMode(), 6);
    EXPECT_EQ (second.getSectionCount(), 3);
    // Playback mode 1, set above, comes back as Auto-Advance being selected.
    EXPECT_TRUE (second.isAutoAdvanceSelected());
}

TEST_F (StateChunkTest, UnreadableChunksInstallTheDefaults)
{
    juce::MemoryBlock garbage;
    garbage.append ("\x01\x02 nothing of ours", 17);

    const struct
    {
        const char* what;
        juce::MemoryBlock chunk;
    } cases[] = {
        { "empty", {} },
        { "garbage", garbage },
        { "a tree without our record", chunkOf (juce::ValueTree ("Foreign")) },
    };

    // Each row first puts sections, a progression and a layer mode into the processor, so the
    // defaults seen afterwards can only come from the load.
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.what);
        processor->setSections (makeSections ({ "A", "B" }), false);
        processor->setProgression ("C F");
        processor->setOutputLayerMode (2);

        load (*processor, row.chunk);

        const auto state = processor->getStateCopy();
        EXPECT_TRUE (state.Sections.empty());
        EXPECT_EQ (state.progression, "");
        // The output layer mode set to 2 before the load falls back to 0.
        EXPECT_EQ (processor->getOutputLayerMode(), 0);
        EXPECT_EQ (processor->getSectionCount(), 0);
    }
}

TEST_F (StateChunkTest, DamagedXmlGivesTheDefaultsWithoutReachingTheFrameworksReader)
{
    // Each of these made the framework's XML reader loop forever, overflow the stack (or take
    // time growing with the square of the depth) or read past its buffer.
    auto fixture = [] (const char* name)
    {
        return juce::File (CORVESSA_TEST_DATA_DIR).getChildFile ("damaged-chunks").getChildFile (name).loadFileAsString();
    };

    // The 50000-level nesting is built in memory.
    const auto deep = juce::String::repeatedString ("<CorvessaState>", 50000)
                      + juce::String::repeatedString ("</CorvessaState>", 50000);

    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        { "a processing instruction inside the root", fixture ("processing-instruction.xml") },
        { "an entity and a character reference without digits", fixture ("bad-character-reference.xml") },
        { "50000 nested elements", deep },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.what);
        processor->setSections (makeSections ({ "A", "B" }), false);

        juce::MemoryBlock chunk;
        {
            juce::MemoryOutputStream out (chunk, false);
            // The chunk is assembled by hand in the binary-XML layout, with this marker, the
            // text's byte length, the text and a terminating zero. This gets the damaged text into
            // setStateInformation unchanged, because copyXmlToBinary would first need a parsed
            // element.
            out.writeInt (0x21324356);   // the framework's binary XML form
            out.writeInt ((int) row.text.getNumBytesAsUTF8());
            out << row.text;
            out.writeByte (0);
        }

        load (*processor, chunk);
        // The sections set before the load must be gone, which shows the processor fell back to
        // its defaults.
        EXPECT_TRUE (processor->getSections().empty());
    }
}

TEST_F (StateChunkTest, ADamagedButReadableChunkSavesWhatWasReadAndLoadsBackToItself)
{
    // Each damage was found by fuzzing: the first save after the load kept it, so the chunk the
    // host stored loaded differently from the state the user had.
    processor->setSections (makeSections ({ "Verse", "Chorus" }), true);
    processor->setBodyVoicing (3);
    const auto good = textOf (save (*processor));
    ASSERT_TRUE (good.startsWith ("<CorvessaState>"));

    // Cuts one PARAM element out of the saved text, from its opening tag to the next "/>", so a
    // row can replace exactly that element.
    auto paramOf = [&good] (const char* id)
    {
        const auto start = good.indexOf ("<PARAM id=\"" + juce::String (id) + "\"");
        return good.substring (start, good.indexOf (start, "/>") + 2);
    };
    // The whole record element, from its opening tag to its last closing tag, which the last row
    // duplicates.
    auto recordOf = [&good] { return good.fromFirstOccurrenceOf ("<PersistentState", true, false).upToLastOccurrenceOf ("</PersistentState>", true, false); };

    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        { "a repeated attribute", good.replace (paramOf ("bassLegato"), "<PARAM id=\"bassLegato\" value=\"bodyVoicing\" value=\"1.0\"/>") },
        { "a value outside the parameter's range", good.replace (paramOf ("bodyVoicing"), "<PARAM id=\"bodyVoicing\" value=\"99.0\"/>") },
        { "a parameter missing", good.replace (paramOf ("bodyLegato"), "") },
        { "a parameter id on another element", good.replace (paramOf ("outputLayerMode"), paramOf ("outputLayerMode").replace ("<PARAM", "<PQRAM")) },
        { "a second record", good.replace (recordOf(), recordOf() + recordOf().replace ("Verse", "Intro")) },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.what);
        // Guards against a replacement that found nothing to replace and left the chunk undamaged.
        ASSERT_NE (row.text, good);
        auto damaged = juce::parseXML (row.text);
        ASSERT_NE (damaged, nullptr);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*damaged, chunk);

        // An instance that held another song: its parameters differ from the chunk's.
        CorvessaProcessor second;
        // Every parameter touched here differs from the chunk's, so a value the load fails to set
        // would show up in the save.
        second.setBassLegato (true);
        second.setBodyLegato (false);
        second.setBodyVoicing (0);
        second.setOutputLayerMode (4);
        // Load the damaged chunk, save, load that save, and save again: the two saves must match.
        load (second, chunk);
        const auto first = save (second);
        load (second, first);
        EXPECT_EQ (textOf (save (second)), textOf (first));
    }
}

TEST_F (StateChunkTest, SyncFieldsSurviveALoadOnceARoleWasChosen)
{
    auto incoming = processor->getStateCopy();
    incoming.syncInstanceId = "0123456789abcdef0123456789abcdef";
    // A chunk with the CorvessaState root around a record that carries a fixed sync id.
    auto chunk = chunkOf ([&] {
        juce::ValueTree root ("CorvessaState");
        root.appendChild (writePersistentStateTree (incoming), nullptr);
        return root;
    }());

    // Nothing chosen yet: the project brings its own sync identity.
    load (*processor, chunk);
    EXPECT_EQ (processor->getStateCopy().syncInstanceId, "0123456789abcdef0123456789abcdef");

    CorvessaProcessor other;
    const auto liveId = other.getStateCopy().syncInstanceId;
    // Once a sync mode has been chosen, a load keeps the instance's own live id instead of the
    // chunk's.
    other.setSyncMode (0);
    load (other, chunk);
    EXPECT_EQ (other.getStateCopy().syncInstanceId, liveId);
}

TEST_F (StateChunkTest, OlderChunkIsMigrated)
{
    // An older chunk keeps its fields as attributes on a root named Corvessa. Its inversionType 3
    // becomes the body voicing, and the out-of-range layer mode 9 resets to 0.
    const auto chunk = chunkOf (treeFromXml (R"(<Corvessa progression="Am G" inversionType="3" outputLayerMode="9"/>)"));
    load (*processor, chunk);

    const auto state = processor->getStateCopy();
    EXPECT_EQ (state.progression, "Am G");
    EXPECT_EQ (state.bodyVoicing, 3);
    EXPECT_EQ (state.outputLayerMode, 0);
}

TEST_F (StateChunkTest, SavingWhileTheMessageThreadEditsGivesWholeChunks)
{
    // The host may save on its own thread while edits rewrite the tree.
    std::atomic<bool> done { false };
    std::atomic<int> broken { 0 };

    std::thread saver ([&] {
        while (! done.load())
        {
            juce::MemoryBlock chunk;
            processor->getStateInformation (chunk);
            auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());

            // A chunk counts as broken if it does not parse back or has no PersistentState child.
            if (xml == nullptr || xml->getChildByName ("PersistentState") == nullptr)
                ++broken;
        }
    });

    // Each round fills the sections, changes the progression and clears the sections again, so
    // saves keep landing in the middle of edits.
    for (int i = 0; i < 200; ++i)
    {
        processor->setSections (makeSections ({ "A", "B", "C" }), false);
        processor->setProgression ("C G " + juce::String (i));
        processor->setSections ({}, false);
    }

    done = true;
    saver.join();
    EXPECT_EQ (broken.load(), 0);
}
