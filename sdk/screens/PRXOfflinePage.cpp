#include "sdk/screens/PRXOfflinePage.h"

#include "platform/foundation/Digest.h"

#include <cctype>

namespace {

constexpr std::string_view BACKGROUND = "background-image:url(";

std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t at = 0;
    while (true) {
        size_t const found = text.find(from, at);
        if (found == std::string_view::npos)
            break;
        out.append(text.substr(at, found - at));
        out.append(to);
        at = found + from.size();
    }
    out.append(text.substr(at));
    return out;
}

// Every occurrence of from, in place; the text is rebuilt only when there is one.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty() || text.find(from) == std::string::npos)
        return;
    text = replaced(text, from, to);
}

bool isWebAddress(std::string_view url) {
    return url.find("http") != std::string_view::npos;
}

}  // namespace

std::string PRXImageName(std::string_view url) {
    std::string name = platform::md5Hex(url);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool PRXIsLendablePicture(std::string_view relativeName) {
    constexpr std::string_view FOLDER = "images/";
    if (relativeName.size() != FOLDER.size() + 32 ||
        relativeName.substr(0, FOLDER.size()) != FOLDER)
        return false;
    for (char c : relativeName.substr(FOLDER.size())) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F'))
            return false;
    }
    return true;
}

PRXOfflineCopy PRXMakeOfflineCopy(std::string page, std::string_view imageList) {
    PRXOfflineCopy copy;
    // Background images: the text between "url(" and the next ")", quotes included, as the
    // page writes it; the address itself has its "&amp;" read back as "&".
    std::vector<std::string> backgrounds;
    for (size_t at = page.find(BACKGROUND); at != std::string::npos;
         at = page.find(BACKGROUND, at)) {
        at += BACKGROUND.size();
        size_t const close = page.find(')', at);
        std::string raw =
            page.substr(at, close == std::string::npos ? std::string::npos : close - at);
        if (isWebAddress(raw))
            backgrounds.push_back(std::move(raw));
    }
    for (std::string const& raw : backgrounds) {
        std::string const url = replaced(raw, "&amp;", "&");
        std::string const name = PRXImageName(url);
        copy.images.push_back({url, name});
        replaceAll(page, raw, "'images/" + name + "'");
    }
    // Pictures: the list holds the addresses themselves; the page text writes "&" as "&amp;".
    size_t start = 0;
    while (start <= imageList.size()) {
        size_t const comma = imageList.find(',', start);
        std::string_view const url = imageList.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        start = comma == std::string_view::npos ? imageList.size() + 1 : comma + 1;
        if (!isWebAddress(url))
            continue;
        std::string const name = PRXImageName(url);
        copy.images.push_back({std::string(url), name});
        replaceAll(page, replaced(url, "&", "&amp;"), "images/" + name);
    }
    copy.page = std::move(page);
    return copy;
}
