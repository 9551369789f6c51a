/*
 * Connects the plug-in's persistent state to the instance-sync coordinator. It builds the
 * coordinator with a fixed file, lock name and timing, and hands it callbacks that turn the
 * current state into a shared snapshot and merge a received snapshot back. It also keeps the
 * stored role (syncMode, syncInstanceId, PreFollowerState) in step with the coordinator's role. A
 * role change first leaves the current role, then asks for the new one, then stores the outcome,
 * so a refused request ends stored as Off. Becoming a follower saves the instance's own state in
 * PreFollowerState, and leaving that role restores it.
 */
#include "processor/sync/InstanceSyncLink.h"

#include "kit/platform/UserDataPaths.h"
#include "processor/ThreadModel.h"
#include "processor/state/StateTree.h"
#include "processor/sync/SyncPayload.h"

using InstanceSync::Mode;

// The timings equal the coordinator's Config defaults; only the file and the lock name differ from
// them.
InstanceSync::InstanceSyncCoordinator::Config InstanceSyncLink::makeCoordinatorConfig()
{
    InstanceSync::InstanceSyncCoordinator::Config config;
    config.syncFile = velmar::getUserApplicationDataFile ("VELMAR/Corvessa").getChildFile ("leader-sync.json");
    config.lockName = "com.velmar.corvessa.leader-sync";
    config.leaderIntervalMs = 2000;
    config.followerIntervalMs = 100;
    config.leaseMs = 10000;
    config.lockWaitMs = 80;
    return config;
}

// syncInstanceId is the id kept in the persistent state, while coordinatorId appends a second id
// from makeSyncInstanceId made for this link, so the coordinator's id is not only the one saved
// with the state.
InstanceSyncLink::InstanceSyncLink (StateEditor& stateOfOwner)
    : state (stateOfOwner),
      syncInstanceId (makeInstanceId()),
      coordinatorId (syncInstanceId + ":" + PersistentState::makeSyncInstanceId())
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_HOST_CALL;
    coordinator = std::make_unique<InstanceSync::InstanceSyncCoordinator> (makeCoordinatorConfig(), coordinatorId);
    coordinator->setSnapshotProvider ([this] { return buildSharedSnapshot(); });
    coordinator->setSnapshotReceiver ([this] (const InstanceSync::SharedSnapshot& snapshot) { applyLeaderSnapshot (snapshot); });
    coordinator->setModeListener ([this] (Mode mode) { onModeChanged (mode); });
}

InstanceSyncLink::~InstanceSyncLink()
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_HOST_CALL;
    // The listener is cleared first so that stop's move to Off does not reach onModeChanged and
    // rewrite the stored role while the link is being destroyed.
    coordinator->setModeListener (nullptr);
    coordinator->stop();
    // The coordinator ends here, while the link its callbacks capture is still whole.
    coordinator.reset();
}

juce::String InstanceSyncLink::makeInstanceId()
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_HOST_CALL;
    juce::String id;

    state.editState ([&id] (PersistentState& s)
                     {
                         // An id is minted only when none is stored, and the lambda returns true
                         // only then, so an existing id is reused and the state is changed only
                         // when a new one was written.
                         const bool minted = s.syncInstanceId.isEmpty();

                         if (minted)
                             s.syncInstanceId = PersistentState::makeSyncInstanceId();

                         id = s.syncInstanceId;
                         return minted;
                     },
                     {});
    return id;
}

juce::String InstanceSyncLink::getSyncInstanceId() const
{
    CORVESSA_ASSERT_NOT_AUDIO_THREAD;
    // idLock guards syncInstanceId because rejoin replaces it while other non-audio threads may
    // read it.
    const juce::ScopedLock lock (idLock);
    return syncInstanceId;
}

Mode InstanceSyncLink::getMode() const
{
    CORVESSA_ASSERT_NOT_AUDIO_THREAD;
    return coordinator->getMode();
}

bool InstanceSyncLink::isAnotherLeaderActive() const
{
    CORVESSA_ASSERT_NOT_AUDIO_THREAD;
    return coordinator->isAnotherLeaderActive();
}

void InstanceSyncLink::publishNow()
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_HOST_CALL;
    coordinator->publishSnapshot();
}

//==============================================================================
void InstanceSyncLink::storeMode (Mode mode, bool clearPreFollowerState)
{
    // Writes the role and the current id; the saved own arrangement is dropped unless the caller
    // passes false, which happens only after entering the follower role or resuming a stored role.
    const auto id = getSyncInstanceId();

    state.editState ([&] (PersistentState& s)
                     {
                         s.syncMode = (int) mode;
                         s.syncInstanceId = id;

                         if (clearPreFollowerState)
                             s.PreFollowerState = {};

                         return true;
                     },
                     {});
}

void InstanceSyncLink::restorePreFollowerState()
{
    const auto saved = state.getStateCopy().PreFollowerState;

    // With nothing saved there is nothing to restore, so only the role is stored as Off.
    if (! saved.isValid())
    {
        storeMode (Mode::Off, true);
        return;
    }

    // The saved state replaces the whole state, marked Off with the current id and no nested copy,
    // so the restored state claims no role.
    auto record = readPersistentStateTree (saved);
    record.syncMode = (int) Mode::Off;
    record.syncInstanceId = getSyncInstanceId();
    record.PreFollowerState = {};
    state.replaceState (record, false);
}

// Example: going from Follower to Leader first restores the saved own state, then asks for
// leadership; if it is refused, the role is stored as Off and false is returned.
bool InstanceSyncLink::setMode (Mode newMode)
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_HOST_CALL;
    const auto current = coordinator->getMode();

    // Asking for the current role changes nothing, neither in the coordinator nor in the stored
    // state.
    if (newMode == current)
        return true;

    if (current == Mode::Follower)
    {
        coordinator->setMode (Mode::Off);
        restorePreFollowerState();
    }
    else if (current == Mode::Leader)
    {
        coordinator->setMode (Mode::Off);
        storeMode (Mode::Off, true);
    }

    switch (newMode)
    {
        case Mode::Leader:
        {
            const bool led = coordinator->setMode (Mode::Leader);
            storeMode (led ? Mode::Leader : Mode::Off, true);
            return led;
        }

        case Mode::Follower:
        {
            // The instance's own arrangement, kept in its project while it follows.
            auto own = state.getStateCopy();
            // The saved copy is marked Off and holds no saved copy of its own, so restoring it
            // later neither resumes following nor nests saved states.
            own.syncMode = (int) Mode::Off;
            own.syncInstanceId = getSyncInstanceId();
            own.PreFollowerState = {};
            const auto saved = writePersistentStateTree (own);

            // The copy is stored before the coordinator becomes a follower, since its first poll
            // may already merge the leader's state into this state.
            state.editState ([&] (PersistentState& s)
                             {
                                 s.PreFollowerState = saved;
                                 s.syncInstanceId = own.syncInstanceId;
                                 return true;
                             },
                             {});

            // Polls at once: a live leader's state may be applied before this returns.
            if (! coordinator->setMode (Mode::Follower))
            {
                storeMode (Mode::Off, true);
                return false;
            }

            // false keeps the PreFollowerState just saved.
            storeMode (Mode::Follower, false);
            return true;
        }

        case Mode::Off:
            break;
    }

    // Reached only for Off, after the old role was left above.
    storeMode (Mode::Off, true);
    return true;
}

void InstanceSyncLink::rejoin()
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_HOST_CALL;
    const auto id = makeInstanceId();

    {
        const juce::ScopedLock lock (idLock);
        syncInstanceId = id;
    }

    // The role stored in the state decides which role to resume.
    const auto stored = InstanceSync::toMode (state.getStateCopy().syncMode);

    if (stored == Mode::Off)
    {
        // The coordinator is told Off even so, in case it still holds a role from before.
        coordinator->setMode (Mode::Off);
        storeMode (Mode::Off, true);
        return;
    }

    // A stored follower keeps its saved arrangement, so leaving the role later still gives back
    // the one saved in the project.
    if (coordinator->setMode (stored))
        storeMode (stored, false);
    else
        storeMode (Mode::Off, true);
}

// A follower first gets its own arrangement back, so the state it goes on to publish as leader is
// its own and not the old leader's.
bool InstanceSyncLink::takeOver()
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_HOST_CALL;
    if (coordinator->getMode() == Mode::Follower)
    {
        coordinator->setMode (Mode::Off);
        restorePreFollowerState();
    }

    const bool led = coordinator->takeOverLeadership();
    storeMode (led ? Mode::Leader : Mode::Off, true);
    return led;
}

//==============================================================================
InstanceSync::SharedSnapshot InstanceSyncLink::buildSharedSnapshot()
{
    const auto copy = state.getStateCopy();

    InstanceSync::SharedSnapshot snapshot;
    snapshot.payload = makeSyncPayload (copy);
    // The selected index is clamped against the section count before it is shared.
    snapshot.activeSectionIndex = clampSelectedSectionViewIndex (copy.selectedSectionViewIndex, (int) copy.Sections.size());
    return snapshot;
}

void InstanceSyncLink::applyLeaderSnapshot (const InstanceSync::SharedSnapshot& snapshot)
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_HOST_CALL;
    const auto current = state.getStateCopy();
    // The merge works on a copy; nothing is written to the state until the apply path is chosen.
    const auto next = mergeLeaderSnapshot (current, snapshot, getSyncInstanceId());

    // The merge yields nothing only when the payload is not an object, and then the snapshot is
    // ignored.
    if (! next.has_value())
        return;

    switch (chooseSyncApplyPath (current, *next))
    {
        case SyncApplyPath::unchanged:
            return;

        case SyncApplyPath::light:
        {
            // Same song: the selection or the playback mode moved. Playback is not reset; the
            // audio thread is asked to follow as the leader's own setters asked it, with the
            // requests a selection and a mode change post (a jump waits for the playing section
            // to end), so both play the same section after it.
            EditEffects effects { EditEffect::clearPendingJump };

            if (next->sectionPlaybackMode != current.sectionPlaybackMode)
                effects.push_back (EditEffect::postPlaybackMode);

            if (next->selectedSectionViewIndex != current.selectedSectionViewIndex)
                effects.insert (effects.end(), { EditEffect::postSelectionJump, EditEffect::moveSectionParameter });

            effects.push_back (EditEffect::regenerate);
            state.editState ([&next] (PersistentState& s) { s = *next; return true; }, effects);
            return;
        }

        case SyncApplyPath::full:
            // The full path replaces the state without the light path's requests, then posts
            // countOutsideSongChange as a separate edit that changes no field.
            state.replaceState (*next, false);
            state.editState ({}, { EditEffect::countOutsideSongChange });
            return;
    }
}

void InstanceSyncLink::onModeChanged (Mode mode)
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_HOST_CALL;
    // The link's own operations store the role themselves; this catches a leader that the
    // coordinator demoted on its own because another instance took over.
    if (mode != Mode::Off || state.getStateCopy().syncMode != (int) Mode::Leader)
        return;

    state.markSyncRoleChosen();
    const auto id = getSyncInstanceId();
    state.editState ([&id] (PersistentState& s)
                     {
                         s.syncMode = (int) Mode::Off;
                         s.syncInstanceId = id;
                         s.PreFollowerState = {};
                         return true;
                     },
                     { EditEffect::pushHostParameters });
}
