// The social data manager's work on the main thread, against absolute targets (no bare baseline
// exists). The address book: 2,000 contacts with a 2 KB picture each, read from the vCard file
// the bench writes (3.0, folded at 75 bytes, base64 pictures), parsed and sorted by name under
// the collation; target under 50 ms.
#include "platform/services/AddressBook.h"
#include "support/TempDir.h"
#include "support/VCardFiles.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kContacts = 2000;
constexpr size_t kPictureBytes = 2048;

void BM_AddressBookFromVCardFile(benchmark::State& state) {
    testsupport::TempDir dir;
    testsupport::VCardStyle style;
    style.version = testsupport::VCardVersion::V3;
    std::string const path = dir.write(
        "contacts.vcf",
        testsupport::vCardText(testsupport::numberedContacts(kContacts, kPictureBytes), style));
    size_t read = 0;
    for (auto _ : state) {
        std::vector<platform::AddressBookPerson> people = platform::addressBookPeople(path);
        read = people.size();
        benchmark::DoNotOptimize(people.data());
    }
    if (read != kContacts)
        state.SkipWithError("the address book lost contacts");
}
BENCHMARK(BM_AddressBookFromVCardFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
