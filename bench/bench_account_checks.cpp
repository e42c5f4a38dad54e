// The account flow's e-mail check (validateEmail) on an ordinary address and on a hostile one
// of the longest length it accepts to look at (254 characters: a domain label of alternating
// letters and hyphens with no dot, which the label's inner part tries at every split before
// failing), each against a bare ICU matcher running the same pattern on the same text.
// The ratios are reported, not asserted (targets: each check within 1.2 times its bare
// matcher, the hostile one within 20 times the ordinary one).
#include "sdk/screens/RegistrationController.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

std::string const ORDINARY = "ann.lee@mail.example.com";

std::string hostile() {
    std::string text = "ab@";
    while (text.size() + 3 <= RegistrationController::MAX_EMAIL_LENGTH)
        text += "b-";
    text += "b";
    return text.size() == RegistrationController::MAX_EMAIL_LENGTH ? text : std::string();
}

// What the check does, with nothing around it: one pattern compiled once, a matcher per text.
class BareMatcher {
public:
    BareMatcher() {
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        m_pattern.reset(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(RegistrationController::emailPattern()), where, status));
        if (U_FAILURE(status))
            m_pattern.reset();
    }
    bool ready() const { return m_pattern != nullptr; }
    bool matches(std::string const& text) const {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString const input = icu::UnicodeString::fromUTF8(text);
        std::unique_ptr<icu::RegexMatcher> const matcher(m_pattern->matcher(input, status));
        return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
    }

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
};

void checkOf(benchmark::State& state, std::string const& text) {
    RegistrationController controller;
    for (auto _ : state)
        benchmark::DoNotOptimize(controller.validateEmail(text));
}

void bareOf(benchmark::State& state, std::string const& text) {
    BareMatcher const bare;
    if (!bare.ready()) {
        state.SkipWithError("the pattern does not compile");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bare.matches(text));
}

void BM_ValidateEmail_Ordinary(benchmark::State& state) {
    checkOf(state, ORDINARY);
}
BENCHMARK(BM_ValidateEmail_Ordinary);

void BM_BareMatcher_Ordinary(benchmark::State& state) {
    bareOf(state, ORDINARY);
}
BENCHMARK(BM_BareMatcher_Ordinary);

void BM_ValidateEmail_Hostile254(benchmark::State& state) {
    checkOf(state, hostile());
}
BENCHMARK(BM_ValidateEmail_Hostile254);

void BM_BareMatcher_Hostile254(benchmark::State& state) {
    bareOf(state, hostile());
}
BENCHMARK(BM_BareMatcher_Hostile254);

// All four measured in the same run, in alternating blocks, and their ratios reported.
void BM_AccountChecks_Ratios(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    RegistrationController controller;
    BareMatcher const bare;
    if (!bare.ready()) {
        state.SkipWithError("the pattern does not compile");
        return;
    }
    std::string const texts[2] = {ORDINARY, hostile()};
    constexpr int BLOCK = 200;
    // [text][0 check, 1 bare]
    Clock::duration spent[2][2] = {};
    for (auto _ : state) {
        for (int text = 0; text < 2; ++text) {
            Clock::time_point const start = Clock::now();
            for (int i = 0; i < BLOCK; ++i)
                benchmark::DoNotOptimize(controller.validateEmail(texts[text]));
            Clock::time_point const middle = Clock::now();
            for (int i = 0; i < BLOCK; ++i)
                benchmark::DoNotOptimize(bare.matches(texts[text]));
            spent[text][0] += middle - start;
            spent[text][1] += Clock::now() - middle;
        }
    }
    auto const ratio = [](Clock::duration a, Clock::duration b) {
        return b.count() > 0 ? static_cast<double>(a.count()) / static_cast<double>(b.count()) : 0;
    };
    state.counters["ordinary_vs_bare"] = ratio(spent[0][0], spent[0][1]);
    state.counters["hostile_vs_bare"] = ratio(spent[1][0], spent[1][1]);
    state.counters["hostile_vs_ordinary"] = ratio(spent[1][0], spent[0][0]);
}
BENCHMARK(BM_AccountChecks_Ratios)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
