// Request and response files: the checks on a request in their order, the files around them,
// replays and the cache.
#include "kit/bridge/BridgeTestSupport.h"

#include "support/HostileFiles.h"

#include <atomic>
#include <thread>

namespace
{
using namespace bridgetest;

// Fixture that adds two views of the bridge's folders on top of BridgeTest: the answers written so
// far, and how many request files are still waiting.
class BridgeRequestTest : public BridgeTest
{
protected:
    // Lists only plain files directly inside the responses folder, not subfolders, sorted
    // case-sensitively. A test can take one listing before a tick and one after, and the
    // difference is the set of answers that tick wrote.
    juce::StringArray responseNames() const
    {
        juce::StringArray names;
        for (const auto& f : responses().findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    // Counts files only, so a directory that sits in the requests folder is never counted as a
    // waiting request.
    int requestCount() const { return requests().getNumberOfChildFiles (juce::File::findFiles); }
};

// Expects the request to be backed by a DynamicObject, as the fixture's request() builds it; the
// "without" cases use this to drop one field.
void removeKey (juce::var& request, const char* key)
{
    request.getDynamicObject()->removeProperty (key);
}
} // namespace

TEST_F (BridgeRequestTest, RefusesARequestAtItsFirstFailingCheck)
{
    // The field "what" labels a failing case. "change" spoils one field of an otherwise valid
    // request. "operationInResponse" is the operation the answer must echo.
    struct Case
    {
        const char* what;
        std::function<void (juce::var&)> change;
        const char* code;
        const char* message;
        const char* operationInResponse;
    };

    // Each returned lambda holds its own copy of key and value, so the cases can keep it after
    // this call returns.
    const auto set = [] (const char* key, juce::var value)
    {
        return [key, value] (juce::var& r) { r.getDynamicObject()->setProperty (key, value); };
    };
    const auto without = [] (const char* key) { return [key] (juce::var& r) { removeKey (r, key); }; };

    // The cases follow the bridge's order of checks: format, version, requestId, instanceId,
    // operation, timestamps, expectedRevision, payload, transactionId, changeId. The answer echoes
    // the operation only once the operation check has been reached, so the first ten cases expect
    // an empty one. "GET_JSON" is refused yet still echoed, because operation names are matched by
    // exact case.
    const Case cases[] = {
        { "other format", set ("format", "velmar-mcp-response"), "UNSUPPORTED_FORMAT", "Unsupported MCP request format", "" },
        { "no format", without ("format"), "UNSUPPORTED_FORMAT", "Unsupported MCP request format", "" },
        { "version 1.0", set ("version", 1.0), "UNSUPPORTED_VERSION", "Unsupported MCP request version", "" },
        { "version \"1\"", set ("version", "1"), "UNSUPPORTED_VERSION", "Unsupported MCP request version", "" },
        { "version 2", set ("version", 2), "UNSUPPORTED_VERSION", "Unsupported MCP request version", "" },
        { "no requestId", without ("requestId"), "INVALID_REQUEST", "Request ID is invalid", "" },
        { "requestId with a dot", set ("requestId", "a.b"), "INVALID_REQUEST", "Request ID is invalid", "" },
        { "requestId of 129", set ("requestId", juce::String::repeatedString ("x", 129)), "INVALID_REQUEST", "Request ID is invalid", "" },
        { "other instance", set ("instanceId", "6a1a3f6e-0000-4000-8000-000000000000"), "WRONG_INSTANCE",
          "Request targets a different plugin instance", "" },
        { "instance as number", set ("instanceId", 7), "WRONG_INSTANCE", "Request targets a different plugin instance", "" },
        { "operation in upper case", set ("operation", "GET_JSON"), "UNSUPPORTED_OPERATION", "Unsupported MCP operation", "GET_JSON" },
        { "unknown operation", set ("operation", "delete_everything"), "UNSUPPORTED_OPERATION", "Unsupported MCP operation",
          "delete_everything" },
        { "created 0", set ("createdAtMs", 0), "INVALID_REQUEST", "Request timestamps are invalid", "get_json" },
        { "created with a fraction", set ("createdAtMs", 1.5), "INVALID_REQUEST", "Request timestamps are invalid", "get_json" },
        { "expires at creation", [] (juce::var& r) { r.getDynamicObject()->setProperty ("expiresAtMs", r["createdAtMs"]); },
          "INVALID_REQUEST", "Request timestamps are invalid", "get_json" },
        { "no expiry", without ("expiresAtMs"), "INVALID_REQUEST", "Request timestamps are invalid", "get_json" },
        { "expectedRevision 0", set ("expectedRevision", 0), "INVALID_REQUEST", "expectedRevision is invalid", "get_json" },
        { "expectedRevision 1.0", set ("expectedRevision", 1.0), "INVALID_REQUEST", "expectedRevision is invalid", "get_json" },
        { "expectedRevision null", set ("expectedRevision", {}), "INVALID_REQUEST", "expectedRevision is invalid", "get_json" },
        { "payload a string", set ("payload", "x"), "INVALID_REQUEST", "payload must be a JSON object", "get_json" },
        { "payload an array", set ("payload", array ({})), "INVALID_REQUEST", "payload must be a JSON object", "get_json" },
        { "transactionId with a dot", set ("transactionId", "t.1"), "INVALID_REQUEST", "transactionId is invalid", "get_json" },
        { "changeId null on get_json", set ("changeId", {}), "INVALID_REQUEST", "changeId is invalid", "get_json" },
        { "changeId empty", set ("changeId", ""), "INVALID_REQUEST", "changeId is invalid", "get_json" },
    };

    for (const auto& c : cases)
    {
        // Every case starts from a fresh valid get_json request, so exactly one check can fail.
        // The id is read before the change because some changes remove or spoil requestId, and the
        // answer is still expected under the id that names the file.
        auto r = request ("get_json");
        const auto id = r["requestId"].toString();
        c.change (r);
        const auto file = drop (r, id + ".json");
        // One tick reads and answers every request file that is waiting.
        tick();

        const auto answer = response (id);
        EXPECT_BRIDGE_ERROR (answer, c.code, c.message);
        EXPECT_EQ (answer["requestId"].toString(), id) << c.what;
        EXPECT_EQ (answer["operation"].toString(), c.operationInResponse) << c.what;
        // The answer carries the bridge's own instance id, even when the request named another
        // instance or a number.
        EXPECT_EQ (answer["instanceId"].toString(), bridge->getInstanceId()) << c.what;
        // A refused request file is removed as well, not left behind to be read again.
        EXPECT_FALSE (file.exists()) << c.what;
    }

    // No refused request ever reached the processor's apply step.
    EXPECT_EQ (processor.applyCalls, 0);
}

TEST_F (BridgeRequestTest, RefusesAnOperationWithoutWhatItNeeds)
{
    // A copy of the current project serves as a valid project object; the cases that carry it are
    // refused for some other field.
    const auto project = processor.project;
    struct Case { const char* operation; Fields fields; const char* message; };
    // Each case lacks or spoils one field that its operation needs. Fields are checked as project,
    // then expectedRevision, then transactionId, then changeId. For example, a set_json whose
    // project is an array is refused for the project even though its changeId is present, and a
    // null project counts as missing.
    const Case cases[] = {
        { "validate_json", {}, "This operation requires a project object" },
        { "set_json", { { "project", array ({ project }) }, { "expectedRevision", 1 }, { "changeId", "c" } },
          "This operation requires a project object" },
        { "prepare_set", { { "project", {} }, { "expectedRevision", 1 }, { "transactionId", "t" }, { "changeId", "c" } },
          "This operation requires a project object" },
        { "set_json", { { "project", project }, { "changeId", "c" } }, "This operation requires expectedRevision" },
        { "undo", { { "changeId", "c" } }, "This operation requires expectedRevision" },
        { "prepare_set", { { "project", project }, { "expectedRevision", 1 }, { "changeId", "c" } },
          "This operation requires transactionId" },
        { "commit", { { "changeId", "c" } }, "This operation requires transactionId" },
        { "abort_transaction", {}, "This operation requires transactionId" },
        { "set_json", { { "project", project }, { "expectedRevision", 1 } }, "This operation requires changeId" },
        { "undo", { { "expectedRevision", 1 } }, "This operation requires changeId" },
        { "zelvo_list_output_profiles", {}, "This operation requires a payload object" },
    };

    for (const auto& c : cases)
    {
        const auto answer = call (c.operation, c.fields);
        EXPECT_BRIDGE_ERROR (answer, "INVALID_REQUEST", c.message);
        // These checks come after the operation check, so the operation is echoed in every answer.
        EXPECT_EQ (answer["operation"].toString(), c.operation);
    }

    // An error names the change id the request carried.
    EXPECT_EQ (call ("set_json", { { "project", project }, { "changeId", "c-7" } })["changeId"].toString(), "c-7");
    // None of these refusals applied anything.
    EXPECT_EQ (processor.applyCalls, 0);
}

TEST_F (BridgeRequestTest, JudgesTimeByItsOwnClock)
{
    // Created at most five seconds ahead of the bridge's clock.
    EXPECT_BRIDGE_OK (call ("get_json", { { "createdAtMs", clockMs + 5000 }, { "expiresAtMs", clockMs + 9000 } }), false);
    // One millisecond past the five-second allowance is refused: clockMs + 5001 against an
    // allowance of clockMs + 5000.
    EXPECT_BRIDGE_ERROR (call ("get_json", { { "createdAtMs", clockMs + 5001 }, { "expiresAtMs", clockMs + 9000 } }),
                         "INVALID_REQUEST", "Request creation time is in the future");

    // Refused once the clock reaches its expiry.
    EXPECT_BRIDGE_ERROR (call ("get_json", { { "createdAtMs", clockMs - 10 }, { "expiresAtMs", clockMs } }),
                         "REQUEST_EXPIRED", "Request has expired");
    // An expiry equal to the clock is refused, while an expiry one millisecond later is accepted.
    // A request therefore lives only while the clock is below expiresAtMs.
    EXPECT_BRIDGE_OK (call ("get_json", { { "createdAtMs", clockMs - 10 }, { "expiresAtMs", clockMs + 1 } }), false);
}

TEST_F (BridgeRequestTest, AnswersFilesThatHoldNoUsableRequest)
{
    // The file name supplies the id for the answer: its stem before the first dot, since none of
    // these texts carries a usable requestId.
    struct Case { const char* name; juce::String text; const char* code; const char* message; };
    // A truncated object, an array and a bare number are all refused as non-objects. 100000
    // unclosed brackets must be refused rather than crash the parser. 4194305 spaces is one byte
    // over the limit and is refused for size alone.
    const Case cases[] = {
        { "empty.json", "", "INVALID_REQUEST", "Request file is empty" },
        { "half.json", R"({"format": "velmar-mcp-request", "vers)", "INVALID_REQUEST", "Request is not a JSON object" },
        { "list.json", "[1, 2]", "INVALID_REQUEST", "Request is not a JSON object" },
        { "number.json", "42", "INVALID_REQUEST", "Request is not a JSON object" },
        { "deep.json", juce::String::repeatedString ("[", 100000), "INVALID_REQUEST", "Request is not a JSON object" },
        { "huge.json", juce::String::repeatedString (" ", 4194305), "MESSAGE_TOO_LARGE", "Request exceeds the 4 MB limit" },
    };

    for (const auto& c : cases)
    {
        const auto file = dropText (c.text, c.name);
        tick();
        // For example, "half.json" is answered as "half".
        const auto id = juce::String (c.name).upToFirstOccurrenceOf (".", false, false);
        EXPECT_BRIDGE_ERROR (response (id), c.code, c.message);
        EXPECT_EQ (response (id)["requestId"].toString(), id);
        // Each of these files is removed after its refusal.
        EXPECT_FALSE (file.exists()) << c.name;
    }

    // Exactly 4 MiB is still read.
    auto text = velmar::JsonWriter::toString (request ("get_json", { { "requestId", "exact" } }));
    // Pads with spaces until the UTF-8 byte count is exactly 4194304. The limit counts bytes, not
    // characters, and whitespace after the object does not affect parsing.
    text << juce::String::repeatedString (" ", 4194304 - (int) text.getNumBytesAsUTF8());
    dropText (text, "exact.json");
    tick();
    EXPECT_BRIDGE_OK (response ("exact"), false);
}

TEST_F (BridgeRequestTest, NamesItsAnswerAfterTheRequestOrAFreshIdWhenTheNameIsNoId)
{
    // A further dot in the file name: refused under the request's own valid id.
    auto named = request ("get_json", { { "requestId", "inner" } });
    // The stem "outer.v2" is not a valid id because of its extra dot, so the refusal goes under
    // the valid id the file carries.
    const auto dotted = drop (named, "outer.v2.json");
    tick();
    EXPECT_BRIDGE_ERROR (response ("inner"), "INVALID_REQUEST", "Request filename must match requestId");
    EXPECT_FALSE (dotted.exists());

    // A valid id that differs from the file's stem: answered under the id it carries.
    drop (request ("get_json", { { "requestId", "carried" } }), "stem.json");
    tick();
    EXPECT_BRIDGE_ERROR (response ("carried"), "INVALID_REQUEST", "Request filename must match requestId");
    EXPECT_EQ (response ("carried")["requestId"].toString(), "carried");
    // No answer is written under the stem when the carried id is usable.
    EXPECT_FALSE (responses().getChildFile ("stem.json").exists());

    // Neither the name nor the id is an id ("." and ".." included): a fresh random id.
    const auto before = responseNames();
    // The stems are ".", ".." and "a b", and the carried id "x.y" has a dot. Neither source gives
    // a valid id, so each file needs a freshly made one.
    for (const auto* name : { "..json", "...json", "a b.json" })
        drop (request ("get_json", { { "requestId", "x.y" } }), name);
    tick();

    auto added = responseNames();
    for (const auto& name : before)
        added.removeString (name);
    // One new answer per file, three in all. The new names are printed if the count is off.
    ASSERT_EQ (added.size(), 3) << added.joinIntoString (" ");
    for (const auto& name : added)
    {
        const auto id = name.upToLastOccurrenceOf (".json", false, false);
        // Each fresh id is expected to be 36 characters long.
        EXPECT_EQ (id.length(), 36) << name;
        // The answer under the fresh id still reports that the request's own id was invalid.
        EXPECT_BRIDGE_ERROR (response (id), "INVALID_REQUEST", "Request ID is invalid");
        EXPECT_EQ (response (id)["requestId"].toString(), id);
    }
    EXPECT_EQ (requestCount(), 0);
    // The carried "x.y" never became part of any path the bridge wrote.
    EXPECT_FALSE (bridge->getInstanceDirectory().getChildFile ("x.y.json").exists());
}

TEST_F (BridgeRequestTest, TakesOnlyJsonFilesThirtyTwoPerTickInByteOrder)
{
    // 33 requests; "B..." sorts before "a..." by bytes.
    juce::StringArray ids;
    // a00 through a31, zero-padded so that string order matches numeric order.
    for (int i = 0; i < 32; ++i)
        ids.add ("a" + juce::String (i).paddedLeft ('0', 2));
    // Upper-case letters sort before lower-case ones by bytes. So "B-first" comes ahead of every
    // "a" id, though a case-insensitive order would put it last.
    ids.add ("B-first");

    for (const auto& id : ids)
        drop (request ("get_json", { { "requestId", id } }));

    // Letter case of the extension does not matter; other names and folders are left alone.
    drop (request ("get_json", { { "requestId", "UPPER" } }), "UPPER.JSON");
    // A .txt file and a directory named folder.json are both left untouched.
    dropText ("{}", "notes.txt");
    ASSERT_TRUE (requests().getChildFile ("folder.json").createDirectory().wasOk());

    tick();
    EXPECT_TRUE (responses().getChildFile ("B-first.json").existsAsFile());
    EXPECT_TRUE (responses().getChildFile ("UPPER.json").existsAsFile());
    EXPECT_TRUE (responses().getChildFile ("a29.json").existsAsFile());
    EXPECT_FALSE (responses().getChildFile ("a30.json").exists());
    EXPECT_FALSE (responses().getChildFile ("a31.json").exists());

    tick();
    EXPECT_TRUE (responses().getChildFile ("a31.json").existsAsFile());
    EXPECT_TRUE (requests().getChildFile ("notes.txt").existsAsFile());
    EXPECT_TRUE (requests().getChildFile ("folder.json").isDirectory());
    // Only notes.txt remains. The directory is not a file, so requestCount does not count it.
    EXPECT_EQ (requestCount(), 1);
}

TEST_F (BridgeRequestTest, ASymbolicLinkIsRefusedAndOnlyTheLinkRemoved)
{
    // A valid request that lives outside the requests folder, reachable only through the link
    // below.
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("secret.json");
    ASSERT_TRUE (outside.replaceWithText (velmar::JsonWriter::toString (request ("get_json", { { "requestId", "linked" } }))));

    const auto link = requests().getChildFile ("linked.json");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));
    tick();

    // The empty operation shows the target's content was never parsed.
    EXPECT_BRIDGE_ERROR (response ("linked"), "INVALID_REQUEST", "Request files cannot be symbolic links");
    EXPECT_EQ (response ("linked")["operation"].toString(), "");
    // Only the link itself is removed; the file it pointed to stays.
    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_TRUE (outside.existsAsFile());
}

TEST_F (BridgeRequestTest, ARepeatedRequestIsAnsweredAgainNotCarriedOutAgain)
{
    // A set_json against revision 1 that changes the project, carrying changeId c1.
    const auto req = request ("set_json", { { "project", song ({ "Dm G C" }) }, { "expectedRevision", 1 }, { "changeId", "c1" } });
    const auto first = send (req);
    EXPECT_BRIDGE_OK (first, true);
    // send drops the request, ticks and returns the answer; the project was applied once.
    ASSERT_EQ (processor.applyCalls, 1);

    // The response is still there: the new file is deleted unread.
    const auto again = drop (req);
    tick();
    // Because the earlier answer file is still present, the duplicate is removed without being
    // read or applied.
    EXPECT_FALSE (again.exists());
    EXPECT_EQ (processor.applyCalls, 1);

    // The client took the response away: the cached one comes back unchanged, even after the
    // project has moved on.
    processor.editOutside ("E");
    // Deleting the answer stands in for the client having read it.
    ASSERT_TRUE (responses().getChildFile (req["requestId"].toString() + ".json").deleteFile());
    const auto replay = send (req);
    EXPECT_EQ (json (replay), json (first));
    EXPECT_EQ (processor.applyCalls, 1);
}

TEST_F (BridgeRequestTest, ARequestCarryingAnotherRequestsIdNeverReplacesThatAnswer)
{
    // "b" is answered, and its client has not read the answer yet.
    const auto b = send (request ("set_json", { { "project", song ({ "Dm" }) }, { "expectedRevision", 1 },
                                                { "requestId", "b" }, { "changeId", "c1" } }));
    EXPECT_BRIDGE_OK (b, true);
    // The raw text is kept so the test can show the file is not even rewritten.
    const auto unread = responses().getChildFile ("b.json").loadFileAsString();

    // A file "a.json" that names "b" inside.
    drop (request ("get_json", { { "requestId", "b" } }), "a.json");
    tick();
    // Here "b" already has an answer, so the refusal is named after the stem "a", and b.json keeps
    // its exact bytes. In the earlier stem.json case the carried id had no answer yet, and the
    // refusal went under that id.
    EXPECT_EQ (responses().getChildFile ("b.json").loadFileAsString(), unread);
    EXPECT_BRIDGE_ERROR (response ("a"), "INVALID_REQUEST", "Request filename must match requestId");
    EXPECT_EQ (response ("a")["requestId"].toString(), "a");

    // Once "b" was read and removed, its cached answer still belongs to it alone.
    ASSERT_TRUE (responses().getChildFile ("b.json").deleteFile());
    drop (request ("get_json", { { "requestId", "b" } }), "c.json");
    tick();
    // Even after b.json is gone, another file carrying "b" does not bring back b's answer; it is
    // answered as "c".
    EXPECT_FALSE (responses().getChildFile ("b.json").exists());
    EXPECT_EQ (response ("c")["requestId"].toString(), "c");

    drop (request ("get_json", { { "requestId", "b" } }));
    tick();
    // A genuine request for "b" under its own name gets the cached answer, equal to the original.
    EXPECT_EQ (json (response ("b")), json (b));
}

TEST_F (BridgeRequestTest, AnAnswerTooLargeToWriteIsReplacedByASmallRefusalOnce)
{
    auto config = processor.config();
    // The handler returns a payload of about 9 MiB, which is over the 8 MB output limit.
    config.productResourceHandler = [] (const juce::String&, const juce::var&, Bridge::ProductResourceResult& result)
    {
        result.payload = object ({ { "blob", juce::String::repeatedString ("x", 9 * 1024 * 1024) } });
        return juce::Result::ok();
    };
    // The bridge is rebuilt so that it uses this config, still driven by the fixture clock.
    bridge = std::make_unique<Bridge> (std::move (config), [this] { return clockMs; });

    // The payload is an empty object because this operation needs a payload object, as an earlier
    // test shows.
    const auto req = request ("zelvo_list_output_profiles", { { "payload", object ({}) } });
    const auto file = drop (req);
    tick();

    const auto id = req["requestId"].toString();
    EXPECT_BRIDGE_ERROR (response (id), "MESSAGE_TOO_LARGE", "MCP JSON output exceeds the 8 MB limit");
    EXPECT_EQ (response (id)["operation"].toString(), "zelvo_list_output_profiles");
    EXPECT_FALSE (file.exists());
    // The answer on disk is the short refusal, under 4096 bytes, not the oversized output.
    EXPECT_LT (responses().getChildFile (id + ".json").getSize(), 4096);
}

TEST_F (BridgeRequestTest, TheCacheOfAnswersIsBoundedInBytes)
{
    // Ten answers of about 3.5 MB each hold more than the cache keeps.
    processor.project = object ({ { "sections", array ({ object ({ { "name", "A" } }) }) },
                                  { "notes", juce::String::repeatedString ("n", 3500000) } });
    // After the project change, the clock moves on and a tick runs before any call. Every get_json
    // below then reports revision 2.
    clockMs += 5000;
    tick();

    juce::StringArray ids;
    // Ten answers of about 3.5 MB each, about 35 MB together. The ids are kept in order, oldest
    // first.
    for (int i = 0; i < 10; ++i)
    {
        const auto answer = call ("get_json");
        ids.add (answer["requestId"].toString());
        EXPECT_EQ (json (answer["revision"]), "2");
    }

    // The edit moves the revision to 3, so a fresh answer can be told apart from a cached one.
    processor.editOutside ("F");

    // The newest answers are replayed as they were; the oldest is no longer kept, so the
    // request is answered afresh.
    for (const auto& [id, expectedRevision] : { std::make_pair (ids[9], "2"), std::make_pair (ids[0], "3") })
    {
        // The answer file must be gone first; otherwise, as shown earlier, the repeated file is
        // deleted unread. ids[9] is still cached and replays revision 2, while ids[0] has been
        // dropped and is run again at revision 3.
        ASSERT_TRUE (responses().getChildFile (id + ".json").deleteFile());
        drop (request ("get_json", { { "requestId", id } }));
        tick();
        EXPECT_EQ (json (response (id)["revision"]), expectedRevision) << id;
    }
}

TEST_F (BridgeRequestTest, AWatchingClientSeesOnlyWholeAnswersUnderTheirFinalNames)
{
    // The flags are atomic because the watcher thread writes the counters and the main thread
    // reads them after join.
    std::atomic<bool> done { false };
    std::atomic<int> strayNames { 0 }, partial { 0 };

    // Polls the responses folder for *.json files until told to stop. A name other than "w" plus
    // digits counts as stray, which catches any staging name ending in .json. A non-empty file
    // that fails to parse as an object counts as partial; an empty read is skipped.
    std::thread watcher ([&]
    {
        const auto folder = responses();
        while (! done.load())
        {
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.json"))
            {
                const auto name = f.getFileName();
                if (! (name.startsWith ("w") && name.endsWith (".json")
                       && name.substring (1, name.length() - 5).containsOnly ("0123456789")))
                    ++strayNames;
                else if (auto text = f.loadFileAsString(); text.isNotEmpty() && ! velmar::JsonReader::parse (text).isObject())
                    ++partial;
            }
        }
    });

    // Each of the 150 requests gets its own answer file, w0 to w149.
    for (int i = 0; i < 150; ++i)
        send (request ("get_json", { { "requestId", "w" + juce::String (i) } }));

    done = true;
    watcher.join();
    EXPECT_EQ (strayNames.load(), 0);
    EXPECT_EQ (partial.load(), 0);
    // After the sends, nothing besides the 150 answers is left in the folder.
    EXPECT_EQ (responses().getNumberOfChildFiles (juce::File::findFiles), 150);
}

TEST_F (BridgeRequestTest, APipeAmongTheRequestsIsAnsweredWithoutWaitingForIt)
{
    // A named pipe under a .json name; opening it for reading can block until some writer appears.
    const auto pipe = requests().getChildFile ("piped.json");
    ASSERT_TRUE (corvessa::test::makeNamedPipe (pipe));
    const auto req = request ("get_json");
    drop (req);

    // The tick must return within the limit instead of waiting on the pipe.
    EXPECT_TRUE (corvessa::test::returnsWithin (10000, [this] { tick(); }, { pipe })) << "the tick waited for a writer";
    // The pipe is answered as a non-object under its stem "piped" and then removed.
    EXPECT_BRIDGE_ERROR (response ("piped"), "INVALID_REQUEST", "Request is not a JSON object");
    EXPECT_FALSE (pipe.exists());
    // The ordinary request that waited in the same tick is still answered.
    EXPECT_BRIDGE_OK (response (req["requestId"].toString()), false);
}

TEST_F (BridgeRequestTest, AFolderSwappedForALinkIsNeitherReadNorAnsweredNorDeletedThrough)
{
    // A pointer to a const Bridge member returning a folder, so one loop covers all three folders.
    struct Case { const char* what; juce::File (Bridge::*folder)() const; };
    const Case cases[] = {
        { "requests", &Bridge::getRequestsDirectory },
        { "responses", &Bridge::getResponsesDirectory },
        { "instance", &Bridge::getInstanceDirectory },
    };

    for (const auto& c : cases)
    {
        start();
        const auto folder = ((*bridge).*(c.folder)) ();
        const auto elsewhere = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (juce::String ("private-") + c.what);
        // The real folder is moved into the home directory and a symbolic link is put in its
        // place.
        ASSERT_TRUE (folder.moveFileTo (elsewhere)) << c.what;
        ASSERT_TRUE (elsewhere.createSymbolicLink (folder, true)) << c.what;

        // Written by way of the link, so it lands in the folder elsewhere (or, for the responses
        // case, in the bridge's own requests folder).
        const auto req = request ("get_json");
        const auto id = req["requestId"].toString();
        const auto requestFile = drop (req);
        tick();

        // The request file survives, so nothing was deleted through the link. No answer appears
        // and the last error names the linked path.
        EXPECT_TRUE (requestFile.existsAsFile()) << c.what << ": deleted through the link";
        EXPECT_FALSE (responses().getChildFile (id + ".json").exists()) << c.what << ": answered through the link";
        EXPECT_EQ (bridge->getLastError(), "MCP bridge path is not a real directory: " + folder.getFullPathName()) << c.what;

        // With its own folder back in place, the bridge answers again.
        ASSERT_TRUE (folder.deleteFile()) << c.what;
        ASSERT_TRUE (elsewhere.moveFileTo (folder)) << c.what;
        tick();
        EXPECT_BRIDGE_OK (response (id), false);
        // Once answered, the request file is removed as usual.
        EXPECT_FALSE (requestFile.exists()) << c.what;
    }
}

TEST_F (BridgeRequestTest, ReadsARequestAsUtf8WithABadByteAsTheReplacementCharacter)
{
    // The expected name, built from the same UTF-8 bytes that are spliced into the file below.
    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");

    // One pass without and one with a byte order mark. Each pass uses a different progression and
    // changeId, so the second set_json is a distinct change.
    for (const bool withByteOrderMark : { false, true })
    {
        const auto progression = withByteOrderMark ? "C G Am" : "C G";
        const auto project = object ({ { "activeSectionIndex", 0 },
                                       { "sections", array ({ object ({ { "name", "CAFE" }, { "progression", progression } }),
                                                              object ({ { "name", "BAD" }, { "progression", "F" } }) }) } });
        // revision() is read on each pass, so the second request matches the revision left by the
        // first.
        const auto req = request ("set_json", { { "project", project }, { "expectedRevision", revision() },
                                                { "changeId", withByteOrderMark ? "with-mark" : "plain" } });
        const auto id = req["requestId"].toString();

        // The name as UTF-8 bytes, and one byte that is no UTF-8 at all.
        auto bytes = velmar::JsonWriter::toString (req).toStdString();
        // The 6 and 5 are the placeholders' lengths including their quotes. The byte 0xff never
        // occurs in well-formed UTF-8.
        bytes.replace (bytes.find ("\"CAFE\""), 6, "\"Caf\xc3\xa9\"");
        bytes.replace (bytes.find ("\"BAD\""), 5, "\"x\xffy\"");
        // The three bytes of the UTF-8 byte order mark go in front of the opening brace, and the
        // bridge must skip them to parse the request.
        if (withByteOrderMark)
            bytes.insert (0, "\xef\xbb\xbf");

        // The file is written under a .part name and then moved to .json, because only .json names
        // are taken. A tick therefore never meets the file half written.
        const auto staging = requests().getChildFile (id + ".part");
        ASSERT_TRUE (staging.replaceWithData (bytes.data(), bytes.size()));
        ASSERT_TRUE (staging.moveFileTo (requests().getChildFile (id + ".json")));
        tick();

        // Both passes are applied, so the bad byte does not cause a refusal.
        EXPECT_BRIDGE_OK (response (id), true);
        const auto sections = processor.project["sections"];
        EXPECT_EQ (sections[0]["name"].toString(), cafe) << "mark: " << withByteOrderMark;
        // The bad byte becomes one replacement character between x and y, and its neighbours are
        // kept.
        EXPECT_EQ (sections[1]["name"].toString(), juce::String::fromUTF8 ("x\xef\xbf\xbdy")) << "mark: " << withByteOrderMark;
    }
}
