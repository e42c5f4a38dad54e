// One keystroke in the sign-up form with the servers' three optional rows: the text-field
// delegate's typing check on the user name, then the live re-stacking that follows when the
// name's status text grows to two lines or shrinks back (the optional rows placed again and
// every row below moved). No bare baseline exists, so against an absolute 2 ms target; the
// figures are reported as counters, never asserted. The demo bundle gives the texts and
// pictures; every request of the form goes nowhere.
#include "platform/app/RunLoop.h"
#include "platform/foundation/Paths.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/screens/RegistrationViewController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TARGET_MS = 2.0;

RegistrationFormCalls quietCalls() {
    RegistrationFormCalls calls;
    calls.isUsernameAvailable = [](std::string const&) { return 1; };
    calls.getDocument = [](std::string const&) { return 2; };
    calls.getIPLocation = [] { return 3; };
    calls.getOptionalRegistrationFields = [](std::string const&) { return 4; };
    calls.registerTesselUser = [](platform::Value const&) { return 5; };
    calls.changeUserProfile = [](IdentityUserProfile const&) { return 6; };
    calls.setProfilePrivacy = [](int) { return 7; };
    calls.changeEmailVisibility = [](int) { return 8; };
    calls.logQKServer = [](int, int, std::string const&, int, std::string const&) {};
    calls.registrationCountry = [] { return std::optional<std::string>("US"); };
    calls.preferredLanguages = [] { return std::vector<std::string>{"en"}; };
    calls.today = [] {
        return std::chrono::year_month_day{std::chrono::year{2012}, std::chrono::March,
                                           std::chrono::day{1}};
    };
    calls.isTablet = [] { return false; };
    calls.isLandscape = [] { return false; };
    calls.navBarHeight = [](TESSEL_RegistrationDelegate*) { return 0.0f; };
    calls.resizeBGImage = [](TESSEL_RegistrationDelegate*, float) {};
    return calls;
}

std::vector<OptionalRegistrationField> threeRows() {
    std::vector<OptionalRegistrationField> fields;
    for (int type : {1, 2, 3}) {
        OptionalRegistrationField field;
        field.m_fieldType = type;
        field.m_label = "Optional";
        field.m_textMsg = "Shown to friends only";
        fields.push_back(field);
    }
    return fields;
}

double msOf(Clock::duration spent) {
    return std::chrono::duration<double, std::milli>(spent).count();
}

void BM_SignUpKeystrokeWithRestack(benchmark::State& state) {
    std::filesystem::path const home = std::filesystem::temp_directory_path() / "bench_forms";
    std::filesystem::create_directories(home / "Documents");
    std::filesystem::create_directories(home / "Caches");
    platform::setFolders({BENCH_BUNDLE, (home / "Documents").string(), (home / "Caches").string()});
    platform::RunLoop loop;
    platform::RunLoop::setMain(&loop);
    {
        auto form = std::make_shared<RegistrationViewController>(quietCalls());
        form->view();
        form->hasOptionalFields = true;
        form->addOptionalFields(threeRows());
        form->m_txfUsername->setText("mira_runs_");
        std::vector<std::string> const longList = {"mira_runs_2012", "mira_runs_2013",
                                                   "mira_runs_2014", "mira_runs_2015"};
        std::vector<std::string> const shortList = {"mira_r1"};
        Clock::duration checking{};
        Clock::duration stacking{};
        int64_t strokes = 0;
        bool grow = true;
        for (auto _ : state) {
            Clock::time_point const start = Clock::now();
            bool const accepted = form->shouldChangeCharacters(
                *form->m_txfUsername, form->m_txfUsername->text().size(), 0, "x");
            benchmark::DoNotOptimize(accepted);
            Clock::time_point const middle = Clock::now();
            // The answer to the name's check: its status text changes height, the rows follow.
            form->usernameIsNotAvailable(grow ? longList : shortList);
            Clock::time_point const end = Clock::now();
            grow = !grow;
            checking += middle - start;
            stacking += end - middle;
            ++strokes;
        }
        if (strokes > 0) {
            double const check = msOf(checking) / static_cast<double>(strokes);
            double const restack = msOf(stacking) / static_cast<double>(strokes);
            state.counters["check_ms"] = check;
            state.counters["restack_ms"] = restack;
            state.counters["total_ms"] = check + restack;
            state.counters["of_target_2ms"] = (check + restack) / TARGET_MS;
        }
    }
    platform::RunLoop::setMain(nullptr);
}
BENCHMARK(BM_SignUpKeystrokeWithRestack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
