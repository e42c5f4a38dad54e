/*
 * Checks what the abstract player base does by itself: the default state changes, listener
 * delivery, and ownership of listeners and the content type. A minimal subclass supplies the
 * required overrides and opens two inherited operations to the tests, so no sound device or file
 * is involved. Events pass from send() through the base's notification to recording listeners,
 * whose logs are then compared.
 */
#include "microedition/media/Player.h"

#include "microedition/media/Control.h"
#include "support/RecordingPlayerListener.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

using midp::Player;
using midp::ReferenceCountedPointer;
using testsupport::RecordingPlayerListener;

namespace {

// The smallest concrete player: realize only moves the state.
class PlainPlayer : public Player {
public:
    midp::Control* getControl(midp::String*) const override { return nullptr; }
    bool isExclusive() const override { return false; }
    void update(bool) override {}
    Player* duplicate() override { return nullptr; }
    void close() override { stateTransition(CLOSED); }
    void deallocate() override {}
    long long getDuration() const override { return 0; }
    long long getMediaTime() const override { return 0; }
    void realize() override {
        // Counted before the state check, so calls that change nothing show up too; that is how a
        // test sees which default operations realize first.
        ++realizeCalls;
        if (getState() == UNREALIZED)
            stateTransition(REALIZED);
    }
    long long setMediaTime(long long) override { return 0; }
    void prefetch() override {
        // The base call realizes the player, and only then can the check below see REALIZED and
        // move on to PREFETCHED. Without it an unrealized player would stay where it is.
        Player::prefetch();
        if (getState() == REALIZED)
            stateTransition(PREFETCHED);
    }
    void send(char const* event, midp::Object* data) { notifyListeners(event, data); }
    void type(midp::String* text) { setContentType(text); }

    int realizeCalls = 0;
};

// Adds a second listener the first time it hears anything.
class AddingListener : public RecordingPlayerListener {
public:
    AddingListener(PlainPlayer* player, RecordingPlayerListener* late)
        : m_player(player), m_late(late) {}
    void playerUpdate(Player const* player, char const* event, midp::Object* data) override {
        RecordingPlayerListener::playerUpdate(player, event, data);
        // Runs while the player is still delivering the event, so the listener list grows in the
        // middle of a notification.
        if (m_late)
            m_player->addPlayerListener(m_late);
        // Cleared after the first event; otherwise the second one would register the same listener
        // again.
        m_late = nullptr;
    }

private:
    // Neither pointer owns its target. The test's own counted pointers keep both alive for as long
    // as events are sent.
    PlainPlayer* m_player;
    RecordingPlayerListener* m_late;
};

TEST(Player, StartsUnrealizedAndDefaultOperationsWalkTheStates) {
    ReferenceCountedPointer<PlainPlayer> player(new PlainPlayer());
    EXPECT_EQ(player->getState(), Player::UNREALIZED);
    EXPECT_EQ(player->getLoopCount(), 0);
    EXPECT_EQ(player->getContentType(), nullptr);
    EXPECT_EQ(player->getVolumeControl(), nullptr);
    EXPECT_EQ(player->getPitchControl(), nullptr);
    EXPECT_EQ(player->getPositionControl(), nullptr);

    player->start();  // prefetches, which realizes
    EXPECT_EQ(player->getState(), Player::PREFETCHED);
    // The default stop calls realize() even on a prefetched player. That call leaves the state
    // alone but brings the count to two, the first having come from start().
    player->Player::stop();  // realize, then REALIZED
    EXPECT_EQ(player->getState(), Player::REALIZED);
    EXPECT_EQ(player->realizeCalls, 2);
    player->setLoopCount(-1);
    EXPECT_EQ(player->getLoopCount(), -1);
    player->pause();
    player->unpause();
    EXPECT_EQ(player->getState(), Player::REALIZED);
}

TEST(Player, ListenersHearEventsInOrderAndOneAddedMeanwhileHearsTheNext) {
    ReferenceCountedPointer<PlainPlayer> player(new PlainPlayer());
    ReferenceCountedPointer<RecordingPlayerListener> late(new RecordingPlayerListener());
    ReferenceCountedPointer<AddingListener> first(new AddingListener(player, late));
    ReferenceCountedPointer<RecordingPlayerListener> second(new RecordingPlayerListener());
    player->addPlayerListener(first);
    player->addPlayerListener(nullptr);  // skipped
    player->addPlayerListener(second);
    // One reference belongs to this test and one to the player's list.
    EXPECT_EQ(second->getRefCount(), 2);

    player->send(midp::PlayerListener::STARTED, new midp::Long(1234));
    player->send(midp::PlayerListener::STOPPED, nullptr);

    // The two pointers differ in type, so the cast gives the braced list a single element type.
    for (RecordingPlayerListener* listener :
         {static_cast<RecordingPlayerListener*>(first.get()), second.get()}) {
        auto const events = listener->events();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].name, "started");
        EXPECT_TRUE(events[0].hasData);
        EXPECT_EQ(events[0].data, 1234);
        EXPECT_EQ(events[1].name, "stopped");
        EXPECT_FALSE(events[1].hasData);
    }
    // Added during "started", it must miss that event and hear only the next.
    EXPECT_EQ(late->names(), std::vector<std::string>{"stopped"});
}

TEST(Player, ContentTypeIsHeldAndReplaced) {
    ReferenceCountedPointer<PlainPlayer> player(new PlainPlayer());
    ReferenceCountedPointer<midp::String> wav(new midp::String("audio/x-wav"));
    player->type(wav);
    EXPECT_EQ(wav->getRefCount(), 2);
    // Null is a valid content type: it releases the string held before, and the count falls from 2
    // back to 1.
    player->type(nullptr);
    EXPECT_EQ(wav->getRefCount(), 1);
    EXPECT_EQ(player->getContentType(), nullptr);
}

TEST(Player, ClassDescriptorsNameTheMediaInterfaces) {
    ReferenceCountedPointer<PlainPlayer> player(new PlainPlayer());
    ReferenceCountedPointer<midp::Class> playerClass(player->getClass());
    EXPECT_EQ(testsupport::text(playerClass->getName()), "javax.microedition.media.Player");
    // The descriptor names an interface, so there is nothing to instantiate.
    EXPECT_EQ(playerClass->newInstance(), nullptr);
    midp::ControlClass controlClass;
    EXPECT_EQ(testsupport::text(controlClass.getName()), "javax.microedition.media.Control");
}

}  // namespace
