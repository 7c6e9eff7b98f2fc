/*
 * Runs the start-up components for the backend login, adverts and analytics against local clients,
 * without a real service. Each case adds components to game objects, then moves time on in one of
 * two ways: nextFrame delivers queued backend answers, while the runner steps the engine's frames.
 * The outcome is read from the clients' state and from captured log lines. The advert and
 * analytics clients outlive a single test, so they are reset around each one.
 */
#include "SavedDataFixture.h"

#include "core/ServicesStartup.h"
#include "platform/core/DataFolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/services/AdClient.h"
#include "platform/services/AnalyticsClient.h"

using namespace engine;

namespace {

class ServicesStartupTest : public SavedDataFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it opens the store and installs the backend that the
        // components will use.
        SavedDataFixture::SetUp();
        DataFolder::setPath(folder_.string());
        AdClient::instance().reset();
        AnalyticsClient::reset();
    }
    void TearDown() override
    {
        // gtest calls TearDown before the fixture's members are destroyed, so the clients are
        // reset while the runtime still exists.
        AdClient::instance().reset();
        AnalyticsClient::reset();
        SavedDataFixture::TearDown();
    }

    // Declared before the runner, so it is built first and destroyed last.
    Runtime runtime;
    HeadlessRunner runner{0.5f};
};

TEST_F(ServicesStartupTest, FirstBackendLoginLogsTheDeviceInOnceAndSetsTheShownName)
{
    // The name must be stored before the login, which takes it from there as the shown name.
    DataStore::SetString("GeneratedName", "Muddy Otter 42");
    auto* first = GameObject::create("Login")->addComponent<BackendLogin>();
    GameObject::create("Login 2")->addComponent<BackendLogin>();
    // The second component does not take over Instance from the first.
    EXPECT_EQ(BackendLogin::Instance.get(), first);

    first->Login();
    EXPECT_EQ(backend_->titleId(), "9B2E");
    nextFrame();
    EXPECT_TRUE(backend_->isLoggedIn());
    // nextFrame empties the queue before running it, so a call made inside an answer is answered
    // one frame later. This second frame lets such follow-ups finish before the calls are counted.
    nextFrame();
    const int calls = backend_->callCount();
    first->Login();
    EXPECT_EQ(backend_->callCount(), calls) << "already logged in: nothing is sent";

    bool named = false;
    // Both answers wait in the queue and run in order in the single nextFrame below. The statistic
    // gives the player a leaderboard row, from which the shown name can be read back.
    backend_->updateStatistics({{"MapRouteTruck", -100}}, [] {}, {});
    backend_->getLeaderboard(
        "MapRouteTruck", 0, 1,
        [&](const GameBackend::Leaderboard& board) { named = board.at(0).displayName == "Muddy Otter 42"; }, {});
    nextFrame();
    EXPECT_TRUE(named);
}

TEST_F(ServicesStartupTest, FailedLoginIsLoggedAsTwoErrorLines)
{
    backend_->setUnreachable(true);
    auto* login = GameObject::create("Login")->addComponent<BackendLogin>();
    LogCapture log;
    login->Login();
    nextFrame();
    EXPECT_FALSE(backend_->isLoggedIn());
    const auto lines = log.lines();
    // Stops here on a wrong count, so that the indexing below stays in range.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Login Error:");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[1].text, "Cannot reach the game backend");
}

TEST_F(ServicesStartupTest, AdvertsStartAndOnlyTheFirstFacadeShowsThem)
{
    auto& ads = AdClient::instance();
    // A panel that opens before any facade exists shows nothing and does not fail.
    auto* panel = GameObject::create("Panel")->addComponent<Ads>();
    EXPECT_EQ(ads.shownCount(), 0);
    // Switched off now because enabling the panel is what asks for an advert later on.
    panel->setEnabled(false);

    GameObject::create("Ads")->addComponent<AdsInitialization>();
    EXPECT_EQ(ads.appKey(), "7c30ad81e");
    runner.runFrames(2);
    EXPECT_TRUE(ads.bannerVisible());
    EXPECT_TRUE(ads.isInterstitialReady());

    auto* facade = GameObject::create("Facade")->addComponent<AddImplimantation>();
    auto* later = GameObject::create("Facade 2");
    later->addComponent<AddImplimantation>();
    runner.runFrames(1);
    EXPECT_EQ(AddImplimantation::_instance.get(), facade);
    // The later facade loses its component, while its game object stays and can still be queried.
    EXPECT_EQ(later->getComponent<AddImplimantation>(), nullptr);

    facade->AddRewaded();
    EXPECT_EQ(ads.shownCount(), 0);
    // The same panel now finds a facade: an interstitial opens and game time stops.
    panel->setEnabled(true);
    EXPECT_EQ(ads.showing(), AdClient::Showing::Interstitial);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    runner.runFrames(8);
    // Turning the panel off and on asks for the second advert, which brings the count to 2.
    panel->setEnabled(false);
    panel->setEnabled(true);
    EXPECT_EQ(ads.shownCount(), 2);
    // The facade is reachable through a static, so it is removed here and not left to later tests.
    GameObject::destroyImmediate(facade->gameObject());
}

// The newer start-up checks the integration first and says how the start ended: ready (and pausing the game during
// adverts), or the error, with the client left unstarted.
TEST_F(ServicesStartupTest, TheNewerAdStartUpReportsItsResult)
{
    const struct
    {
        const char* key;
        bool started;
        const char* line;
    } cases[] = {{"7c30ad81e", true, "Initialization completed"},
                 {"", false, "Initialization error: no app key"},
                 {"7c30 ad81e", false, "Initialization error: the app key is not letters and digits"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        AdClient::instance().reset();
        LogCapture log;
        GameObject* root = GameObject::create("Ads");
        // The object is inactive while the component is added, so the key is in place before
        // activation starts it.
        root->setActive(false);
        root->addComponent<AdsInitialization1>()->appKey = c.key;
        root->setActive(true);
        EXPECT_TRUE(log.contains("Validating the ad integration"));
        runner.runFrames(2);
        EXPECT_EQ(AdClient::instance().initialized(), c.started);
        EXPECT_TRUE(log.contains(c.line));
        // The error text must be absent on success as well as present on failure.
        EXPECT_EQ(log.contains("Initialization error"), !c.started);
        GameObject::destroyImmediate(root);
    }
}

TEST_F(ServicesStartupTest, AnalyticsStartsOnlyWhenItsDependenciesAreThere)
{
    for (const bool available : {true, false}) {
        AnalyticsClient::reset();
        // The status has to be set before the component starts, since that is when it is looked
        // up.
        AnalyticsClient::setDependencyStatus(available ? AnalyticsClient::DependencyStatus::Available
                                                       : AnalyticsClient::DependencyStatus::UnavailableMissing);
        LogCapture log;
        auto* object = GameObject::create("Analytics");
        object->addComponent<AnalyticsInitialization>();
        runner.runFrames(1);
        // Waits for the dependency check to finish; reading the result earlier could see it
        // undecided.
        AnalyticsClient::waitForChecks();
        EXPECT_EQ(AnalyticsClient::defaultInstanceCreated(), available);
        EXPECT_EQ(log.count(LogLevel::Error), available ? 0 : 1);
        GameObject::destroyImmediate(object);
    }
}

} // namespace
