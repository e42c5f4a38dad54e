// The contacts import against the table-answering contacts fake: credentials checked before
// any fetch and never logged, the whole feed read page after page up to its limit, and each
// entry's e-mail address, phone number and gender as the records give them.
#include "sdk/core/CoreLog.h"
#include "sdk/social/GoogleAgent.h"
#include "support/FakeContacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::contactEntry;
using testsupport::FakeContactsClient;

// Keeps every delivery separately, so a test can tell one complete list from several partial ones,
// and counts the errors.
struct RecordingContacts : GoogleAgentDelegate {
    std::vector<std::vector<GoogleUser>> fetched;
    int errors = 0;
    void contactsFetched(std::vector<GoogleUser> const& contacts) override {
        fetched.push_back(contacts);
    }
    void contactsFetchedError() override { ++errors; }
};

constexpr char ADDRESS[] = "ann@mail.example";
// Contains the word the log test searches for; keep SECRET in it, or that test can no longer
// notice a leak.
constexpr char PASSWORD[] = "pw-SECRET-77";

// One account on the fake service, an agent and its listener. The agent is declared last and so
// destroyed first, before the listener it points to.
struct ContactsWorld {
    ContactsWorld() {
        service.accounts[ADDRESS].password = PASSWORD;
        agent.setDelegate(&heard);
    }
    void add(Value entry) { service.accounts[ADDRESS].entries.append(std::move(entry)); }
    // Runs one fetch to its end: the request stays pending until answerAll delivers the reply. The
    // error count covers the whole life of this world, so use it only where no fetch has failed.
    std::vector<GoogleUser> fetch() {
        agent.getContacts(ADDRESS, PASSWORD);
        service.answerAll();
        EXPECT_EQ(heard.errors, 0);
        return heard.fetched.empty() ? std::vector<GoogleUser>{} : heard.fetched.back();
    }

    FakeContactsClient service;
    RecordingContacts heard;
    GoogleAgent agent;
};

TEST(GoogleAgent, MissingCredentialsOrAFailedFetchGiveTheError) {
    struct Case {
        char const* name;
        std::string address;
        std::string password;
        bool failing;
        // Zero means the agent must refuse without asking the service; one means the service was
        // asked and the failure came from its answer.
        size_t fetches;
    };
    Case const cases[] = {
        {"empty password", ADDRESS, "", false, 0},
        {"empty address", "", PASSWORD, false, 0},
        {"wrong password", ADDRESS, "guess", false, 1},
        {"unknown account", "bob@mail.example", PASSWORD, false, 1},
        {"service failing", ADDRESS, PASSWORD, true, 1},
    };
    for (Case const& c : cases) {
        ContactsWorld world;
        world.service.failing = c.failing;
        world.agent.getContacts(c.address, c.password);
        // An empty credential is refused at once.
        if (c.fetches == 0) {
            // Checked before answerAll, which shows that the refusal does not wait for the
            // service.
            EXPECT_EQ(world.heard.errors, 1) << c.name;
        }
        world.service.answerAll();
        EXPECT_EQ(world.service.queries.size(), c.fetches) << c.name;
        // Checked again after the answers, so an early refusal must not be followed by a second
        // error.
        EXPECT_EQ(world.heard.errors, 1) << c.name;
        EXPECT_TRUE(world.heard.fetched.empty()) << c.name;
    }
}

TEST(GoogleAgent, EntriesGiveThePrimaryOrFirstAddressAndNumberAndTheGender) {
    ContactsWorld world;
    world.add(contactEntry("Two, none primary", {{"a@x.example", false}, {"b@x.example", false}},
                           {{"+1 555 0100", false}}, "female"));
    // Here the primary mark beats the order: the second address and the second number are taken.
    world.add(contactEntry("Primary second", {{"c@x.example", false}, {"d@x.example", true}},
                           {{"+1 555 0101", false}, {"+1 555 0102", true}}, "male"));
    world.add(contactEntry("Nothing", {}, {}, std::nullopt));
    world.add(contactEntry("Odd gender", {{"e@x.example", false}}, {}, "unknown"));
    std::vector<GoogleUser> const users = world.fetch();
    // The loop below indexes the expected rows by user, so the counts have to agree first.
    ASSERT_EQ(users.size(), 4u);
    struct Expect {
        char const* title;
        std::optional<std::string> email;
        std::optional<std::string> phone;
        // Female gives 1, male 0, and both a missing and an unrecognised gender give 2.
        int gender;
    };
    Expect const expected[] = {
        {"Two, none primary", "a@x.example", "+1 555 0100", 1},
        {"Primary second", "d@x.example", "+1 555 0102", 0},
        {"Nothing", std::nullopt, std::nullopt, 2},
        {"Odd gender", "e@x.example", std::nullopt, 2},
    };
    for (size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(users[i].title, expected[i].title);
        EXPECT_EQ(users[i].email, expected[i].email) << expected[i].title;
        EXPECT_EQ(users[i].mobileNumber, expected[i].phone) << expected[i].title;
        EXPECT_EQ(users[i].gender, expected[i].gender) << expected[i].title;
        // An imported contact starts out unchecked and linked to no player.
        EXPECT_EQ(users[i].is_app_user, 0);
        EXPECT_FALSE(users[i].socialUser);
    }
    ASSERT_EQ(world.service.queries.size(), 1u);
    EXPECT_EQ(world.service.queries[0].feedUrl,
              "https://www.google.com/m8/feeds/contacts/default/thin");
    // The limit is sent with the query, and the feed test below shows its effect on a larger
    // account.
    EXPECT_EQ(world.service.queries[0].maxResults, 2000);
    EXPECT_EQ(world.service.userNames, std::vector<std::string>{ADDRESS});
}

TEST(GoogleAgent, TheWholeFeedArrivesInOrderUpToItsLimit) {
    struct Case {
        char const* name;
        size_t count;
        size_t expected;
        // The expected numbers fit pages of 25 entries: 60 contacts take 25, 25 and 10, and 2000
        // take 80 pages. An empty feed still costs one read.
        int pages;
    };
    Case const cases[] = {
        {"no contacts", 0, 0, 1},
        {"three pages", 60, 60, 3},
        {"over the limit", 2100, 2000, 80},
    };
    for (Case const& c : cases) {
        ContactsWorld world;
        // The running number in the title lets the last contact received reveal whether the order
        // was kept and where the feed was cut.
        for (size_t i = 0; i < c.count; ++i)
            world.add(contactEntry("c" + std::to_string(i), {{std::to_string(i) + "@x", false}}));
        std::vector<GoogleUser> const users = world.fetch();
        // However many pages are read, the listener hears once, with all of them joined.
        ASSERT_EQ(world.heard.fetched.size(), 1u) << c.name;
        ASSERT_EQ(users.size(), c.expected) << c.name;
        EXPECT_EQ(world.service.pagesRead, c.pages) << c.name;
        if (!users.empty()) {
            // For 2100 contacts the last one kept is c1999, so the limit drops the end of the
            // feed, not its start.
            EXPECT_EQ(users.back().title, "c" + std::to_string(c.expected - 1)) << c.name;
        }
    }
}

TEST(GoogleAgent, DamagedEntriesAreReadAsFarAsTheyGoAndTheGoneAgentHearsNothing) {
    ContactsWorld world;
    Value odd = Value::dictionary();
    // A number where text belongs must read as no title, without costing the rest of the entry.
    odd.set("title", 12);
    Value emails = Value::array();
    emails.append(7);
    Value noAddress = Value::dictionary();
    // Marked primary but without an address, so it must not win over the usable entry that
    // follows.
    noAddress.set("primary", true);
    emails.append(noAddress);
    Value textPrimary = Value::dictionary();
    textPrimary.set("address", "f@x.example");
    textPrimary.set("primary", "true");
    emails.append(textPrimary);
    odd.set("emails", emails);
    odd.set("phones", "none");
    odd.set("gender", Value::array());
    world.add(odd);
    world.add(Value("not an entry"));
    std::vector<GoogleUser> const users = world.fetch();
    // Two entries were added: the damaged dictionary is kept with what could be read, while the
    // plain text is dropped altogether.
    ASSERT_EQ(users.size(), 1u);
    EXPECT_FALSE(users[0].title);
    EXPECT_EQ(users[0].email, "f@x.example");
    EXPECT_FALSE(users[0].mobileNumber);
    EXPECT_EQ(users[0].gender, 2);

    world.service.malformed = true;
    EXPECT_EQ(world.fetch().size(), 1u);

    // The fetch ends after the agent has gone: nobody is told.
    auto gone = std::make_unique<GoogleAgent>();
    RecordingContacts late;
    gone->setDelegate(&late);
    gone->getContacts(ADDRESS, PASSWORD);
    // The agent is destroyed between the request and its answer, while the listener is still alive
    // to record any call that should not come.
    gone.reset();
    world.service.answerAll();
    EXPECT_TRUE(late.fetched.empty());
    EXPECT_EQ(late.errors, 0);
}

TEST(GoogleAgent, NoLogLineCarriesThePassword) {
    testing::internal::CaptureStderr();
    {
        ContactsWorld world;
        // Debug logging has to be on, or there would be no contact line to find and the search for
        // the password would prove nothing.
        sdk::SetDebugEnabled(true);
        world.add(contactEntry("Ann", {{"a@x.example", true}}));
        world.fetch();
        // Calls the agent directly because fetch() expects no error. The wrong password holds the
        // same marker, so the failing path is covered as well as the successful one.
        world.agent.getContacts(ADDRESS, "pw-SECRET-wrong");
        world.service.answerAll();
        // The switch outlives this world, so it is turned off again before other tests run.
        sdk::SetDebugEnabled(false);
    }
    std::string const log = testing::internal::GetCapturedStderr();
    // Matches the logged text letter for letter, including its spelling; the entry was made
    // without a gender, which prints as (null).
    EXPECT_NE(log.find("Title: 'Ann' :: Email: 'a@x.example' :: Gende: '(null)'"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Error for fetching contacts"), std::string::npos) << log;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
}

}  // namespace
