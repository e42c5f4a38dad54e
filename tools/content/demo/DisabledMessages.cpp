/*
 * Copies one HTML page per language from the sources into the bundle under the same file name; a
 * page that cannot be read is reported and the other still copied.
 */
#include "content/demo/DisabledMessages.h"

#include <string>

namespace content::demo {

void writeDisabledMessages(BundleBuilder& bundle) {
    // The languages the demo bundle has strings for.
    for (char const* language : {"en", "de"}) {
        std::string const name = "corvid_disabled_message_" + std::string(language) + ".html";
        std::string page;
        if (!bundle.readSource("disabled/" + name, page)) {
            bundle.error("cannot read disabled/" + name);
            continue;
        }
        bundle.writeFile(name, page);
    }
}

}  // namespace content::demo
