/*
 * Lets instances share state through one JSON file. A leader writes a record holding its id, write
 * time, lease end, active section and a payload object; followers poll the file and hand each
 * newer live record from another instance to the snapshot receiver. Writes run under a named
 * process lock and go through a temporary file renamed over the target, so readers that take no
 * lock see whole records. The timer drives both roles, republishing for a leader and polling for a
 * follower, while operationLock serialises mode changes, publishing and ticks; a leader that finds
 * another instance's live record steps down to Off.
 */
#include "processor/sync/InstanceSyncCoordinator.h"

#include "kit/json/JsonReader.h"
#include "kit/json/JsonWriter.h"
#include "kit/platform/RegularFileReader.h"

#include <limits>
#include <optional>

namespace InstanceSync
{
namespace
{
    // makeRecordJson and parseRecord both use these names, so renaming one changes the file
    // format.
    const juce::Identifier schemaVersionKey ("schemaVersion");
    const juce::Identifier leaderIdKey ("leaderId");
    const juce::Identifier updatedAtMsKey ("updatedAtMs");
    const juce::Identifier leaseUntilMsKey ("leaseUntilMs");
    const juce::Identifier activeSectionIndexKey ("activeSectionIndex");
    const juce::Identifier payloadKey ("payload");

    // A record's integer field as the framework would convert it, or nothing when the number
    // does not fit: a cast of an out-of-range double is undefined, and a wrapped value could
    // pass for a valid one.
    std::optional<juce::int64> readInteger (const juce::var& value, juce::int64 lowest, juce::int64 highest)
    {
        juce::int64 number = 0;

        // The range check runs before the cast; NaN fails both comparisons and is refused too.
        if (value.isDouble())
        {
            const auto d = (double) value;

            // Both bounds are exact doubles, so the comparison decides before any cast.
            if (! (d >= -9223372036854775808.0 && d < 9223372036854775808.0))
                return {};

            number = (juce::int64) d;
        }
        else if (value.isString())
        {
            const auto text = value.toString().trim();
            const auto digits = text.trimCharactersAtStart ("+-");

            // Accepts at most one leading sign and 1 to 18 digits, which always fits an int64:
            // "+42" reads 42, while "--5", "1e3" and "0x10" are refused.
            if (text.length() - digits.length() > 1 || digits.isEmpty() || ! digits.containsOnly ("0123456789")
                || digits.length() > 18)
                return {};

            number = text.getLargeIntValue();
        }
        else
        {
            number = (juce::int64) value;   // integers, booleans; anything else reads as 0
        }

        // The caller's bounds then apply, for example the int range for activeSectionIndex.
        if (number < lowest || number > highest)
            return {};

        return number;
    }

    // Our records nest five levels deep. The framework's parser recurses once per level, so a
    // file of a few megabytes of brackets could exhaust the message thread's stack: such a
    // text is refused before it is parsed.
    constexpr int maxNestingDepth = 64;
} // namespace

//==============================================================================
InstanceSyncCoordinator::InstanceSyncCoordinator (Config configToUse, juce::String id, Clock clockToUse)
    : config (std::move (configToUse)),
      instanceId (std::move (id)),
      clock (clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::currentTimeMillis(); })),
      fileLock (config.lockName.isNotEmpty() ? config.lockName : juce::String (defaultLockName))
{
}

// Stops the timer, deletes the file if this instance leads, and reports Off to the listener.
InstanceSyncCoordinator::~InstanceSyncCoordinator()
{
    stopAndRelease();
}

void InstanceSyncCoordinator::setSnapshotProvider (SnapshotProvider provider)
{
    // Taken under operationLock, so a running tick never sees a callback replaced halfway through
    // its use.
    const juce::ScopedLock sl (operationLock);
    snapshotProvider = std::move (provider);
}

void InstanceSyncCoordinator::setSnapshotReceiver (SnapshotReceiver receiver)
{
    const juce::ScopedLock sl (operationLock);
    snapshotReceiver = std::move (receiver);
}

void InstanceSyncCoordinator::setModeListener (ModeListener listener)
{
    const juce::ScopedLock sl (operationLock);
    modeListener = std::move (listener);
}

juce::int64 InstanceSyncCoordinator::now() const
{
    // Every timestamp goes through the injected clock, which defaults to the system time in
    // milliseconds.
    return clock();
}

void InstanceSyncCoordinator::setModeAndTell (Mode newMode)
{
    // The listener hears only real changes; every caller holds operationLock, so the listener runs
    // under it.
    if (mode.load() == newMode)
        return;

    mode.store (newMode);

    if (modeListener)
        modeListener (newMode);
}

void InstanceSyncCoordinator::resetFollowState()
{
    // Clears the follow state, so the next live record is delivered even from the same leader, and
    // write times restart from the clock.
    lastLeaderId.clear();
    lastLeaderUpdatedAtMs = 0;
    lastWriteMs = 0;
}

bool InstanceSyncCoordinator::isOtherLeader (const SyncFileRecord& record, juce::int64 nowMs) const
{
    // An expired or invalid record, or this instance's own, never counts as another leader.
    return record.isLiveAt (nowMs) && record.leaderId != instanceId;
}

//==============================================================================
SyncFileRecord InstanceSyncCoordinator::parseRecord (const juce::String& text)
{
    SyncFileRecord record;

    // The shared reader refuses over-deep nesting in every quoting form the parser accepts.
    const auto parsed = velmar::JsonReader::parse (text, maxNestingDepth);
    auto* object = parsed.getDynamicObject();

    // Text that is not a JSON object yields the default-constructed record.
    if (object == nullptr)
        return record;

    // Timestamps may take any int64 value; -max - 1 is the lowest int64.
    constexpr auto anyInt64 = std::numeric_limits<juce::int64>::max();
    const auto version = readInteger (object->getProperty (schemaVersionKey), -anyInt64 - 1, anyInt64);
    const auto updatedAt = readInteger (object->getProperty (updatedAtMsKey), -anyInt64 - 1, anyInt64);
    const auto leaseUntil = readInteger (object->getProperty (leaseUntilMsKey), -anyInt64 - 1, anyInt64);
    // A missing activeSectionIndex is allowed and reads as -1, but one present and outside the int
    // range makes the record invalid.
    const auto activeSection = object->hasProperty (activeSectionIndexKey)
                                   ? readInteger (object->getProperty (activeSectionIndexKey),
                                                  std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
                                   : std::optional<juce::int64> (-1);

    record.leaderId = object->getProperty (leaderIdKey).toString();
    // Fields are filled even when the record turns out invalid; only valid decides whether it is
    // used.
    record.updatedAtMs = updatedAt.value_or (0);
    record.leaseUntilMs = leaseUntil.value_or (0);
    record.activeSectionIndex = (int) activeSection.value_or (-1);
    record.payload = object->getProperty (payloadKey);

    // Valid needs the exact schema version, both timestamps readable, a usable section index, a
    // non-empty leader id and an object payload.
    record.valid = version == (juce::int64) schemaVersion
                && updatedAt.has_value() && leaseUntil.has_value() && activeSection.has_value()
                && record.leaderId.isNotEmpty()
                && record.payload.getDynamicObject() != nullptr;
    return record;
}

SyncFileRecord InstanceSyncCoordinator::readRecord() const
{
    // Only a regular file, never waiting on a pipe put in its place, and never more than the
    // limit however large the file grows while it is read.
    const auto content = velmar::readRegularFile (config.syncFile, maxRecordBytes);

    // When the file cannot be read as a regular file within the limit, the result is a default
    // record.
    if (! content.wasRead())
        return {};

    const auto& bytes = content.bytes;
    return parseRecord (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()));
}

juce::var InstanceSyncCoordinator::makeRecordJson (const juce::String& leaderId, juce::int64 updatedAtMs,
                                                   juce::int64 leaseUntilMs, const SharedSnapshot& snapshot)
{
    auto* object = new juce::DynamicObject();
    // Wrapping the new object in a var at once gives it a reference-counted owner.
    juce::var record (object);

    object->setProperty (schemaVersionKey, schemaVersion);
    object->setProperty (leaderIdKey, leaderId);
    object->setProperty (updatedAtMsKey, updatedAtMs);
    object->setProperty (leaseUntilMsKey, leaseUntilMs);
    object->setProperty (activeSectionIndexKey, snapshot.activeSectionIndex);
    object->setProperty (payloadKey, snapshot.payload);
    return record;
}

//==============================================================================
bool InstanceSyncCoordinator::writeRecord (juce::int64 nowMs, bool force)
{
    if (! snapshotProvider)
        return false;

    // The file is read again here, so the check holds under the caller's named lock; force skips
    // it for a takeover.
    const auto existing = readRecord();

    if (! force && isOtherLeader (existing, nowMs))
        return false;

    const auto snapshot = snapshotProvider();

    // Readers ignore a record whose payload is not an object; writing one would only hide the
    // leader from its followers.
    if (snapshot.payload.getDynamicObject() == nullptr)
        return false;

    // Write times strictly rise per instance: if the clock reads 1000 twice, the second write is
    // stamped 1001, so a follower, which skips records from the same leader that are not newer,
    // still takes it.
    const auto writtenAt = juce::jmax (nowMs, lastWriteMs + 1);
    const auto text = velmar::JsonWriter::toString (makeRecordJson (instanceId, writtenAt,
                                                                    writtenAt + config.leaseMs, snapshot),
                                                    false, 15);

    const auto folder = config.syncFile.getParentDirectory();

    if (! folder.createDirectory().wasOk())
        return false;

    // Readers never lock: they must find either the old record or the new one whole, so the
    // text goes into a hidden file beside the target that is then renamed over it.
    const auto temporary = folder.getChildFile ("." + config.syncFile.getFileName() + "."
                                                + juce::Uuid().toString() + ".tmp");
    bool written = false;

    {
        // Scoped so the stream is closed before the rename below.
        juce::FileOutputStream out (temporary);

        if (out.openedOk())
        {
            written = out.writeText (text, false, false, nullptr);
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    // On any failure the temporary file is removed and lastWriteMs stays as it was.
    if (! written || ! temporary.replaceFileIn (config.syncFile))
    {
        temporary.deleteFile();
        return false;
    }

    lastWriteMs = writtenAt;
    return true;
}

bool InstanceSyncCoordinator::tryAcquireLeadership (bool force)
{
    // Without an id or a provider there is nothing to write, so leadership is refused.
    if (instanceId.isEmpty() || ! snapshotProvider)
        return false;

    // Waits at most lockWaitMs for the named lock; on timeout the attempt fails.
    const velmar::ScopedNamedProcessLock locked (fileLock, config.lockWaitMs);

    if (! locked.isLocked())
        return false;

    const auto nowMs = now();
    const auto record = readRecord();

    // With force the record is overwritten even while another leader's lease is live.
    if (force || ! isOtherLeader (record, nowMs))
        return writeRecord (nowMs, force);

    return false;
}

void InstanceSyncCoordinator::releaseLeadership()
{
    if (instanceId.isEmpty())
        return;

    const velmar::ScopedNamedProcessLock locked (fileLock, config.lockWaitMs);

    if (! locked.isLocked())
        return;

    const auto record = readRecord();

    // Only a valid record of this instance is deleted, so one another instance wrote since is left
    // alone; if the lock times out the record stays.
    if (record.valid && record.leaderId == instanceId)
        config.syncFile.deleteFile();
}

InstanceSyncCoordinator::PublishOutcome InstanceSyncCoordinator::publishAsLeader()
{
    // Only a leader publishes; any other mode reports notWritten.
    if (mode.load() != Mode::Leader)
        return PublishOutcome::notWritten;

    bool anotherLeader = false;
    bool written = false;

    {
        // The named lock covers only the read and the write; stepping down below happens after it
        // is released.
        const velmar::ScopedNamedProcessLock locked (fileLock, config.lockWaitMs);

        if (! locked.isLocked())
            return PublishOutcome::notWritten;

        const auto nowMs = now();

        if (isOtherLeader (readRecord(), nowMs))
            anotherLeader = true;
        else
            written = writeRecord (nowMs, false);
    }

    if (anotherLeader)
    {
        // Someone took over: step down and leave their record alone.
        stopTimer();
        setModeAndTell (Mode::Off);
        return PublishOutcome::anotherLeader;
    }

    return written ? PublishOutcome::written : PublishOutcome::notWritten;
}

void InstanceSyncCoordinator::pollLeader()
{
    if (! snapshotReceiver)
        return;

    const auto record = readRecord();

    // Expired or invalid records and this instance's own are ignored.
    if (! record.isLiveAt (now()) || record.leaderId == instanceId)
        return;

    // Same leader and not newer is skipped, but a new leader id is delivered whatever its time:
    // after leader A at 5000, A at 5000 is skipped while B at 3000 is taken.
    if (record.leaderId == lastLeaderId && record.updatedAtMs <= lastLeaderUpdatedAtMs)
        return;

    // Recorded before the receiver runs, so the same record is not delivered twice.
    lastLeaderId = record.leaderId;
    lastLeaderUpdatedAtMs = record.updatedAtMs;

    SharedSnapshot snapshot;
    snapshot.activeSectionIndex = record.activeSectionIndex;
    snapshot.payload = record.payload;
    snapshotReceiver (snapshot);
}

//==============================================================================
bool InstanceSyncCoordinator::setMode (Mode newMode)
{
    const juce::ScopedLock sl (operationLock);

    // Asking for the current mode succeeds with no effect.
    if (newMode == mode.load())
        return true;

    // A leader leaving its role deletes its record before anything else.
    if (mode.load() == Mode::Leader)
        releaseLeadership();

    // The old role's timer and follow state are cleared before the new role starts.
    stopTimer();
    resetFollowState();

    switch (newMode)
    {
        case Mode::Leader:
            // The previous role is already torn down, so a failed attempt ends in Off and returns
            // false.
            if (! tryAcquireLeadership (false))
            {
                setModeAndTell (Mode::Off);
                return false;
            }

            setModeAndTell (Mode::Leader);
            startTimer (config.leaderIntervalMs);
            return true;

        case Mode::Follower:
            setModeAndTell (Mode::Follower);
            startTimer (config.followerIntervalMs);
            // Polls at once instead of waiting a full follower interval.
            pollLeader();
            return true;

        case Mode::Off:
            break;
    }

    setModeAndTell (Mode::Off);
    return true;
}

bool InstanceSyncCoordinator::takeOverLeadership()
{
    const juce::ScopedLock sl (operationLock);

    // Already leading with no other live leader: nothing to do.
    if (mode.load() == Mode::Leader && ! isOtherLeader (readRecord(), now()))
        return true;

    stopTimer();
    resetFollowState();

    // Forced write: the displaced leader finds this record on its next publish and steps down to
    // Off.
    if (! tryAcquireLeadership (true))
    {
        setModeAndTell (Mode::Off);
        return false;
    }

    setModeAndTell (Mode::Leader);
    startTimer (config.leaderIntervalMs);
    return true;
}

void InstanceSyncCoordinator::stopAndRelease()
{
    // The first call needs no lock; it stops further ticks from being scheduled.
    stopTimer();

    // Waits for a tick that is running on the message thread.
    const juce::ScopedLock sl (operationLock);
    // Called again once any running tick has finished and released the lock.
    stopTimer();

    if (mode.load() == Mode::Leader)
        releaseLeadership();

    resetFollowState();
    setModeAndTell (Mode::Off);
}

void InstanceSyncCoordinator::stop()
{
    stopAndRelease();
}

bool InstanceSyncCoordinator::isAnotherLeaderActive() const
{
    // Reads without either lock, relying on the rename that keeps each record whole.
    return isOtherLeader (readRecord(), now());
}

bool InstanceSyncCoordinator::publishSnapshot()
{
    const juce::ScopedLock sl (operationLock);
    // True only when a record was written; a non-leader or a failed write gives false.
    return publishAsLeader() == PublishOutcome::written;
}

void InstanceSyncCoordinator::timerCallback()
{
    // Never block the message thread behind a host thread's sync operation: skip this turn.
    const juce::ScopedTryLock sl (operationLock);

    if (! sl.isLocked())
        return;

    switch (mode.load())
    {
        // The outcome is not needed here: publishAsLeader already steps down when another leader
        // is live.
        case Mode::Leader:   publishAsLeader(); break;
        case Mode::Follower: pollLeader(); break;
        case Mode::Off:      break;
    }
}
} // namespace InstanceSync
