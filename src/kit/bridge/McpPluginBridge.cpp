/*
 * Runs a file-based request bridge for one plugin instance under the user's application data, in a
 * folder named by a freshly minted instance id. Initialisation, on the message thread in the
 * constructor or else on a later tick, checks the callbacks. It creates the instances, instance,
 * requests and responses folders as owner-writable real directories, exports the project and
 * writes a presence file. Each timer tick then retries a failed initialisation, expires
 * transactions, answers up to requestsPerTick request files in byte order of their names, and
 * rewrites presence when due. Project JSON is canonicalised so that its text hashes to a content
 * revision, and the revision counter rises only when that hash changes. Every output is staged
 * beside its target and renamed into place, and the destructor removes the instance folder.
 */
#include "kit/bridge/McpPluginBridge.h"

#include "kit/bridge/McpBridgeValues.h"
#include "kit/platform/PrivateFiles.h"
#include "kit/platform/UserDataPaths.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmar
{
using namespace McpBridgeValues;

namespace
{
// False when no MessageManager exists yet, so a bridge built before one exists defers its set-up
// to the timer.
bool isOnMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

bool isRealDirectory (const juce::File& folder)
{
    return folder.isDirectory() && ! folder.isSymbolicLink();
}

// Creates the folder (with its parents) for this account alone and makes sure it is a real,
// writable directory: a symbolic link could lead the bridge's writes and its final clean-up out
// of its own folder, and a folder others may write in would let them send requests as this user.
juce::Result prepareFolder (const juce::File& folder)
{
    // Something already in the folder's place (a file, a link) is reported, never replaced.
    if (! folder.exists() && ! folder.isSymbolicLink())
    {
        const auto created = createPrivateDirectory (folder);

        if (created.failed())
            return juce::Result::fail ("Could not create MCP bridge folder: " + folder.getFullPathName()
                                       + " (" + created.getErrorMessage() + ")");
    }

    if (! isRealDirectory (folder))
        return juce::Result::fail ("MCP bridge path is not a real directory: " + folder.getFullPathName());

    if (! letOnlyOwnerWriteInFolder (folder))
        return juce::Result::fail ("Could not make MCP bridge folder writable: " + folder.getFullPathName());

    return juce::Result::ok();
}

bool sortsBeforeByUtf8Bytes (const juce::String& a, const juce::String& b)
{
    // Byte order, independent of locale: "B.json" sorts before "a.json" because 0x42 is below
    // 0x61.
    return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) < 0;
}
} // namespace

McpPluginBridge::McpPluginBridge (Config configToUse, Clock clockToUse)
    : config (std::move (configToUse)),
      clock (std::move (clockToUse)),
      instancesRoot (getUserApplicationDataFile (instancesRelativePath)),
      instanceId (mintId()),
      instanceDirectory (instancesRoot.getChildFile (instanceId)),
      presenceFile (instanceDirectory.getChildFile ("presence.json")),
      requestsDirectory (instanceDirectory.getChildFile ("requests")),
      responsesDirectory (instanceDirectory.getChildFile ("responses"))
{
    // Off the message thread nothing is created here; the first tick initialises instead.
    if (isOnMessageThread())
    {
        const auto result = initialise();

        if (result.wasOk())
        {
            initialised = true;
        }
        else
        {
            setLastError (result.getErrorMessage());
            // A failed set-up is tried again by timerCallback only once initRetryDelayMs has
            // passed; the timer is started in either case.
            initRetryAtMs = now() + initRetryDelayMs;
        }
    }

    startTimer (timerPeriodMs);
}

McpPluginBridge::~McpPluginBridge()
{
    stopTimer();

    // Remove only this bridge's own folder, never the shared instances folder or another
    // instance's folder, and never through a symbolic link.
    const bool isOwnFolder = instanceDirectory.getParentDirectory().getFullPathName()
                                 .equalsIgnoreCase (instancesRoot.getFullPathName())
                             && instanceDirectory.getFileName() == instanceId;

    // A dangling link reports no existence but is still removed; passing false to
    // deleteRecursively deletes links rather than following them.
    if (isOwnFolder && (instanceDirectory.exists() || instanceDirectory.isSymbolicLink()))
        instanceDirectory.deleteRecursively (false);
}

juce::int64 McpPluginBridge::now() const
{
    // When a clock is injected it replaces the system time for every timestamp, expiry and retry
    // check.
    return clock ? clock() : juce::Time::currentTimeMillis();
}

juce::String McpPluginBridge::getLastError() const
{
    // Every access to lastError holds lastErrorLock, so a reader on another thread never sees it
    // half-assigned.
    const juce::SpinLock::ScopedLockType lock (lastErrorLock);
    return lastError;
}

void McpPluginBridge::setLastError (const juce::String& message)
{
    const juce::SpinLock::ScopedLockType lock (lastErrorLock);
    lastError = message;
}

void McpPluginBridge::clearLastError()
{
    const juce::SpinLock::ScopedLockType lock (lastErrorLock);
    lastError.clear();
}

//==============================================================================
juce::Result McpPluginBridge::initialise()
{
    if (! config.exportJson)
        return juce::Result::fail ("Missing MCP exportJson callback");
    if (! config.validateJson)
        return juce::Result::fail ("Missing MCP validateJson callback");
    if (! config.applyJson)
        return juce::Result::fail ("Missing MCP applyJson callback");
    if (! config.describe)
        return juce::Result::fail ("Missing MCP describe callback");

    // Outermost folder first, so each folder's parent has already been checked as a real directory
    // before the child is created.
    for (const auto* folder : { &instancesRoot, &instanceDirectory, &requestsDirectory, &responsesDirectory })
    {
        const auto result = prepareFolder (*folder);

        if (result.failed())
            return result;
    }

    const auto exported = refreshExport();

    if (exported.failed())
        return exported;

    publishPresence();

    // publishPresence reports failure only through lastError, so that is read back here to turn it
    // into a failed Result.
    const auto error = getLastError();

    if (error.isNotEmpty())
        return juce::Result::fail (error);

    if (! presenceFile.existsAsFile())
        return juce::Result::fail ("Could not publish MCP instance presence");

    return juce::Result::ok();
}

void McpPluginBridge::timerCallback()
{
    const auto tickNow = now();

    if (! initialised)
    {
        if (tickNow < initRetryAtMs)
            return;

        const auto result = initialise();

        if (result.failed())
        {
            setLastError (result.getErrorMessage());
            initRetryAtMs = tickNow + initRetryDelayMs;
            return;
        }

        initialised = true;
        clearLastError();
    }

    // Expiry runs for tickNow before any request of this tick is read.
    expireFinalizedTransactions (tickNow);
    expireTransactionLease (tickNow);

    // The folders were checked by initialise, but anyone who may write in the instances folder
    // can put a link in the place of one later; through it the bridge would answer and delete
    // files elsewhere.
    const auto folders = checkRequestFolders();

    if (folders.wasOk())
        processRequestFiles();
    else
        setLastError (folders.getErrorMessage());

    if (tickNow >= nextPresenceAtMs)
        publishPresence();
}

void McpPluginBridge::processRequestFiles()
{
    std::vector<juce::File> files;

    // Not recursive: only plain files directly in the requests folder are listed.
    for (const auto& entry : juce::RangedDirectoryIterator (requestsDirectory, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();

        // Letter case ignored: "*.json" alone would miss "X.JSON" on this platform.
        if (file.getFileName().endsWithIgnoreCase (".json"))
            files.push_back (file);
    }

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return sortsBeforeByUtf8Bytes (a.getFileName(), b.getFileName());
    });

    // Only the first requestsPerTick names in byte order are handled; the rest wait for later
    // ticks.
    if (files.size() > (size_t) requestsPerTick)
        files.resize ((size_t) requestsPerTick);

    for (const auto& file : files)
    {
        // Rechecked before every file because a folder may be replaced by a link between two
        // files.
        if (checkRequestFolders().failed())
            break;

        processRequestFile (file);
    }
}

std::optional<juce::File> McpPluginBridge::findFalseFolder (const juce::File& folder) const
{
    // Walks from the folder up to instancesRoot inclusive and returns the first step that exists,
    // or is a link, without being a real directory; a missing step is not reported, so a folder
    // not yet created passes.
    for (auto step = folder; step == instancesRoot || step.isAChildOf (instancesRoot); step = step.getParentDirectory())
        if ((step.exists() || step.isSymbolicLink()) && ! isRealDirectory (step))
            return step;

    return std::nullopt;
}

juce::Result McpPluginBridge::checkRequestFolders() const
{
    for (const auto* folder : { &requestsDirectory, &responsesDirectory })
        if (const auto falseFolder = findFalseFolder (*folder))
            return juce::Result::fail ("MCP bridge path is not a real directory: " + falseFolder->getFullPathName());

    return juce::Result::ok();
}

void McpPluginBridge::deleteRequestFile (const juce::File& requestFile)
{
    // Never through a link put in the place of a folder since the file was listed.
    if (checkRequestFolders().wasOk())
        requestFile.deleteFile();
}

//==============================================================================
juce::Result McpPluginBridge::canonicaliseProjectJson (const juce::var& input, juce::var& output)
{
    // Reset first, so a failure anywhere in the tree leaves output void.
    output = juce::var();

    if (input.isUndefined() || input.isBinaryData() || input.isMethod())
        return juce::Result::fail ("Project contains a non-JSON value");

    if (input.isDouble())
    {
        const auto value = (double) input;

        if (! std::isfinite (value))
            return juce::Result::fail ("Project contains a non-finite number");

        // int64 covers [-2^63, 2^63); 2^63 is exact as a double, so the strict < keeps it out. 3.0
        // becomes int64 3, while 3.5 and 1e19 stay doubles.
        constexpr double twoTo63 = 9223372036854775808.0;

        if (std::trunc (value) == value && value >= -twoTo63 && value < twoTo63)
            output = (juce::int64) value;
        else
            output = value;

        return juce::Result::ok();
    }

    if (input.isArray())
    {
        juce::Array<juce::var> items;

        for (const auto& item : *input.getArray())
        {
            juce::var canonical;
            const auto result = canonicaliseProjectJson (item, canonical);

            if (result.failed())
                return result;

            items.add (canonical);
        }

        output = std::move (items);
        return juce::Result::ok();
    }

    if (input.isObject())
    {
        auto* source = input.getDynamicObject();

        if (source == nullptr)
            return juce::Result::fail ("Project contains an unsupported object");

        // Keys sorted by UTF-8 bytes so equal content always gives the same text and hence the
        // same hash.
        std::vector<juce::Identifier> names;
        for (const auto& property : source->getProperties())
            names.push_back (property.name);

        std::sort (names.begin(), names.end(), [] (const juce::Identifier& a, const juce::Identifier& b)
        {
            return sortsBeforeByUtf8Bytes (a.toString(), b.toString());
        });

        // Wrapped in a var at once so reference counting frees it on an early failed return.
        auto* target = new juce::DynamicObject();
        juce::var result (target);

        for (const auto& name : names)
        {
            juce::var canonical;
            const auto converted = canonicaliseProjectJson (source->getProperty (name), canonical);

            if (converted.failed())
                return converted;

            target->setProperty (name, canonical);
        }

        output = result;
        return juce::Result::ok();
    }

    // Strings, booleans, null and values already integral pass unchanged.
    output = input;
    return juce::Result::ok();
}

juce::Result McpPluginBridge::exportProjectSnapshot (ProjectSnapshot& snapshot)
{
    if (! config.exportJson)
        return juce::Result::fail ("Missing MCP exportJson callback");

    const auto exported = config.exportJson();

    if (! isPlainObject (exported))
        return juce::Result::fail ("exportJson must return a JSON object");

    return makeSnapshot (exported, snapshot, "Exported project exceeds the 4 MB limit");
}

juce::Result McpPluginBridge::makeSnapshot (const juce::var& project, ProjectSnapshot& snapshot, const juce::String& tooLarge)
{
    juce::var canonical;
    const auto result = canonicaliseProjectJson (project, canonical);

    if (result.failed())
        return result;

    // The canonical value is freshly built, so it is already independent of the given one.
    auto text = toText (canonical);

    // The limit is exclusive: text of exactly projectByteLimit bytes is refused.
    if ((juce::int64) text.getNumBytesAsUTF8() >= projectByteLimit)
        return juce::Result::fail (tooLarge);

    snapshot.project = canonical;
    // The hash of the canonical text is the content revision; the revision number is left at 0 for
    // refreshExport to assign.
    snapshot.contentRevision = sha256Hex (text);
    snapshot.json = std::move (text);
    snapshot.revision = 0;
    return juce::Result::ok();
}

juce::Result McpPluginBridge::refreshExport()
{
    ProjectSnapshot fresh;
    const auto result = exportProjectSnapshot (fresh);

    if (result.failed())
        return result;

    // The first export gets revision 1, a changed hash the previous revision plus one, an
    // unchanged hash the same number. On failure current stays as it was.
    if (current.contentRevision.isEmpty())
    {
        fresh.revision = 1;
    }
    else if (fresh.contentRevision != current.contentRevision)
    {
        if (current.revision == std::numeric_limits<juce::int64>::max())
            return juce::Result::fail ("MCP project revision is exhausted");

        fresh.revision = current.revision + 1;
    }
    else
    {
        fresh.revision = current.revision;
    }

    current = std::move (fresh);
    return juce::Result::ok();
}

McpPluginBridge::Description McpPluginBridge::describeInstance() const
{
    Description description;

    if (! config.describe)
    {
        description.writable = false;
        description.readOnlyReason = "MCP describe callback is unavailable";
        return description;
    }

    description = config.describe();
    // A negative section count from the callback is clamped to 0.
    description.sectionCount = juce::jmax (0, description.sectionCount);

    // With product "Synth" and section "Verse" the name becomes "Synth - Verse - " plus the first
    // eight characters of the instance id; an empty product becomes "Plugin".
    if (description.displayName.trim().isEmpty())
    {
        auto name = description.product.trim();

        if (name.isEmpty())
            name = "Plugin";

        const auto section = description.activeSectionName.trim();

        if (section.isNotEmpty())
            name << " - " << section;

        name << " - " << instanceId.substring (0, 8);
        description.displayName = name;
    }

    // A writable instance never reports a reason; a read-only one without a reason gets the code
    // "INSTANCE_READ_ONLY".
    if (description.writable)
        description.readOnlyReason.clear();
    else if (description.readOnlyReason.isEmpty())
        description.readOnlyReason = "INSTANCE_READ_ONLY";

    return description;
}

void McpPluginBridge::publishPresence()
{
    // Refreshed first so the presence file carries the current revision; on failure
    // nextPresenceAtMs keeps its old value.
    const auto exported = refreshExport();

    if (exported.failed())
    {
        // The next periodic write stays due, so the next tick tries again.
        setLastError (exported.getErrorMessage());
        return;
    }

    const auto description = describeInstance();
    const auto writtenAt = now();

    const auto presence = makeObject ({
        { "format", "velmar-mcp-instance" },
        { "version", 1 },
        { "instanceId", instanceId },
        { "product", description.product },
        { "pluginVersion", description.pluginVersion },
        { "displayName", description.displayName },
        { "instanceName", description.instanceName },
        { "roleId", description.roleId },
        { "instrumentId", description.instrumentId },
        { "activeSectionName", description.activeSectionName },
        { "sectionCount", description.sectionCount },
        { "writable", description.writable },
        { "readOnlyReason", description.readOnlyReason },
        { "revision", current.revision },
        { "contentRevision", current.contentRevision },
        { "updatedAtMs", writtenAt },
        { "leaseUntilMs", writtenAt + presenceLeaseMs },
    });

    const auto written = writeJsonFileAtomically (presenceFile, presence, presenceByteLimit);

    if (written.failed())
        setLastError (written.getErrorMessage());
    else
        clearLastError();

    // Scheduled from writtenAt even when the write failed, so the next attempt comes one
    // presencePeriodMs later.
    nextPresenceAtMs = writtenAt + presencePeriodMs;
}

//==============================================================================
juce::Result McpPluginBridge::writeJsonFileAtomically (const juce::File& target, const juce::var& value, juce::int64 limit)
{
    return writeJsonTextAtomically (target, toText (value), limit);
}

juce::Result McpPluginBridge::writeJsonTextAtomically (const juce::File& target, const juce::String& text, juce::int64 limit)
{
    // An existing link at the target is refused rather than replaced.
    if (target.isSymbolicLink())
        return juce::Result::fail ("MCP output path cannot be a symbolic link: " + target.getFullPathName());

    const auto folder = target.getParentDirectory();

    // Before anything is created: a link in the place of the instance folder would otherwise
    // take the new folder, and the file, elsewhere.
    if (const auto falseFolder = findFalseFolder (folder))
        return juce::Result::fail ("MCP output folder is not a real directory: " + falseFolder->getFullPathName());

    const auto created = createPrivateDirectory (folder);

    if (created.failed())
        return juce::Result::fail ("Could not create MCP output folder: " + created.getErrorMessage());

    if (! isRealDirectory (folder))
        return juce::Result::fail ("MCP output folder is not a real directory: " + folder.getFullPathName());

    if (! letOnlyOwnerWriteInFolder (folder))
        return juce::Result::fail ("Could not make MCP bridge folder writable: " + folder.getFullPathName());

    // Checked in UTF-8 bytes; the message rounds down to whole MiB, e.g. a limit of 8388608 reads
    // "8 MB".
    if ((juce::int64) text.getNumBytesAsUTF8() > limit)
        return juce::Result::fail ("MCP JSON output exceeds the " + juce::String (limit / 1048576) + " MB limit");

    // Beside the target so that the final rename stays within one folder, and never ending in
    // ".json": clients look for "*.json" and must not pick up a file still being written.
    const auto staging = folder.getChildFile ("." + target.getFileName() + "." + mintId() + ".tmp");

    // Every exit goes through finish; after a successful rename the staging file no longer exists,
    // so nothing is deleted.
    const auto finish = [&staging] (juce::Result result)
    {
        if (staging.existsAsFile())
            staging.deleteFile();

        return result;
    };

    // Made for the owner alone (read and write, so never read-only) and written unbuffered, so
    // that the write itself reports a failure. No flush to the disk: that would stall the message
    // thread on every answer, and readers see the whole text after the rename anyway.
    if (! writeNewPrivateFile (staging, text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return finish (juce::Result::fail ("Could not stage MCP JSON file: " + target.getFullPathName()));

    // The rename within one folder gives readers either the old file or the complete new one.
    if (! staging.replaceFileIn (target))
        return finish (juce::Result::fail ("Could not publish MCP JSON file: " + target.getFullPathName()));

    return finish (juce::Result::ok());
}

} // namespace velmar
