#include "sdk/screens/PRXOfflinePage.h"

#include "sdk/social/PictureImageCache.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <map>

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

// The page's replacements, found in the page as it came and made in one pass at the end: a
// rewrite of a few hundred addresses in a page of a few hundred kilobytes stays one copy. An
// address found where an earlier one was already replaced is left, as replacing them one
// after another would leave it.
class Rewrite {
public:
    explicit Rewrite(std::string_view page) : m_page(page) {}

    void replaceAll(std::string_view from, std::string to) {
        if (from.empty())
            return;
        std::boyer_moore_horspool_searcher const searcher(from.begin(), from.end());
        auto at = m_page.begin();
        while ((at = std::search(at, m_page.end(), searcher)) != m_page.end()) {
            size_t const start = static_cast<size_t>(at - m_page.begin());
            size_t const end = start + from.size();
            auto const next = m_taken.lower_bound(start);
            bool overlaps = next != m_taken.end() && next->first < end;
            if (next != m_taken.begin() && std::prev(next)->second > start)
                overlaps = true;
            if (overlaps) {
                ++at;
                continue;
            }
            m_taken.emplace(start, end);
            m_cuts.emplace(start, Cut{from.size(), to});
            at += static_cast<std::ptrdiff_t>(from.size());
        }
    }

    std::string result() const {
        std::string out;
        out.reserve(m_page.size());
        size_t at = 0;
        for (auto const& [start, cut] : m_cuts) {
            out.append(m_page.substr(at, start - at));
            out.append(cut.with);
            at = start + cut.length;
        }
        out.append(m_page.substr(at));
        return out;
    }

private:
    struct Cut {
        size_t length;
        std::string with;
    };
    std::string_view m_page;
    std::map<size_t, size_t> m_taken;  // start → end of every replaced stretch
    std::map<size_t, Cut> m_cuts;
};

bool isWebAddress(std::string_view url) {
    return url.find("http") != std::string_view::npos;
}

}  // namespace

std::string PRXImageName(std::string_view url) {
    return PictureImageCache::md5(url);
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
    Rewrite rewrite(page);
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
        rewrite.replaceAll(raw, "'images/" + name + "'");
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
        rewrite.replaceAll(replaced(url, "&", "&amp;"), "images/" + name);
    }
    copy.page = rewrite.result();
    return copy;
}
